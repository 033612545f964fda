#!/usr/bin/env bash
# Makes a table of valid audio files the way common tools write them and drops each on a reference
# curve with orvanta-reference; prints the counts of loaded and refused files (and every refused one).
#   tests/tools/reference-file-table.sh ORVANTA_REFERENCE FOLDER [ogg|pcm|mp3|all]
# ogg: 324 Ogg Vorbis files from sox's libvorbis encoder (quality -1..10, nine rates, 1..3 channels);
# pcm: WAV, AIFF, AIFF-C and FLAC from sox in every sample format it writes; mp3: lame's common
# settings (needs lame) and oggenc's (needs vorbis-tools). Each file is 1.1 s of pink noise.
set -euo pipefail
tool="$(realpath "${1:?usage: reference-file-table.sh ORVANTA_REFERENCE FOLDER [ogg|pcm|mp3|all]}")"
dir="${2:?usage: reference-file-table.sh ORVANTA_REFERENCE FOLDER [ogg|pcm|mp3|all]}"
what="${3:-all}"
mkdir -p "$dir"
noise() { sox -R -n -r "$1" -c "$2" "${@:3}" synth 1.1 pinknoise vol 0.5; }

if [ "$what" = ogg ] || [ "$what" = all ]; then
  for q in -1 0 1 2 3 4 5 6 7 8 9 10; do
    for r in 8000 11025 16000 22050 32000 44100 48000 96000 192000; do
      for c in 1 2 3; do noise "$r" "$c" -C "$q" "$dir/ogg-q$q-$r-$c.ogg"; done
    done
  done
fi

if [ "$what" = pcm ] || [ "$what" = all ]; then
  for r in 8000 44100 48000 96000 192000; do
    for c in 1 2 6; do
      for b in 8 16 24 32; do noise "$r" "$c" -b "$b" "$dir/wav-int$b-$r-$c.wav"; done
      for b in 32 64; do noise "$r" "$c" -e floating-point -b "$b" "$dir/wav-float$b-$r-$c.wav"; done
      for b in 8 16 24 32; do noise "$r" "$c" -b "$b" "$dir/aiff-int$b-$r-$c.aiff"; done
      noise "$r" "$c" -b 16 "$dir/aif-int16-$r-$c.aif"
      for b in 16 24 32; do noise "$r" "$c" -b "$b" "$dir/aifc-int$b-$r-$c.aifc"; done
      for b in 16 24; do noise "$r" "$c" -b "$b" "$dir/flac-int$b-$r-$c.flac"; done
    done
  done
fi

if [ "$what" = mp3 ] || [ "$what" = all ]; then
  src="$dir/.source"
  mkdir -p "$src"
  for r in 32000 44100 48000; do
    for c in 1 2; do
      noise "$r" "$c" -b 16 "$src/n-$r-$c.wav"
      if command -v lame > /dev/null; then
        for s in "-b 128" "-b 192" "-b 320" "-V 0" "-V 2" "-V 5" "--abr 160" "-b 64 -q 9"; do
          lame --quiet $s "$src/n-$r-$c.wav" "$dir/mp3-${s// /}-$r-$c.mp3"
        done
      fi
      if command -v oggenc > /dev/null; then
        for q in -1 3 6 10; do oggenc -Q -q "$q" -o "$dir/oggenc-q$q-$r-$c.ogg" "$src/n-$r-$c.wav"; done
      fi
    done
  done
  rm -rf "$src"
fi

out="$dir/.results"
(cd "$dir" && find . -maxdepth 1 -type f ! -name '.*' -printf '%f\n' | sort | xargs "$tool") > "$out" || true
echo "loaded: $(grep -c ': loaded' "$out"), refused: $(grep -c ': refused' "$out")"
grep ': refused\|changed the curve' "$out" || true
