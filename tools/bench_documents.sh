#!/usr/bin/env bash
# Document benchmark: Open and Save of a full eight-module document in the program, each from the
# menu command (File > Recent, File > Save) to the window title's update; prints median and worst.
# Usage: tools/bench_documents.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="${1:-build}"
export QJ_BENCH_RUNS="${2:-20}"
export QTWEBENGINE_DISABLE_SANDBOX=1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/data"
cd "$scratch"
HOME="$scratch" XDG_DATA_HOME="$scratch/data" \
  xvfb-run -a -s "-screen 0 1920x1080x24" "${QJ_BENCH_BINARY:-$build/tests/qj_e2e_tests}" --scenario=bench-documents 2>/dev/null |
  grep -E '^(BENCH|FAIL)'
