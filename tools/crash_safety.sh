#!/usr/bin/env bash
# Crash-safety check of atomic_write: a writer saves one large file over and over and is killed
# with SIGKILL at random moments; after every kill the file must hold one whole generation, the
# last one seen or a newer one.
#
#   tools/crash_safety.sh BUILD_DIR
#
# Then the same for the autosave pair: after every kill the pair must be absent or agree (the
# meta names the generation of the bytes beside it).
#
# QJ_CRASH_ROUNDS overrides the 200 rounds, QJ_AUTOSAVE_ROUNDS the 100 autosave rounds;
# QJ_CRASH_MODE=direct saves in place instead (the control run, which must report torn files).
set -u

build_dir=${1:?usage: crash_safety.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/kill_loop.sh
source "$here/kill_loop.sh"
writer="$build_dir/tests/reliability/qj_crash_writer"
rounds=${QJ_CRASH_ROUNDS:-200}
mode=${QJ_CRASH_MODE:-write}
size=$((4 * 1024 * 1024 + 17))

# The scratch folder lies on the build's own file system, so the writes meet a real disk rather
# than a RAM disk.
kill_loop_prepare crash-safety "$writer" qj_crash_writer "$build_dir"
target="$work/plant.qjcfg"

"$writer" write "$target" "$size" 1 || exit 2
last=$("$writer" check "$target") || exit 2
first=$last
passed=0
failed=0

start_writer() {
  "$writer" "$mode" "$target" "$size" 0 &
  # 5 to 154 ms: start-up, the write of the sibling, the flush and the rename all get hit.
  sleep "0.$(printf '%03d' $((RANDOM % 150 + 5)))"
}
check_file() {
  local round=$1 status=$2
  if ((status != 137)); then
    echo "round $round: the writer ended by itself with status $status" >&2
    failed=$((failed + 1))
    return
  fi
  if generation=$("$writer" check "$target" 2>/dev/null) && ((generation >= last)); then
    passed=$((passed + 1))
    last=$generation
  else
    echo "round $round: the file is not one whole generation at or after $last" >&2
    failed=$((failed + 1))
  fi
}
kill_loop "$rounds" start_writer check_file

echo "crash-safety: $((last - first)) generations of $size bytes saved across $rounds kills"
echo "crash-safety: $passed passed, $failed failed"

autosave_rounds=${QJ_AUTOSAVE_ROUNDS:-100}
pairs="$work/app"
mkdir -p "$pairs"
apassed=0
afailed=0
anone=0
if [[ $mode == direct ]]; then amode=autosave-direct; else amode=autosave; fi
start_pair_writer() {
  "$writer" "$amode" "$pairs" 65536 &
  sleep "0.$(printf '%03d' $((RANDOM % 50 + 5)))"
}
check_pair() {
  local round=$1
  if pair=$("$writer" autosave-check "$pairs"); then
    apassed=$((apassed + 1))
    [[ $pair == none ]] && anone=$((anone + 1))
  else
    echo "autosave round $round: the pair disagrees" >&2
    afailed=$((afailed + 1))
  fi
}
kill_loop "$autosave_rounds" start_pair_writer check_pair
echo "crash-safety: autosave pair $apassed passed ($anone left no pair), $afailed failed"
((failed == 0 && last > first && afailed == 0))
