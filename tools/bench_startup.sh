#!/usr/bin/env bash
# Start-up benchmark: time from process start until the main page has loaded and the host bridge
# answered, against a bare Qt WebEngine window loading an empty page. Prints medians and the ratio.
# The bare window runs twice: as Qt sets it up, and with raster composition, which the program
# chooses itself where OpenGL is only emulated on the processor (as under Xvfb), so the second
# ratio compares like with like.
# Then the peak memory of each program (all its processes, proportional set size summed) from start
# until it has stood at its fresh page for a moment, as medians of MEMORY_RUNS runs.
# Usage: tools/bench_startup.sh [BUILD_DIR] [RUNS] [MEMORY_RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-15}"
memory_runs="${3:-5}"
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
      measure env QT_QUICK_BACKEND=software $build/tools/bench_bare_webengine >> '$scratch/raster'
      measure $build/tests/qj_e2e_tests --scenario=startup-timing >> '$scratch/host'
    done
  "
}
# The program's processes: it and every descendant (the engine's zygotes and renderers).
tree_pids() {
  local pid child
  for pid in "$@"; do
    echo "$pid"
    for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do tree_pids "$child"; done
  done
}

# Starts the program, samples the summed PSS of its process tree every 50 ms until it ends and
# prints the peak in MiB. The program stays up for QJ_BENCH_HOLD_MS after its page is ready.
peak_memory() {
  QJ_BENCH_T0=$(date +%s%N) QJ_BENCH_HOLD_MS=1500 HOME="$scratch" XDG_DATA_HOME="$scratch/data" \
    "$@" >/dev/null 2>&1 &
  local pid=$! peak=0 total pss p
  while kill -0 "$pid" 2>/dev/null; do
    total=0
    for p in $(tree_pids "$pid"); do
      pss=$(awk '/^Pss:/ {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null)
      total=$((total + ${pss:-0}))
    done
    ((total > peak)) && peak=$total
    sleep 0.05
  done
  wait "$pid" || true
  awk -v k="$peak" 'BEGIN { printf "%.1f\n", k / 1024 }'
}

measure_memory() {
  xvfb-run -a -s "-screen 0 1920x1080x24" bash -c "
    $(declare -f tree_pids peak_memory)
    export scratch='$scratch'
    for i in \$(seq $memory_runs); do
      peak_memory $build/tools/bench_bare_webengine >> '$scratch/bare_mem'
      peak_memory env QT_QUICK_BACKEND=software $build/tools/bench_bare_webengine >> '$scratch/raster_mem'
      peak_memory $build/tests/qj_e2e_tests --scenario=startup-timing >> '$scratch/host_mem'
    done
  "
}

run_all
bare=$(median < "$scratch/bare")
raster=$(median < "$scratch/raster")
host=$(median < "$scratch/host")
echo "bare Qt WebEngine window, empty page loaded: ${bare} ms (median of $runs)"
echo "bare window with raster composition, empty page loaded: ${raster} ms (median of $runs)"
echo "QJ Designer, main page loaded and bridge answered: ${host} ms (median of $runs)"
awk -v h="$host" -v b="$bare" 'BEGIN { printf "ratio: %.2fx\n", h / b }'
awk -v h="$host" -v b="$raster" 'BEGIN { printf "ratio to the raster bare window: %.2fx\n", h / b }'

if ((memory_runs > 0)); then
  measure_memory
  bare_mem=$(median < "$scratch/bare_mem")
  raster_mem=$(median < "$scratch/raster_mem")
  host_mem=$(median < "$scratch/host_mem")
  echo "peak memory, bare Qt WebEngine window: ${bare_mem} MiB (median of $memory_runs)"
  echo "peak memory, bare window with raster composition: ${raster_mem} MiB (median of $memory_runs)"
  echo "peak memory, QJ Designer at the fresh editor page: ${host_mem} MiB (median of $memory_runs)"
  awk -v h="$host_mem" -v b="$bare_mem" 'BEGIN { printf "memory ratio: %.2fx\n", h / b }'
  awk -v h="$host_mem" -v b="$raster_mem" 'BEGIN { printf "memory ratio to the raster bare window: %.2fx\n", h / b }'
fi
