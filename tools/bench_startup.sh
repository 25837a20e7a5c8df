#!/usr/bin/env bash
# Start-up benchmark: time from process start until the main page has loaded and the host bridge
# answered, against a bare Qt WebEngine window loading an empty page. Prints medians and the ratio.
# Usage: tools/bench_startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-15}"
export QTWEBENGINE_DISABLE_SANDBOX=1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

measure() {
  local t0
  t0=$(date +%s%N)
  QJ_BENCH_T0=$t0 HOME="$scratch" XDG_DATA_HOME="$scratch/data" "$@" 2>/dev/null | awk '/^READY_MS/ {print $2}'
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

run_all() {
  xvfb-run -a -s "-screen 0 1920x1080x24" bash -c "
    $(declare -f measure)
    export scratch='$scratch'
    # Alternate the two so that drift of the machine's load falls on both alike.
    for i in \$(seq $runs); do
      measure $build/tools/bench_bare_webengine >> '$scratch/bare'
      measure $build/tests/qj_e2e_tests --scenario=startup-timing >> '$scratch/host'
    done
  "
}
run_all
bare=$(median < "$scratch/bare")
host=$(median < "$scratch/host")
echo "bare Qt WebEngine window, empty page loaded: ${bare} ms (median of $runs)"
echo "QJ Designer, main page loaded and bridge answered: ${host} ms (median of $runs)"
awk -v h="$host" -v b="$bare" 'BEGIN { printf "ratio: %.2fx\n", h / b }'
