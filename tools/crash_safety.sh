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
writer="$build_dir/tests/reliability/qj_crash_writer"
rounds=${QJ_CRASH_ROUNDS:-200}
mode=${QJ_CRASH_MODE:-write}
size=$((4 * 1024 * 1024 + 17))

if [[ ! -x $writer ]]; then
  echo "crash-safety: $writer is missing; build the qj_crash_writer target first" >&2
  exit 2
fi

# On the build's own file system, so the writes meet a real disk rather than a RAM disk.
work=$(mktemp -d "$build_dir/crash-safety.XXXXXX")
trap 'rm -rf "$work"' EXIT
target="$work/plant.qjcfg"

"$writer" write "$target" "$size" 1 || exit 2
last=$("$writer" check "$target") || exit 2
first=$last
passed=0
failed=0

for ((round = 1; round <= rounds; round++)); do
  "$writer" "$mode" "$target" "$size" 0 &
  pid=$!
  # 5 to 154 ms: start-up, the write of the sibling, the flush and the rename all get hit.
  sleep "0.$(printf '%03d' $((RANDOM % 150 + 5)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  status=$?
  if ((status != 137)); then
    echo "round $round: the writer ended by itself with status $status" >&2
    failed=$((failed + 1))
    continue
  fi
  if generation=$("$writer" check "$target" 2>/dev/null) && ((generation >= last)); then
    passed=$((passed + 1))
    last=$generation
  else
    echo "round $round: the file is not one whole generation at or after $last" >&2
    failed=$((failed + 1))
  fi
done

echo "crash-safety: $((last - first)) generations of $size bytes saved across $rounds kills"
echo "crash-safety: $passed passed, $failed failed"

autosave_rounds=${QJ_AUTOSAVE_ROUNDS:-100}
pairs="$work/app"
mkdir -p "$pairs"
apassed=0
afailed=0
anone=0
for ((round = 1; round <= autosave_rounds; round++)); do
  if [[ $mode == direct ]]; then amode=autosave-direct; else amode=autosave; fi
  "$writer" "$amode" "$pairs" 65536 &
  pid=$!
  sleep "0.$(printf '%03d' $((RANDOM % 50 + 5)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if pair=$("$writer" autosave-check "$pairs"); then
    apassed=$((apassed + 1))
    [[ $pair == none ]] && anone=$((anone + 1))
  else
    echo "autosave round $round: the pair disagrees" >&2
    afailed=$((afailed + 1))
  fi
done
echo "crash-safety: autosave pair $apassed passed ($anone left no pair), $afailed failed"
((failed == 0 && last > first && afailed == 0))
