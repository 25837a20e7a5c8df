#!/usr/bin/env bash
# Sets up and builds the program, then makes the Debian package with CPack:
# build/package/halvern-qj-designer_<version>_<arch>.deb (install it with apt install ./<file>).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
rm -rf build/package
cpack -G DEB --config build/CPackConfig.cmake -B build/package
ls build/package/*.deb
