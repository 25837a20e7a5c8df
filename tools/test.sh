#!/usr/bin/env bash
# Sets up and builds the project, then runs the formatting and lint checks and every test level.
set -uo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh || exit 1

failures=0
step() {
  local name="$1"
  shift
  echo "==> $name"
  if "$@"; then
    echo "<== $name: ok"
  else
    echo "<== $name: FAILED"
    failures=$((failures + 1))
  fi
}

# A node test level: fails when its tests fail and when it, or any of its test folders, runs no test.
node_level() {
  local counts status
  counts="$(mktemp)"
  node --test --test-reporter=spec --test-reporter-destination=stdout \
    --test-reporter=./tools/test_count_reporter.mjs --test-reporter-destination="$counts" "$@"
  status=$?
  node tools/test_levels.mjs --node "$counts" "$@" || status=1
  rm -f "$counts"
  return "$status"
}

step "clang-format" bash -c 'git ls-files "*.cpp" "*.hpp" | xargs clang-format --dry-run --Werror'
step "clang-tidy" bash -c 'git ls-files "src/*.cpp" "config/*.cpp" "tools/*.cpp" | xargs -P "$(nproc)" -n 4 clang-tidy-19 -p build --quiet 2>/dev/null'
step "eslint" npx eslint .
# Every level must hold tests: a level that finds none fails instead of passing unseen.
step "test levels present (unit, Qt unit, end-to-end, reliability, package)" node tools/test_levels.mjs build
step "unit, Qt unit, end-to-end and reliability tests (ctest)" \
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build --output-on-failure --no-tests=error -j4
step "page logic tests (node)" node_level tests/js/
step "page UI tests (chromium)" node_level tests/ui/

if ((failures)); then
  echo "test: $failures step(s) failed"
  exit 1
fi
echo "test: all steps passed"
