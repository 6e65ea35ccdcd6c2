#!/usr/bin/env bash
# A quake3:// link opened on the desktop reaches FragWatch whether it runs or not, and the
# game starts only after "Yes" to the question: installed and registered with scratch
# desktop folders, in a private network namespace, on a virtual screen, the link opened
# with gio and the question answered with the keyboard.
#   join_link_test.sh <build folder> <source folder>
# Exits 77 (skipped) without Xvfb, xdotool, gio or a network namespace.
set -euo pipefail
build="$(realpath "$1")"
source="$(realpath "$2")"
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "skipped: $*"; exit 77; }

for tool in Xvfb xdotool gio update-desktop-database ip; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup --peers)"
done
[[ -x "$build/suite/FragWatch.exe" ]] || skip "FragWatch.exe is not built"
if [[ -z "${JOIN_LINK_NETNS:-}" ]]; then
  namespace=(unshare -n)
  [[ $(id -u) -eq 0 ]] || namespace=(unshare -rn)
  "${namespace[@]}" true 2>/dev/null || skip "no private network namespace (unshare -n)"
  JOIN_LINK_NETNS=1 exec "${namespace[@]}" bash "$0" "$@"
fi
ip link set lo up

scratch="$(mktemp -d)"
pids=()
cleanup() {
  local pid
  # The programs this test started, and what they started from the scratch folder.
  for pid in "${pids[@]}" $(pgrep -f "^$scratch/" || true); do
    kill "$pid" 2>/dev/null || true
  done
  timeout 10 bash -c "while pgrep -f '^$scratch/' >/dev/null; do sleep 0.2; done" || true
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch"/{home,config,runtime,wine,game/baseoa,none}
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_DATA_HOME="$scratch/home/.local/share" XDG_CONFIG_DIRS="$scratch/none"
export XDG_DATA_DIRS="$scratch/none" WINEPREFIX="$scratch/wine" QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS
prefix="$HOME/.local"
cmake --install "$build" --prefix "$prefix" >/dev/null
bash "$source/scripts/link-handler" register "$prefix" >/dev/null

# The stand-in game notes its arguments; FragWatch knows it and needs no set-up dialog.
log="$scratch/game.log"
printf '#!/bin/sh\necho "$@" >> %s\n' "$log" >"$scratch/game/openarena"
chmod +x "$scratch/game/openarena"
dos="Z:$(tr / '\\' <<<"$scratch/game/openarena")"
mkdir -p "$XDG_CONFIG_HOME/FragSuite"
printf '[Paths]\nQuake3=%s\n[Network]\nPunkBuster=0\n' "${dos//\\/\\\\}" \
  >"$XDG_CONFIG_HOME/FragSuite/FragWatch.ini"

port=27961
"$build/tools/testnet/testfleet" --address 127.0.0.1 --port "$port" --count 1 >/dev/null 2>&1 &
pids+=($!)
exec {screen}< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
pids+=($!)
read -r -t 20 display <&"$screen" || skip "Xvfb did not start"
export DISPLAY=":$display"

# The start command runs it as .../bin/../lib/fragwatch-suite/FragWatch.exe.
running() { pgrep -f -c "^$prefix/.*/FragWatch.exe" || true; }
# Waits for the question and answers it with a key: Return is "Yes", Escape "No".
answer() {
  local box
  # A window that goes while it is searched makes the search fail: search again.
  local end=$((SECONDS + 30))
  until box="$(xdotool search --onlyvisible --name '^FragWatch$' 2>/dev/null | tail -n 1)" &&
    [[ -n "$box" ]]; do
    ((SECONDS < end)) || fail "no question appeared"
    sleep 0.2
  done
  [[ "$(running)" -eq 1 ]] || fail "$(running) FragWatch processes run"
  xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
  # A key sent before the box has taken the focus is lost: wait for it, then press; a
  # press that was lost all the same is given once more.
  timeout 5 bash -c "until [[ \"\$(xdotool getwindowfocus)\" == '$box' ]]; do sleep 0.1; done" || true
  sleep 0.5
  local tries
  for tries in 1 2; do
    xdotool key --clearmodifiers "$1"
    timeout 10 bash -c "while xdotool search --onlyvisible --name '^FragWatch$' >/dev/null; do sleep 0.2; done" &&
      return 0
    xdotool windowfocus --sync "$box" 2>/dev/null || true
  done
  fail "the question stayed open"
}
link="quake3://connect/127.0.0.1:$port"

# Not running: the link starts FragWatch, which asks; "No" starts nothing.
gio open "$link" >"$scratch/gio.log" 2>&1 || fail "gio open failed: $(cat "$scratch/gio.log")"
answer Escape
sleep 1
[[ ! -e "$log" ]] || fail "the game started after No: $(cat "$log")"
[[ "$(running)" -eq 1 ]] || fail "FragWatch did not stay open"

# Running: the link goes to it, and no second one stays; "Yes" starts the game on the server.
gio open "$link" >>"$scratch/gio.log" 2>&1 || fail "gio open failed: $(cat "$scratch/gio.log")"
answer Return
timeout 20 bash -c "until [[ -s '$log' ]]; do sleep 0.2; done" || fail "the game did not start"
[[ "$(cat "$log")" == "+connect 127.0.0.1:$port" ]] || fail "the game got: $(cat "$log")"
echo "join link test passed"
