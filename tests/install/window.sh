#!/usr/bin/env bash
# The game's window as a desktop meets it, on a private virtual X server: it
# carries the game's icon, and a window settings file that is damaged, from a
# newer version, on a display that is gone or larger than the screen gives a
# window that fits, one clear line in the log and a sane file at exit. Its
# class is the one the desktop entry names, so docks group it with its launcher.
# window.sh <mintfall binary> <desktop entry>
set -euo pipefail
game="$1" desktop="$2"
fail() { echo "window: $*" >&2; exit 1; }
for tool in Xvfb xprop xwininfo xdotool; do command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"; done

work="$(mktemp -d)"
# -noreset: the server otherwise resets when its last client leaves, and a
# game started in that moment (the next case, right after a kill) finds no display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$(cat "$work/display")"
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software
screen_w=1280 screen_h=1024

# The game's window, once it is mapped (empty before).
game_window() { xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Mintfall".*/\1/p' | head -1; }
# A game for the case $1, in its own data folder, left running.
start_game() {
  mkdir "$work/$1"
  "$game" --seed 1 --frames 100000 --data-dir "$work/$1" >"$work/$1.log" 2>&1 &
  pid=$!
}

# --- The icon, read back from the window's property while it is open.
start_game icon
icon=""
for _ in $(seq 300); do
  win="$(game_window)"
  if [ -n "$win" ]; then
    icon="$(xprop -id "$win" -notype -f _NET_WM_ICON 32c ' $0+' _NET_WM_ICON 2>/dev/null || true)"
    class="$(xprop -id "$win" WM_CLASS 2>/dev/null || true)"
    case "$icon" in *", "*) break ;; esac
  fi
  kill -0 "$pid" 2>/dev/null || { cat "$work/icon.log" >&2; fail "the game ended before its window showed"; }
  sleep 0.1
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
case "$icon" in *", "*) ;; *) fail "the window has no icon (${icon:-no window found})" ;; esac
wm_class="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
[ -n "$wm_class" ] || fail "$desktop names no StartupWMClass"
grep -qF ", \"$wm_class\"" <<<"$class" || fail "the window's class is $class, the desktop entry names $wm_class"
# Width, height, then ARGB words row by row: the tile's corner is clear and its
# middle opaque, which a wrong pixel layout or an empty picture would not give.
read -r w h corner middle < <(sed 's/^[^ ]* //' <<<"$icon" | tr -d ' ' | tr ',' '\n' |
  awk 'NR == 1 { w = $1 } NR == 2 { h = $1 } NR == 3 { c = $1 } NR == 3 + w * (h / 2) + w / 2 { m = $1 } END { print w, h, c, m }')
[ "${w:-}" = 64 ] && [ "${h:-}" = 64 ] || fail "the window's icon is '${w:-none}x${h:-none}', not 64x64"
[ $((corner >> 24)) -eq 0 ] || fail "the icon's corner is not clear (0x$(printf %08x "$corner"))"
[ $((middle >> 24)) -eq 255 ] || fail "the icon's middle is not opaque (0x$(printf %08x "$middle"))"

# --- Full screen with no window manager to carry it out: F11 covers the screen
# with the window and gives its size back, so the picture is never drawn for
# a size the window does not have.
size() { xwininfo -id "$1" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
start_game full
win=""
for _ in $(seq 300); do
  win="$(game_window)"
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$win" ] || { cat "$work/full.log" >&2; fail "no window for the full-screen case"; }
windowed="$(size "$win")"
# Keys wait for the level to open, so the first presses may go unheard. Each
# press is given a second to show before the next: on a busy machine a window that
# is slow to resize would otherwise be toggled back by the press after it.
changed=""
for _ in $(seq 60); do
  xdotool key --window "$win" F11
  for _ in $(seq 10); do
    sleep 0.1
    [ "$(size "$win")" != "$windowed" ] && changed=1 && break
  done
  [ -n "$changed" ] && break
done
full=""
for _ in $(seq 50); do
  full="$(size "$win")"
  [ "$full" = "${screen_w}x${screen_h}" ] && break
  sleep 0.1
done
[ "$full" = "${screen_w}x${screen_h}" ] || fail "F11 left the window at $full on a ${screen_w}x${screen_h} screen"
xdotool key --window "$win" F11
back=""
for _ in $(seq 80); do
  sleep 0.25
  back="$(size "$win")"
  [ "$back" = "$windowed" ] && break
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ "$back" = "$windowed" ] || fail "leaving full screen left the window at $back, not $windowed"
echo "full screen: $windowed -> $full -> $back"

# The game writes one key to a line.
field() { sed -n "s/^ *\"$1\": *\(-\{0,1\}[0-9][0-9]*\).*/\1/p" "$2"; }

# --- Window settings files: name, file (none for no file), what the log says (or nothing).
run_case() {
  local name="$1" text="$2" expect="$3"
  local dir="$work/case-$name"
  mkdir "$dir"
  [ "$text" = none ] || printf '%s' "$text" >"$dir/window.json"
  "$game" --seed 1 --frames 90 --data-dir "$dir" >"$dir/log" 2>&1 || { cat "$dir/log" >&2; fail "$name: the game failed"; }
  local lines
  lines="$(grep -ci 'window' "$dir/log" || true)"
  if [ -z "$expect" ]; then
    [ "$lines" = 0 ] || { grep -i window "$dir/log" >&2; fail "$name: the log speaks of the window"; }
  else
    [ "$lines" = 1 ] || { grep -i window "$dir/log" >&2; fail "$name: $lines log lines about the window, not one"; }
    grep -qi -- "$expect" "$dir/log" || { grep -i window "$dir/log" >&2; fail "$name: the log does not say '$expect'"; }
  fi
  if [ "$name" = newer ]; then
    [ "$(cat "$dir/window.json")" = "$text" ] || fail "newer: a newer version's file was overwritten"
    return
  fi
  # What the window was at exit: on the screen, whole and of a playable size.
  local ver ww wh wx wy
  ver="$(field version "$dir/window.json")" ww="$(field width "$dir/window.json")" wh="$(field height "$dir/window.json")"
  wx="$(field x "$dir/window.json")" wy="$(field y "$dir/window.json")"
  [ -n "$ver" ] && [ -n "$ww" ] && [ -n "$wh" ] && [ -n "$wx" ] && [ -n "$wy" ] ||
    { cat "$dir/window.json" >&2; fail "$name: no readable window settings at exit"; }
  [ "$ver" = 1 ] || fail "$name: saved version $ver"
  [ "$ww" -ge 200 ] && [ "$wh" -ge 200 ] && [ "$ww" -le $screen_w ] && [ "$wh" -le $screen_h ] ||
    fail "$name: window ${ww}x${wh} does not fit ${screen_w}x${screen_h}"
  [ "$wx" -ge 0 ] && [ "$wy" -ge 0 ] && [ $((wx + ww)) -le $screen_w ] && [ $((wy + wh)) -le $screen_h ] ||
    fail "$name: window ${ww}x${wh} at $wx,$wy is off the screen"
  echo "$name: ${ww}x${wh} at $wx,$wy"
}
# The cases share nothing but the display (no window manager places one window
# by another), and each waits on its own 90 frames of real time: side by side.
names=() pids=()
case_in_background() {
  run_case "$@" >"$work/result-$1" 2>&1 &
  names+=("$1") pids+=("$!")
}
case_in_background first-run none ""
case_in_background damaged '{"version": 1, "width": 6' "damaged"
case_in_background newer '{"version": 7, "width": 640, "height": 960, "dock": "left"}' "newer version"
case_in_background unplugged '{"version": 1, "width": 600, "height": 800, "x": 3000, "y": 2000, "fullscreen": false}' "display is gone"
case_in_background oversize '{"version": 1, "width": 3000, "height": 2400, "x": 0, "y": 0, "fullscreen": false}' "larger than"
case_in_background unplayable '{"version": 1, "width": 20, "height": -5, "x": 0, "y": 0, "fullscreen": false}' "too small"
failed=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed=1
  cat "$work/result-${names[$i]}"
done
[ "$failed" = 0 ] || exit 1
echo "window: ok"
