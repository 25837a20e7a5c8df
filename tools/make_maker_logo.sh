#!/usr/bin/env bash
# Draws the maker wordmark of the page footer, the PDF footer and the drawings: green capitals on a
# light plate with a green rim, so that it reads on the grey lineup area as well as on the green
# report bar.
# Needs ImageMagick 6 (convert) and the DejaVu fonts (fonts-dejavu-core); the output is committed.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
readonly GREEN='#19421c'
readonly PLATE='#ffffff'
readonly OUT=dist/QJ_Desktop/images/vextorn_logo.png
# Drawn this many times larger and scaled down, so that the small strokes are smoothed alike.
readonly SCALE=8
readonly WIDTH=143 HEIGHT=13

command -v convert >/dev/null ||
  { echo "make_maker_logo: ImageMagick's convert is missing (apt-get install imagemagick)" >&2; exit 1; }
[[ -r "$FONT" ]] || { echo "make_maker_logo: $FONT is missing (apt-get install fonts-dejavu-core)" >&2; exit 1; }

w=$((WIDTH * SCALE)) h=$((HEIGHT * SCALE)) rim=$SCALE half=$((SCALE / 2))
# Without the time chunks and metadata the same drawing gives the same bytes on every run.
convert -size "${w}x${h}" xc:none \
  -fill "$PLATE" -stroke "$GREEN" -strokewidth "$rim" \
  -draw "roundrectangle $half,$half $((w - half - 1)),$((h - half - 1)) $((3 * SCALE)),$((3 * SCALE))" \
  -stroke none -fill "$GREEN" -font "$FONT" -pointsize $((11 * SCALE)) -kerning $((5 * SCALE)) \
  -gravity center -annotate +0+0 'VEXTORN' \
  -filter Box -resize "${WIDTH}x${HEIGHT}" -depth 8 -strip \
  -define png:exclude-chunks=date,time "PNG32:$OUT"

size=$(identify -format '%wx%h' "$OUT")
[[ "$size" == "${WIDTH}x${HEIGHT}" ]] || { echo "make_maker_logo: $OUT is $size, not ${WIDTH}x${HEIGHT}" >&2; exit 1; }
echo "make_maker_logo: wrote $OUT"
