#!/usr/bin/env bash
# Makes the benchmark corpora: installs the Debian packages whose text they are made of (and the
# peers that check them) when missing, then writes the GB18030 files.
#
# Usage: bench/make_corpora.sh [OUT_DIR [MEGABYTES]]
#   OUT_DIR    default bench/corpus (ignored by git)
#   MEGABYTES  size of each corpus in MiB, default 100
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/corpus}"
mib="${2:-100}"

needed=()
[[ -f /usr/share/games/fortunes/chinese ]] || needed+=(fortunes-zh)
[[ -f /usr/share/debian-reference/index.zh-cn.html ]] || needed+=(debian-reference-zh-cn)
[[ -f /usr/share/unicode/Unihan_OtherMappings.txt.bz2 && -f /usr/share/unicode/emoji/emoji-test.txt ]] || needed+=(unicode-data)
command -v uconv >/dev/null || needed+=(icu-devtools)
command -v python3 >/dev/null || needed+=(python3)
if ((${#needed[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${needed[@]}"
fi

python3 "$here/make_corpora.py" "$out" "$((mib * 1024 * 1024))"
