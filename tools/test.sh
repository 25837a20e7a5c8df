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

step "clang-format" bash -c 'git ls-files "*.cpp" "*.hpp" | xargs clang-format --dry-run --Werror'
step "clang-tidy" bash -c 'git ls-files "src/*.cpp" "config/*.cpp" "tools/*.cpp" | xargs -P "$(nproc)" -n 4 clang-tidy-19 -p build --quiet 2>/dev/null'
step "eslint" npx eslint .
step "unit and end-to-end tests (ctest)" \
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build --output-on-failure -j4
step "page logic tests (node)" node --test tests/js/
if compgen -G "tests/ui/*.test.mjs" >/dev/null; then
  step "page UI tests (chromium)" node --test tests/ui/
fi

if ((failures)); then
  echo "test: $failures step(s) failed"
  exit 1
fi
echo "test: all steps passed"
