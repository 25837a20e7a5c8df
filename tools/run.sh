#!/usr/bin/env bash
# Sets up and builds the program, then starts it (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ./build/src/qj-designer "$@"
fi
exec ./build/src/qj-designer "$@"
