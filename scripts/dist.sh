#!/usr/bin/env bash
# The release a Windows user downloads, from a Windows build tree:
#
#   scripts/dist.sh <windows-build-dir> <out-dir>
#
# writes <out-dir>/Duskveil-<version>-win64.zip (README.txt, LICENSE.txt, Duskveil.exe, in that
# order) and its .sha256 beside it, and prints the SHA-256. The zip is byte-identical for one
# commit wherever and whenever it is made: entries in a fixed order, fixed modes, every date the
# commit's time (or SOURCE_DATE_EPOCH when set, for a source tree without git), no extra fields.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${1:?usage: dist.sh <windows-build-dir> <out-dir>}
OUT=${2:?usage: dist.sh <windows-build-dir> <out-dir>}

die() { printf 'dist: %s\n' "$*" >&2; exit 1; }

EXE=$BUILD/Duskveil.exe
[[ -f $EXE ]] || die "no $EXE: build the windows preset first"
VERSION=$(sed -n 's/.*kVersion\[\] = u"\([^"]*\)".*/\1/p' "$ROOT/src/core/product.h")
[[ -n $VERSION ]] || die "no kVersion in src/core/product.h"
SUPPORT=$(sed -n 's/^DUSKVEIL_SUPPORT_EMAIL:[A-Z]*=//p' "$BUILD/CMakeCache.txt" 2>/dev/null || true)
[[ -n $SUPPORT ]] || die "no DUSKVEIL_SUPPORT_EMAIL in $BUILD/CMakeCache.txt"

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null) ||
    die "not a git checkout: set SOURCE_DATE_EPOCH to the release's time (seconds since 1970)"
fi
[[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || die "SOURCE_DATE_EPOCH is not a number: $SOURCE_DATE_EPOCH"
# Zip stores local time to the even second, and nothing before 1980. zip itself
# rounds an odd second up, so the date is rounded down here, to the second that
# stands for the commit whatever its parity.
((SOURCE_DATE_EPOCH >= 315532800)) || SOURCE_DATE_EPOCH=315532800
SOURCE_DATE_EPOCH=$((SOURCE_DATE_EPOCH - SOURCE_DATE_EPOCH % 2))

NAME=Duskveil-$VERSION-win64
ZIP=$OUT/$NAME.zip
STAGE=$OUT/$NAME.stage
rm -rf "$STAGE" "$ZIP" "$ZIP.sha256"
mkdir -p "$STAGE"

crlf() { sed 's/\r$//; s/$/\r/' "$1"; }

cp "$EXE" "$STAGE/Duskveil.exe"
EXE_SHA256=$(sha256sum "$STAGE/Duskveil.exe" | cut -d' ' -f1)
crlf "$ROOT/docs/README.txt" |
  sed "s|@VERSION@|$VERSION|g; s|@SUPPORT@|$SUPPORT|g; s|@EXE_SHA256@|$EXE_SHA256|g" >"$STAGE/README.txt"
grep -q '@[A-Z0-9_]*@' "$STAGE/README.txt" && die "docs/README.txt names a placeholder dist.sh does not fill"
crlf "$ROOT/LICENSE" >"$STAGE/LICENSE.txt"

ENTRIES=(README.txt LICENSE.txt Duskveil.exe)
chmod 0644 "${ENTRIES[@]/#/$STAGE/}"
TZ=UTC0 touch -d "@$SOURCE_DATE_EPOCH" "${ENTRIES[@]/#/$STAGE/}"
# -X: no uid/gid or extended time fields; -D: no folder entries; names as given, in this order.
(cd "$STAGE" && TZ=UTC0 zip -X -D -q -9 "../$NAME.zip" "${ENTRIES[@]}")
rm -rf "$STAGE"

(cd "$OUT" && sha256sum "$NAME.zip" >"$NAME.zip.sha256")
printf '%s\n' "$ZIP"
printf 'SHA-256: %s\n' "$(cut -d' ' -f1 "$ZIP.sha256")"
