#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch folder and checks it:
# control fields and derived dependencies, the exact file list, icons, the desktop entry and the
# MIME file, and that the unpacked program starts and its main page answers through the host.
# Usage: tests/package/check_package.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
readonly app_id=com.halvern.qj-designer

# The program needs a display; take a virtual one when there is none.
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"
fi

scratch=$(mktemp -d)
program_pid=
cleanup() {
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# ---- build and unpack ----
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
debs=("$scratch"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || { echo "FAIL: expected one .deb, got ${debs[*]}"; exit 1; }
deb=${debs[0]}
[[ "$(basename "$deb")" == halvern-qj-designer_1.0.4_*.deb ]] && pass "package file $(basename "$deb")" ||
  fail "package file name $(basename "$deb")"
root="$scratch/root"
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }

# ---- control fields ----
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == halvern-qj-designer ]] && pass "Package" || fail "Package is '$(field Package)'"
[[ "$(field Version)" == 1.0.4 ]] && pass "Version" || fail "Version is '$(field Version)'"
[[ "$(field Architecture)" == "$(dpkg --print-architecture)" ]] && pass "Architecture" ||
  fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
# dpkg-shlibdeps names the libraries' packages with the minimum versions their symbols need.
for want in "libqt6core6 (>= " "libqt6gui6 (>= " "libqt6widgets6 (>= " "libqt6webenginecore6 (>= " \
  "libqt6webenginewidgets6 (>= " "libqt6webchannel6 (>= " "libbrotli1 (>= " "libc6 (>= " "libstdc++6 (>= "; do
  [[ "$depends" == *"$want"* ]] && pass "depends on ${want%% *}" || fail "Depends lacks '$want': $depends"
done
# The fonts the pages are drawn with, by package name (alternatives and versions stripped):
# the drawings fit text with Arial metrics and label earth terminals with a sign only Symbola
# has, so both are required; the page font falls back in CSS, so it is only recommended.
package_names() { field "$1" | tr ',|' '\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g' | grep -v '^$'; }
for want in "Depends fonts-liberation" "Depends fonts-symbola" "Recommends fonts-roboto-unhinted"; do
  name=${want#* } in=${want%% *}
  package_names "$in" | grep -qx -- "$name" && pass "$in names $name" || fail "$in lacks $name: $(field "$in")"
done
package_names Depends | grep -qx fonts-roboto-unhinted && fail "Depends names fonts-roboto-unhinted" ||
  pass "Depends leaves the page font to Recommends"

# ---- file list ----
expected_files=$(
  cat <<EOF
./usr/bin/qj-designer
./usr/share/applications/$app_id.desktop
./usr/share/icons/hicolor/128x128/apps/$app_id.png
./usr/share/icons/hicolor/256x256/apps/$app_id.png
./usr/share/icons/hicolor/32x32/apps/$app_id.png
./usr/share/icons/hicolor/512x512/apps/$app_id.png
./usr/share/mime/packages/$app_id.xml
EOF
)
actual_files=$(cd "$root" && find . -not -type d | LC_ALL=C sort)
if [[ "$actual_files" == "$expected_files" ]]; then
  pass "file list"
else
  fail "file list differs:"
  diff <(echo "$expected_files") <(echo "$actual_files")
fi
# Directories and files are owned by root with the usual modes (checked in the archive itself).
if dpkg-deb -c "$deb" | awk '$2 != "root/root" { bad = 1 } END { exit bad }'; then
  pass "archive entries owned by root"
else
  fail "archive entries not owned by root"
fi

for size in 32 128 256 512; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  description=$(file -b "$icon" 2>/dev/null)
  [[ "$description" == "PNG image data, $size x $size,"* ]] && pass "icon ${size}x${size}" ||
    fail "icon ${size}x${size}: $description"
done

binary="$root/usr/bin/qj-designer"
[[ -x "$binary" ]] && pass "program is executable" || fail "program is not executable"
# The installed program uses the system's Qt: no search path into a build folder.
if readelf -d "$binary" | grep -Eq 'RPATH|RUNPATH'; then
  fail "program carries a library search path: $(readelf -d "$binary" | grep -E 'RPATH|RUNPATH')"
else
  pass "no library search path in the program"
fi
missing_libs=$(ldd "$binary" | grep 'not found')
[[ -z "$missing_libs" ]] && pass "all libraries found" || fail "libraries not found: $missing_libs"

# ---- desktop entry ----
desktop="$root/usr/share/applications/$app_id.desktop"
validation=$(desktop-file-validate "$desktop" 2>&1)
if [[ $? -eq 0 && -z "$validation" ]]; then pass "desktop-file-validate"; else fail "desktop-file-validate: $validation"; fi
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ "$(entry Name)" == "Halvern QJ Designer" ]] && pass "entry Name" || fail "entry Name is '$(entry Name)'"
exec_program=$(entry Exec | awk '{print $1}')
[[ -x "$root/usr/bin/$exec_program" ]] && pass "entry Exec names the packaged program" ||
  fail "entry Exec '$(entry Exec)' is not a packaged program"
[[ -f "$root/usr/share/icons/hicolor/128x128/apps/$(entry Icon).png" ]] && pass "entry Icon is packaged" ||
  fail "entry Icon '$(entry Icon)' is not packaged"
# The program opens no file given on its command line, so the entry claims no document type and
# takes no file or URL; documents keep their type from the MIME file below.
grep -Eq '^MimeType[[:space:]]*=' "$desktop" && fail "entry has a MimeType key: $(grep -E '^MimeType' "$desktop")" ||
  pass "entry claims no MIME type"
[[ "$(entry Exec)" != *%[fFuU]* ]] && pass "entry Exec takes no file" || fail "entry Exec '$(entry Exec)' takes a file"

# ---- MIME file ----
mime="$root/usr/share/mime/packages/$app_id.xml"
validation=$(xmllint --noout --relaxng "$source/packaging/mime-info.rng" "$mime" 2>&1)
[[ $? -eq 0 ]] && pass "xmllint against the MIME schema" || fail "xmllint: $validation"
xpath() { xmllint --xpath "$1" "$mime" 2>/dev/null; }
type=$(xpath 'string(/*[local-name()="mime-info"]/*[local-name()="mime-type"]/@type)')
glob=$(xpath 'string(//*[local-name()="mime-type"][@type="application/x-qjcfg"]/*[local-name()="glob"]/@pattern)')
[[ "$type" == application/x-qjcfg && "$glob" == "*.qjcfg" ]] && pass "MIME type application/x-qjcfg with glob *.qjcfg" ||
  fail "MIME type '$type' glob '$glob'"
# Where the system's MIME database tool is present, it must accept the file and map the glob.
if command -v update-mime-database >/dev/null; then
  mkdir -p "$scratch/mime/packages"
  cp "$mime" "$scratch/mime/packages/"
  if update-mime-database "$scratch/mime" >"$scratch/mime.log" 2>&1 &&
    grep -q '^50:application/x-qjcfg:\*\.qjcfg$' "$scratch/mime/globs2"; then
    pass "update-mime-database maps *.qjcfg"
  else
    fail "update-mime-database: $(cat "$scratch/mime.log") $(cat "$scratch/mime/globs2" 2>/dev/null)"
  fi
fi

# ---- the unpacked program starts and its main page answers ----
# The engine's own remote debugging port lets the check reach the page without a test hook in the
# program; the page then calls a host command through hostBridge and closes its window.
port=$((20000 + RANDOM % 20000))
home="$scratch/home"
mkdir -p "$home/data"
HOME="$home" XDG_DATA_HOME="$home/data" QTWEBENGINE_REMOTE_DEBUGGING="127.0.0.1:$port" \
  "$binary" >"$scratch/program.out" 2>"$scratch/program.err" &
program_pid=$!
answer=$(node --experimental-websocket "$source/tests/package/page_answers.mjs" "$port" 90000 2>&1)
echo "$answer"
if [[ "$answer" == *'PAGE_ANSWERED {"title":'*'"recents":[]}'* ]]; then
  pass "main page answered through the host"
else
  fail "main page did not answer"
fi
code=124
for _ in $(seq 150); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    wait "$program_pid"
    code=$?
    program_pid=
    break
  fi
  sleep 0.1
done
[[ "$code" -eq 0 ]] && pass "program ended with exit code 0 after the page closed its window" ||
  fail "program exit code $code"
# Debian's Qt finds its WebEngine process, resources and locales by itself.
readonly engine_complaints='WebEngine.*not found|Could not find QtWebEngineProcess|resources.*not found'
if grep -Eiq "$engine_complaints" "$scratch/program.err"; then
  fail "engine complained: $(grep -Ei "$engine_complaints" "$scratch/program.err")"
else
  pass "engine found its process and resources"
fi

if ((failures)); then
  echo "package check: $failures failure(s)"
  exit 1
fi
echo "package check: all passed"
