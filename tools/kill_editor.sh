#!/usr/bin/env bash
# Kill test of the real program: a scripted user edits the lineup and saves (the kill-editor
# scenario of the end-to-end tests) and is killed with SIGKILL at a random moment, 50 times. After
# each kill the saved document must be valid and hold the last save or the one under way, and the
# next start must offer the last autosave, which restores the lineup last autosaved.
#
#   tools/kill_editor.sh BUILD_DIR
#
# QJ_KILL_ROUNDS overrides the 50 rounds; QJ_KILL_EDITOR names another end-to-end binary. Runs itself under Xvfb when there is no display.
set -u

build_dir=${1:?usage: kill_editor.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tools/kill_loop.sh
source "$here/kill_loop.sh"
editor=${QJ_KILL_EDITOR:-$build_dir/tests/qj_e2e_tests}
rounds=${QJ_KILL_ROUNDS:-50}

if [[ -z ${DISPLAY:-} && -z ${QJ_KILL_UNDER_XVFB:-} ]]; then
  QJ_KILL_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
kill_loop_prepare kill-editor "$editor" qj_e2e_tests "$build_dir"
home="$work/home"
mkdir -p "$home/data"
history="$work/history.txt"
: >"$history"
passed=0
failed=0
offered=0
new_docs=0
started=$SECONDS

start_editor() {
  local round=$1 wait
  out="$work/round.out"
  # Emptied here, not only by the redirection in the background job: that may run after the
  # first look below, which would then read the last round's READY.
  : >"$out"
  : >"$work/round.err"
  (cd "$home" && HOME="$home" XDG_DATA_HOME="$home/data" QTWEBENGINE_DISABLE_SANDBOX=1 \
    exec setsid "$editor" --scenario=kill-editor >"$out" 2>"$work/round.err") &
  # 90 s: as long as the scripted user's own waits for the page (60 s) and the restore offer
  # (30 s) may take together, so that a start slowed by a loaded machine is not taken for one
  # that never got ready.
  for ((wait = 0; wait < 900; wait++)); do
    grep -q '^READY' "$out" 2>/dev/null && break
    grep -q '^FAIL' "$out" 2>/dev/null && break
    sleep 0.1
  done
  ok=1
  if ! grep -q '^READY' "$out"; then
    echo "round $round: the editor did not get ready" >&2
    cat "$out" "$work/round.err" >&2
    ok=0
  elif result=$(node "$here/kill_editor_check.mjs" restore "$history" "$out"); then
    [[ $result == "restore offered" ]] && offered=$((offered + 1))
  else
    ok=0
  fi
  # 0.1 to 3.0 s of editing: edits, autosaves, the save dialog, writes and clears all get hit.
  sleep "$((RANDOM % 3)).$(printf '%d' $((RANDOM % 10)))"
  sleep 0.1
}
check_editor() {
  local round=$1
  if grep -q '^FAIL' "$out"; then
    echo "round $round: the scripted user failed: $(grep '^FAIL' "$out")" >&2
    ok=0
  fi
  cat "$out" >>"$history"
  if result=$(node "$here/kill_editor_check.mjs" doc "$history" "$home/doc.qjcfg"); then
    [[ $result == "doc new" ]] && new_docs=$((new_docs + 1))
  else
    ok=0
  fi
  if ((ok)); then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}
kill_loop "$rounds" start_editor check_editor

edits=$(grep -c '^EDITED' "$history")
saves=$(grep -c '^SAVED' "$history")
echo "kill-editor: $rounds kills in $((SECONDS - started)) s; $edits edits, $saves saves, $offered restores offered, $new_docs kills during a save that already holds the new file"
echo "kill-editor: $passed passed, $failed failed"
((failed == 0 && offered > 0 && saves > 0))
