#!/usr/bin/env bash
# Draws icv_compare's table (--table) as an SVG bar chart with bench/plot.py, run by a python3 that
# has matplotlib: the one on PATH or the system's. With --install, installs Debian's
# python3-matplotlib when neither has it; without, exits 77 (a skip for ctest) when none has it.
#
# Usage: bench/draw_chart.sh TABLE.tsv CHART.svg TITLE [--install]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

python_with_matplotlib() {
  local python
  for python in python3 /usr/bin/python3; do
    if command -v "$python" >/dev/null && "$python" -c 'import matplotlib' 2>/dev/null; then
      echo "$python"
      return 0
    fi
  done
  return 1
}

if ! python="$(python_with_matplotlib)"; then
  if [[ "${4:-}" != --install ]]; then
    echo "draw_chart: no python3 with matplotlib (Debian's python3-matplotlib)"
    exit 77
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends python3-matplotlib
  python="$(python_with_matplotlib)"
fi
"$python" "$here/plot.py" "$1" "$2" "$3"
