#!/usr/bin/env bash
# orvanta-measure end to end: a known tone file, the summary line, block-size independence, errors,
# refusal of files with more than two channels, --help.
set -euo pipefail
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# 1 kHz sine, -23 dBFS peak, in phase on both channels, 20 s at 48 kHz: reads -23 LUFS.
sox -n -r 48000 -b 24 -c 2 "$dir/tone.wav" synth 20 sine 1000 gain -23

line=$("$tool" "$dir/tone.wav")
echo "$line"
[[ "$line" =~ ^M_max=-?[0-9]+\.[0-9]+\ S_max=-?[0-9]+\.[0-9]+\ I=-?[0-9]+\.[0-9]+\ LRA=-?[0-9]+\.[0-9]+\ TP=-?[0-9]+\.[0-9]+$ ]] \
  || { echo "summary line has the wrong shape"; exit 1; }
integrated=$(sed -E 's/.* I=(-?[0-9.]+) .*/\1/' <<<"$line")
awk -v i="$integrated" 'BEGIN { exit !(i >= -23.1 && i <= -22.9) }' || { echo "I=$integrated, expected -23.0"; exit 1; }

other=$("$tool" --block 4096 "$dir/tone.wav")
[ "$(sed -E 's/.* I=(-?[0-9.]+) LRA=(-?[0-9.]+) TP=(.*)/\1 \2 \3/' <<<"$line")" = \
  "$(sed -E 's/.* I=(-?[0-9.]+) LRA=(-?[0-9.]+) TP=(.*)/\1 \2 \3/' <<<"$other")" ] \
  || { echo "block size changed the result: $line / $other"; exit 1; }

"$tool" --trace "$dir/trace.tsv" --block 4800 "$dir/tone.wav" > /dev/null
[ "$(wc -l < "$dir/trace.tsv")" -eq 200 ] || { echo "trace should have one line per block"; exit 1; }

if "$tool" "$dir/missing.wav" 2> "$dir/err.txt"; then echo "missing file must fail"; exit 1; fi
[ -s "$dir/err.txt" ] || { echo "missing file must explain itself on stderr"; exit 1; }
echo "text" > "$dir/bogus.wav"
if "$tool" "$dir/bogus.wav" 2> /dev/null; then echo "unreadable file must fail"; exit 1; fi
# Three channels: refused, not measured as its first two.
sox -n -r 48000 -b 24 -c 3 "$dir/three.wav" synth 5 sine 1000 gain -23
status=0
"$tool" "$dir/three.wav" > "$dir/out.txt" 2> "$dir/err.txt" || status=$?
[ "$status" -ne 0 ] || { echo "a three-channel file must be refused"; exit 1; }
[ ! -s "$dir/out.txt" ] || { echo "a refused file must print no result: $(cat "$dir/out.txt")"; exit 1; }
grep -q "3 channels; only mono and stereo" "$dir/err.txt" || { echo "refusal must say why: $(cat "$dir/err.txt")"; exit 1; }

"$tool" --help > "$dir/out.txt" 2> "$dir/err.txt" || { echo "--help must exit 0"; exit 1; }
grep -q "^usage: orvanta-measure" "$dir/out.txt" && grep -q -- "--trace FILE" "$dir/out.txt" \
  || { echo "--help must print the usage: $(cat "$dir/out.txt")"; exit 1; }
[ ! -s "$dir/err.txt" ] || { echo "--help must not complain: $(cat "$dir/err.txt")"; exit 1; }
echo "orvanta-measure: ok"
