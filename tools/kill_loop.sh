# shellcheck shell=bash
# The kill loop of the kill tests (tools/crash_safety.sh, tools/kill_editor.sh), sourced by both:
# each round starts a program anew, kills it with SIGKILL at a random moment and checks what it
# left behind.
#
#   kill_loop_prepare NAME PROGRAM TARGET BUILD_DIR
#       exits with status 2 when PROGRAM is not built (TARGET names its build target); otherwise
#       sets work to a fresh folder in BUILD_DIR (an absolute path), on a real disk, removed when
#       the script exits
#   kill_loop ROUNDS START CHECK
#       for each round: START ROUND starts the program as its last background job and returns
#       when the kill is due; the program is killed and waited for; CHECK ROUND STATUS gets the
#       program's exit status (137 when the kill ended it)

kill_loop_prepare() {
  local name=$1 program=$2 target=$3 build_dir=$4
  if [[ ! -x $program ]]; then
    echo "$name: $program is missing; build the $target target first" >&2
    exit 2
  fi
  # Absolute, since a round may start its program from another folder.
  work=$(realpath "$(mktemp -d "$build_dir/$name.XXXXXX")")
  trap 'rm -rf "$work"' EXIT
}

kill_loop() {
  local rounds=$1 start=$2 check=$3 round pid status
  for ((round = 1; round <= rounds; round++)); do
    "$start" "$round"
    pid=$!
    # The whole group where the program leads one (setsid), else the program alone.
    kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=$?
    "$check" "$round" "$status"
  done
}
