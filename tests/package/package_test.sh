#!/usr/bin/env bash
# The Debian package as a new player meets it: scripts/package builds it, lintian finds no
# error in it, apt-get installs it, the desktop entries and the AppStream data pass their
# validators; FragWatch and Playdeck, run by an ordinary user under Xvfb over the test
# network, keep their state in that user's ~/.local/state/FragSuite (taking over a per-user
# install's) and write nothing under /usr, Playdeck does not hand over to the Updater, and
# the Updater started by hand leaves updates to the package manager. apt-get remove leaves
# nothing of ours under /usr; the package is purged whatever happens. Exit 77: skipped.
#   package_test.sh <build folder> <source folder>
set -euo pipefail
build="$1"
source="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }
user=65534 # nobody
master=127.0.90.1
fleet=127.0.91.1
# The main window's client area (below its menu bar) and its "Refresh" button.
client_height=406
refresh_x=61
refresh_y=382

# Runs as an ordinary user with a login's environment of its own.
as_user() {
  setpriv --reuid=$user --regid=$user --clear-groups -- env -i PATH=/usr/bin:/bin \
    HOME="$home" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$display" "$@"
}

# Waits up to $1 seconds for the command after it to succeed.
eventually() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 4))); do
    "$@" && return 0
    sleep 0.25
  done
  return 1
}

window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
shown() { [[ -n "$(window "$1")" ]]; }

wait_ready() { eventually 30 grep -q '^ready' "$1" || fail "$1 did not start"; }

# The user's part, inside private network, mount and process namespaces: loopback only,
# and everything started here ends with it.
inside() {
  work="$1"
  home="$work/home"
  state="$home/.local/state/FragSuite"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -ac -nolock -noreset \
    5>"$work/display" >/dev/null 2>&1 &
  eventually 30 test -s "$work/display" || fail "Xvfb did not start"
  display=":$(cat "$work/display")"
  export DISPLAY="$display"
  "$build/tools/testnet/testfleet" --address $fleet --port 27960 --count 20 --per-address 20 \
    --delay 20-60 --list "$work/servers.txt" >"$work/fleet.log" &
  wait_ready "$work/fleet.log"
  "$build/tools/testnet/testmaster" --listen $master:27950 --servers "$work/servers.txt" \
    >"$work/master.log" &
  wait_ready "$work/master.log"

  # FragWatch: a refresh, then ended from outside, which saves as "Exit" does.
  as_user QT_QPA_PLATFORM=xcb fragwatch >"$work/fragwatch.log" 2>&1 &
  local browser=$!
  eventually 60 shown "Frag Watch" || { cat "$work/fragwatch.log"; fail "no FragWatch window"; }
  local id
  id="$(window "Frag Watch")"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove --window "$id" $refresh_x $((refresh_y + HEIGHT - client_height)) \
    sleep 0.3 click 1
  eventually 60 test -s "$state/slist.txt" || fail "the refresh saved no slist.txt in $state"
  kill -TERM $browser
  wait $browser || true
  [[ -s "$state/plist.txt" ]] || fail "FragWatch saved no plist.txt in $state"
  [[ "$(grep -c 'took over the state of your per-user install' "$work/fragwatch.log")" == 1 ]] ||
    fail "the per-user install's state was not taken over in one line: $(cat "$work/fragwatch.log")"

  # Playdeck's sixth start: the first run's question, not a hand-over to the Updater.
  as_user QT_QPA_PLATFORM=xcb playdeck >"$work/playdeck.log" 2>&1 &
  local launcher=$!
  eventually 60 shown "Games Detected" || fail "Playdeck did not ask for the games"
  xdotool windowfocus --sync "$(window "Games Detected")" key Return
  eventually 30 test -s "$state/Playdeck.ini" || fail "Playdeck saved no Playdeck.ini in $state"
  kill -TERM $launcher
  wait $launcher || true
  grep -q '^LoopCount=6' "$home/.config/FragSuite/Updater.ini" ||
    fail "the packaged Playdeck counted its start"

  local said
  said="$(as_user QT_QPA_PLATFORM=offscreen /usr/lib/fragwatch-suite/Updater.exe 2>&1)" ||
    fail "the Updater ended with $?: $said"
  [[ "$said" == *"updated by the package manager"* && "$(wc -l <<<"$said")" == 1 ]] ||
    fail "the Updater said: $said"

  find "$home" -path "$state" -prune -o -name '*.txt' -print | grep -v '/lib/fragwatch-suite/' &&
    fail "state files outside $state"
  echo "state: $(ls "$state" | tr '\n' ' ')"
}

if [[ "${3:-}" == inside ]]; then
  inside "$4"
  exit 0
fi

[[ $(id -u) -eq 0 ]] || skip "installing a package takes root"
grep -Eq '^SUITE_SANITIZE:STRING=.+' "$build/CMakeCache.txt" &&
  skip "a sanitized build makes no package; the normal build's run tests it"
for tool in apt-get dpkg-deb lintian appstreamcli desktop-file-validate Xvfb xdotool setpriv \
  unshare ip; do
  command -v $tool >/dev/null || skip "$tool is missing: scripts/setup --peers installs it"
done
if dpkg-query -W -f='${Status}' fragwatch-suite 2>/dev/null | grep -q ' installed$'; then
  skip "fragwatch-suite is installed on this machine; the test installs and removes its own"
fi

output="$(SUITE_BUILD_DIR="$build" bash "$source/scripts/package")" || fail "scripts/package"
deb="$(sed -n 's/^Built \(.*\.deb\) .*/\1/p' <<<"$output")"
[[ "$deb" == "$build"/fragwatch-suite_*_*.deb && -f "$deb" ]] || fail "no package: $output"
echo "$output"

lint="$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1)" ||
  fail "lintian found errors: $lint"
echo "lintian: ${lint:-clean}"

work="$(mktemp -d -t fragwatch-package.XXXXXX)"
cleanup() {
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 \
    fragwatch-suite >/dev/null 2>&1 || dpkg --purge fragwatch-suite >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb" >"$work/apt.log" 2>&1 ||
  fail "apt-get install: $(cat "$work/apt.log")"
mapfile -t ours < <(dpkg-query -L fragwatch-suite)

desktop-file-validate /usr/share/applications/fragwatch.desktop \
  /usr/share/applications/playdeck.desktop || fail "desktop-file-validate"
metainfo=(/usr/share/metainfo/*.metainfo.xml)
printf '%s\n' "${ours[@]}" | grep -qx "${metainfo[0]}" || fail "no metainfo of ours"
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli validate"
[[ -f /usr/share/man/man1/fwquery.1.gz ]] || fail "no manual page for fwquery"

# A new user with a per-user install's state left from before, and FragWatch's settings
# pointing at the test network's master and at a game (whose name has an extension, or
# FragWatch would ask about it first); Playdeck is due to hand over to the Updater.
home="$work/home"
chmod 755 "$work"
mkdir -p "$home/.local/lib/fragwatch-suite" "$home/.config/FragSuite" "$work/runtime"
printf '[Selected]\r\nOpenArena=Yes\r\n' >"$home/.local/lib/fragwatch-suite/Playdeck.ini"
printf '#!/bin/sh\n' >"$home/no-game.x86_64"
chmod +x "$home/no-game.x86_64"
game="Z:$(printf '%s' "$home/no-game.x86_64" | sed 's|/|\\\\|g')"
printf '[NetWork]\nMaster=%s:27950\nProtocol=71\nLanSearch=0\n\n[Network]\nPunkBuster=0\n\n[Paths]\nQuake3=%s\n' \
  $master "$game" >"$home/.config/FragSuite/FragWatch.ini"
printf '[Settings]\nLoopCount=6\n' >"$home/.config/FragSuite/Updater.ini"
chown -R $user:$user "$home" "$work/runtime"
chmod 700 "$work/runtime"

stamp="$work/stamp"
touch "$stamp"
sleep 1
unshare --net --pid --fork --kill-child --mount-proc -- sh -c \
  'mkdir -p /tmp/.X11-unix && mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix &&
   ip link set lo up && exec "$@"' sh bash "$0" "$build" "$source" inside "$work" ||
  fail "the user's part failed"
written="$(find /usr -xdev -newer "$stamp" 2>/dev/null)"
[[ -z "$written" ]] || fail "written under /usr: $written"

apt-get remove -y -q -o DPkg::Lock::Timeout=300 fragwatch-suite >"$work/apt.log" 2>&1 ||
  fail "apt-get remove: $(cat "$work/apt.log")"
for path in "${ours[@]}"; do
  # Only folders others share stay, and only with their files in them.
  if [[ -e "$path" && ! ( -d "$path" && -n "$(ls -A "$path")" ) ]]; then
    fail "left under /usr after apt-get remove: $path"
  fi
done
echo "package test passed"
