#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks it as a desktop would see
# it: every file in place, the desktop entry and metainfo valid, the manual
# listing every option, and the installed game running from there.
# check-install.sh <build dir> <source dir>
set -euo pipefail
build="$1"; src="$2"
id=org.mintfall.Mintfall
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "check-install: $*" >&2; exit 1; }
for f in bin/mintfall share/mintfall/levels share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/man/man6/mintfall.6.gz share/doc/mintfall/copyright share/doc/mintfall/changelog.gz; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$png" ] || fail "missing icon $png"
  # The PNG header carries the size: width and height as big-endian words at 16 and 20.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "icon $png is ${w}x${h}"
done

desktop-file-validate "$prefix/share/applications/$id.desktop"
# What a launcher reads from the entry must be what was installed.
entry() { sed -n "s/^$1=//p" "$prefix/share/applications/$id.desktop" | head -1; }
exe="$(entry Exec | cut -d' ' -f1)"
[ -x "$prefix/bin/$exe" ] || fail "the desktop entry starts '$exe', which is not in bin/"
icon="$(entry Icon)"
for size in $(ls "$prefix/share/icons/hicolor"); do
  [ -s "$prefix/share/icons/hicolor/$size/apps/$icon.png" ] || fail "the desktop entry's icon $icon has no $size picture"
done
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null \
  || appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

# Every option of --help is in the manual.
man_text="$(gzip -dc "$prefix/share/man/man6/mintfall.6.gz" | sed 's/\\-/-/g')"
for opt in $("$prefix/bin/mintfall" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$opt" <<<"$man_text" || fail "the manual does not list $opt"
done

# Every key of --help is a heading of the manual's KEYS section. The help
# lists them as "KEY / KEY: what" or "KEY, KEY: what", several to a line when
# set apart by runs of spaces.
help_keys="$("$prefix/bin/mintfall" --help | sed -n '/^Keys in the game:/,$p' | tail -n +2 |
  sed 's/   */\n/g' | sed -n 's/^ *\([^:]*\):.*/\1/p' | sed 's# / #\n#g; s#, #\n#g' | sed '/^$/d')"
[ -n "$help_keys" ] || fail "--help lists no keys"
man_keys="$(gzip -dc "$prefix/share/man/man6/mintfall.6.gz" |
  awk '/^\.SH/ { sec = ($2 == "KEYS") } sec && tag { print; tag = 0 } sec && /^\.TP/ { tag = 1 }' |
  sed -E 's/^\.[A-Z]+ //; s/"[^"]*"/ /g' | tr ' ' '\n' | sed '/^$/d')"
while read -r key; do
  grep -qxF -- "$key" <<<"$man_keys" || fail "the manual's KEYS section does not list $key"
done <<<"$help_keys"

# The installed game runs on its installed assets, from anywhere.
mkdir "$work/data"
(cd / && env -u MINTFALL_ASSETS SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$prefix/bin/mintfall" --headless --frames 30 --seed 1 --size 270x480 --data-dir "$work/data" \
  --screenshot "$work/shot.png" >"$work/log" 2>&1) || { cat "$work/log" >&2; fail "the installed game failed"; }
[ -s "$work/shot.png" ] || fail "the installed game drew nothing"
if grep -q "Cannot find\|\[E\]" "$work/log"; then cat "$work/log" >&2; fail "the installed game logged errors"; fi
echo "check-install: ok"
