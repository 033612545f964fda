#!/usr/bin/env bash
# Writes hostile state and preset inputs in the shapes of tests/support/HostileXml.h.
#   tests/fuzz/hostile-xml.sh regressions        the small ones, into tests/fuzz/regressions/{state,preset}
#   tests/fuzz/hostile-xml.sh seeds TARGET DIR   ones up to the 1 MiB cap, into DIR (state or preset),
#                                                for the size-oriented fuzz run (scripts/fuzz.sh --at-cap)
# State inputs are wrapped as saved-state blobs ("VC2!", the text's length, the text, a zero byte).
set -euo pipefail
cd "$(dirname "$0")/../.."
export LC_ALL=C

cap=$((1 << 20))         # bytes of text a load reads at most
string_cap=$((1 << 16))  # bytes of one name or attribute value
element_cap=1024
attribute_cap=32

repeat() { yes "$1" | tr -d '\n' | head -c $(($2 * ${#1})) || true; }
siblings() { printf '<PARAMS>'; repeat '<a/>' "$1"; printf '</PARAMS>'; }
attributes() { printf '<PARAMS'; seq 0 $(($1 - 1)) | sed 's/.*/ a&=""/' | tr -d '\n'; printf '/>'; }
quotes() { printf "<PARAMS %s='" "$1"; repeat '"' "$2"; printf "'/>"; }
spread() {
  printf '<PARAMS>'
  seq 0 $(($1 - 1)) | awk -v n="$2" '{ printf "<e%d", $1; for (i = 0; i < n; ++i) printf " a%d=\"\"", $1 * n + i; printf "/>" }'
  printf '</PARAMS>'
}
# A whole saved tree and then a comment that brings it to exactly $1 bytes.
padded() {
  local full; full=$(cat tests/fuzz/corpus/preset/full.xml)
  printf '%s<!--' "$full"; repeat 'x' $(($1 - ${#full} - 7)); printf -- '-->'
}
unknown_content() {
  printf '<PARAMS note="%s" presetName="Kept" uiW="1500">' "$(repeat "'" 300)"
  printf '<junk a="1"><PARAM id="specRange" value="60"/></junk><PARAM id="tilt" value="1" extra="y"/>'
  printf '<PARAM id="notAParameter" value="3"/><param id="fftSize" value="2"/><PARAM id="tilt" value="4"/></PARAMS>'
}
equals_outside_attributes() {
  local e; e=$(repeat '=' 40)
  printf '<?pi %s?><PARAMS presetName="%s>'"'"'"><!-- %s --><![CDATA[%s]]><PARAM id="tilt" value='"'"'=>'"'"'/></PARAMS>' "$e" "$e" "$e" "$e"
}

le32() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $((($1 >> 8) & 255)))\\$(printf %03o $((($1 >> 16) & 255)))\\$(printf %03o $((($1 >> 24) & 255)))"; }

# write TARGET FILE COMMAND...: the command's output as a preset file, or wrapped as a state blob.
write() {
  local target="$1" file="$2"; shift 2
  if [ "$target" = preset ]; then
    "$@" > "$file"
  else
    local text; text=$(mktemp); "$@" > "$text"
    { printf 'VC2!'; le32 "$(stat -c %s "$text")"; cat "$text"; printf '\0'; } > "$file"
    rm -f "$text"
  fi
}

case "${1:-}" in
  regressions)
    for target in state preset; do
      dir="tests/fuzz/regressions/$target"; ext=""; [ "$target" = preset ] && ext=".xml"
      write "$target" "$dir/attributes-over-cap$ext" attributes $((attribute_cap + 1))
      write "$target" "$dir/siblings-over-element-cap$ext" siblings "$element_cap"
      write "$target" "$dir/unknown-content-dropped$ext" unknown_content
      write "$target" "$dir/equals-outside-attributes$ext" equals_outside_attributes
    done
    ;;
  seeds)
    target="${2:?usage: hostile-xml.sh seeds state|preset DIR}"; dir="${3:?usage: hostile-xml.sh seeds state|preset DIR}"
    mkdir -p "$dir"
    write "$target" "$dir/siblings-filling-cap" siblings $(((cap - 17) / 4))
    write "$target" "$dir/attributes-48000" attributes 48000
    write "$target" "$dir/attributes-filling-cap" attributes 95000
    write "$target" "$dir/attributes-spread-at-caps" spread $((element_cap - 1)) "$attribute_cap"
    write "$target" "$dir/quotes-174KB" quotes note 174000
    write "$target" "$dir/quotes-name-at-string-cap" quotes presetName "$string_cap"
    write "$target" "$dir/quotes-name-over-string-cap" quotes presetName $((string_cap + 1))
    write "$target" "$dir/full-padded-to-cap" padded "$cap"
    write "$target" "$dir/full-padded-over-cap" padded $((cap + 1))
    ;;
  *) echo "usage: tests/fuzz/hostile-xml.sh regressions | seeds state|preset DIR" >&2; exit 2 ;;
esac
