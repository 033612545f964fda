#!/usr/bin/env bash
# Renders the same table of view pictures with two builds of orvanta-render and compares them pixel
# for pixel: a check that a change meant to leave the pictures alone does.
#
#   scripts/compare-renders.sh BEFORE_RENDER AFTER_RENDER OUTDIR
#
# The table: the spectrum, spectrogram, scope, meter, goniometer and editor views; the signals mix,
# pink and sine; widths 455, 910, 1820 and 2910 (each view's height scaled from its own size, at most
# 1600); the themes Modern RGB and Light. Pictures go to OUTDIR/before and OUTDIR/after; for a pair that
# differs, OUTDIR/diff holds ImageMagick's difference picture. Prints one line per differing pair and a
# summary; exits 1 when any pair differs, 2 on a render that failed.
#
# Environment: JOBS (parallel renders, default 4), FRAMES (display frames per picture, default 120).
set -euo pipefail

if [ $# -ne 3 ]; then
    sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
before=$(realpath "$1")
after=$(realpath "$2")
out=$3
jobs=${JOBS:-4}
frames=${FRAMES:-120}
command -v compare > /dev/null || { echo "compare-renders: ImageMagick's compare is needed" >&2; exit 2; }
mkdir -p "$out/before" "$out/after" "$out/diff"

# view default-width default-height
views="spectrum 640 300
spectrogram 640 300
scope 542 253
meter 264 588
goniometer 362 253
editor 1200 660"

table=$(mktemp)
trap 'rm -f "$table"' EXIT
while read -r view dw dh; do
    for signal in mix pink sine; do
        for w in 455 910 1820 2910; do
            h=$(( w * dh / dw ))
            [ "$h" -le 1600 ] || h=1600
            for theme in 0 5; do
                echo "$view $signal $w $h $theme"
            done
        done
    done
done <<< "$views" > "$table"

render() { # BINARY DIR view signal w h theme
    local name="$3-$4-$5x$6-t$7.png"
    "$1" --view "$3" --signal "$4" --size "$5x$6" --theme "$7" --frames "$frames" --out "$2/$name" > /dev/null \
        || { echo "compare-renders: $1 failed on $name" >&2; return 1; }
}
export -f render
export frames

failed=0
for side in before after; do
    binary=$before
    [ "$side" = after ] && binary=$after
    xargs -P "$jobs" -L 1 bash -c 'render "$0" "$@"' "$binary" "$out/$side" < "$table" || failed=1
done
[ "$failed" -eq 0 ] || exit 2

total=0
differ=0
while read -r view signal w h theme; do
    name="$view-$signal-${w}x$h-t$theme.png"
    total=$((total + 1))
    # Decoded pixels, not file bytes: the same picture may be encoded differently.
    pixels=$(compare -metric AE "$out/before/$name" "$out/after/$name" "$out/diff/$name" 2>&1 || true)
    if [ "$pixels" != "0" ]; then
        differ=$((differ + 1))
        echo "differs: $name ($pixels pixels)"
    else
        rm -f "$out/diff/$name"
    fi
done < "$table"
echo "compare-renders: $differ of $total pictures differ"
[ "$differ" -eq 0 ]
