#!/usr/bin/env bash
# Crash-safety check of atomic_write: a writer saves one large file over and over and is killed
# with SIGKILL at random moments; after every kill the file must hold one whole generation, the
# last one seen or a newer one.
#
#   tools/crash_safety.sh BUILD_DIR
#
# Then the same for the autosave pair: after every kill the pair must agree (the meta names the
# generation of the bytes beside it), and once a pair was written one must be there. Last, one
# write of the pair is killed at each of its file steps in turn (the writer kills itself there
# through the file layer's fault hook) and the next read at each of its own: the pair read then
# is the one before the write or the one it wrote, never none.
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
written=0
check_pair() {
  local round=$1
  if ! pair=$("$writer" autosave-check "$pairs"); then
    echo "autosave round $round: the pair disagrees" >&2
    afailed=$((afailed + 1))
  elif [[ $pair == none ]]; then
    anone=$((anone + 1))
    if ((written)); then
      echo "autosave round $round: no pair left, though one was written before" >&2
      afailed=$((afailed + 1))
    else
      apassed=$((apassed + 1))
    fi
  else
    written=1
    apassed=$((apassed + 1))
  fi
}
kill_loop "$autosave_rounds" start_pair_writer check_pair
echo "crash-safety: autosave pair $apassed passed ($anone left no pair), $afailed failed"

steps="$work/steps"
mkdir -p "$steps"
"$writer" autosave-step "$steps" 65536 1000000 || exit 2
before=$("$writer" autosave-check "$steps") || exit 2
spassed=0
sfailed=0
# Whether the pair read from FOLDER is generation $before or the one after it.
pair_is_before_or_after() {
  local folder=$1 what=$2 pair
  if pair=$("$writer" autosave-check "$folder") && [[ $pair == "$before" || $pair == "$((before + 1))" ]]; then
    spassed=$((spassed + 1))
  else
    echo "autosave $what: pair '$pair', not generation $before or $((before + 1))" >&2
    sfailed=$((sfailed + 1))
  fi
}
for ((step = 0; ; step++)); do
  # In the background, so that the shell reports no killed job.
  "$writer" autosave-step "$steps" 65536 "$step" 2>/dev/null &
  wait $! 2>/dev/null
  status=$?
  if ((status == 0)); then break; fi
  if ((status != 137)); then
    echo "autosave step $step: the writer ended with status $status" >&2
    sfailed=$((sfailed + 1))
    break
  fi
  for read_step in 0 1 2; do
    rm -rf "$steps.read" && cp -a "$steps" "$steps.read"
    "$writer" autosave-check "$steps.read" "$read_step" >/dev/null 2>&1 &
    wait $! 2>/dev/null
    pair_is_before_or_after "$steps.read" "write killed at step $step, read at step $read_step"
  done
  pair_is_before_or_after "$steps" "write killed at step $step"
  before=$("$writer" autosave-check "$steps")
  [[ $before =~ ^[0-9]+$ ]] || break
done
# The write that was not killed left the generation after.
if [[ $before =~ ^[0-9]+$ ]] && [[ $("$writer" autosave-check "$steps") == "$((before + 1))" ]]; then
  spassed=$((spassed + 1))
else
  echo "autosave: the write that was not killed did not leave generation $before + 1" >&2
  sfailed=$((sfailed + 1))
fi
echo "crash-safety: autosave write killed at each of its $step file steps: $spassed passed, $sfailed failed"
((failed == 0 && last > first && afailed == 0 && step > 6 && sfailed == 0))
