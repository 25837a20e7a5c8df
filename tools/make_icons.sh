#!/usr/bin/env bash
# Draws the application icon and writes the bundle icons and the compiled-in window icon from it.
# Needs ImageMagick 6 (convert) and the DejaVu fonts (fonts-dejavu-core); the outputs are committed.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
readonly GREEN='#19421c'
readonly ICONS=config/icons
readonly WINDOW_ICON=config/window_icon.inc

command -v convert >/dev/null || { echo "make_icons: ImageMagick's convert is missing (apt-get install imagemagick)" >&2; exit 1; }
[[ -r "$FONT" ]] || { echo "make_icons: $FONT is missing (apt-get install fonts-dejavu-core)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every size is scaled down from one large drawing so that all of them look alike.
convert -size 1024x1024 xc:none \
  -fill "$GREEN" -draw 'roundrectangle 40,40 983,983 190,190' \
  -font "$FONT" -pointsize 500 -fill white -gravity center -annotate +0-14 'QJ' \
  "$work/master.png"

# Without the time chunks and metadata the same drawing gives the same bytes on every run.
png() {
  convert "$work/master.png" -filter Lanczos -resize "$1x$1" -strip \
    -define png:exclude-chunks=date,time "PNG32:$2"
}

mkdir -p "$ICONS"
png 32 "$ICONS/32x32.png"
png 128 "$ICONS/128x128.png"
png 256 "$ICONS/128x128@2x.png"
png 512 "$ICONS/icon.png"

for size in 16 24 32 48 64 128 256 512 1024; do
  png "$size" "$work/$size.png"
done
convert "$work/16.png" "$work/24.png" "$work/32.png" "$work/48.png" "$work/64.png" \
  "$work/128.png" "$work/256.png" "$ICONS/icon.ico"

# ImageMagick 6 cannot write ICNS, so the container is assembled here: "icns" and the total
# length, then per image a four-letter type, its length with the 8-byte entry head, and a PNG.
be32() {
  local shift
  for shift in 24 16 8 0; do
    printf '%b' "\\0$(printf '%03o' $(($1 >> shift & 255)))"
  done
}
entries="$work/icns-entries"
: >"$entries"
for entry in icp4:16 icp5:32 ic11:32 ic12:64 ic07:128 ic13:256 ic08:256 ic14:512 ic09:512 ic10:1024; do
  type=${entry%%:*}
  file="$work/${entry##*:}.png"
  {
    printf '%s' "$type"
    be32 $(($(stat -c %s "$file") + 8))
    cat "$file"
  } >>"$entries"
done
{
  printf 'icns'
  be32 $(($(stat -c %s "$entries") + 8))
  cat "$entries"
} >"$ICONS/icon.icns"

# The window icon is the 32 x 32 image as raw RGBA bytes, one C++ initializer row of 16 per line.
{
  echo '// 32 x 32 RGBA pixels of the default window icon, rows top to bottom.'
  convert "$ICONS/32x32.png" -depth 8 rgba:- | od -An -v -tx1 -w16 |
    awk '{ row = ""; for (i = 1; i <= NF; i++) row = row (i > 1 ? " " : "") "0x" $i ","; print row }'
} >"$WINDOW_ICON"

bytes=$(convert "$ICONS/32x32.png" -depth 8 rgba:- | wc -c)
[[ "$bytes" -eq 4096 ]] || { echo "make_icons: window icon has $bytes bytes, not 4096" >&2; exit 1; }
echo "make_icons: wrote $ICONS and $WINDOW_ICON"
