#!/bin/sh
# Every file that holds SIMD code (it includes an x86 intrinsics header, or the kernels' FourLanes.h), and
# every file that includes one of those, must compile for 64-bit ARM: checked with the cross compiler's
# syntax pass. Usage: aarch64-syntax.sh CROSS_CXX SOURCE_DIR JUCE_MODULES_DIR
set -eu
cxx="$1"
src="$2"
juce="$3"
cd "$src"

kernels=$(grep -rlE '#include <[a-z]*intrin\.h>|#include "views/spectrum/FourLanes\.h"' engine views editor | sort)
users=$(for k in $kernels; do grep -rlF "#include \"$k\"" engine views editor || true; done)
files=$(printf '%s\n%s\n' "$kernels" "$users" | sort -u | grep -v '^$')

check() {
  # A header is checked as a file that includes it, as a source is.
  printf '#include "%s"\n' "$1" | "$cxx" -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I. -isystem "$juce" \
    -DJUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 -DJUCE_STANDALONE_APPLICATION=0 -x c++ - || { echo "aarch64: $1 does not compile"; return 1; }
}

failed=0
count=0
for f in $files; do
  count=$((count + 1))
  check "$f" || failed=1
done
echo "aarch64 syntax check: $count files, $([ $failed = 0 ] && echo all accepted || echo some rejected)"
exit $failed
