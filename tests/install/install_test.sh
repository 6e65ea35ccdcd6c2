#!/usr/bin/env bash
# Installs the built suite into a scratch prefix, checks it, installs again over user
# state, uninstalls and finds the prefix empty; an unwritable prefix is refused.
#   install_test.sh <build folder> <source folder>
set -euo pipefail
build="$1"
source="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
suite="$prefix/lib/fragwatch-suite"

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/fragwatch bin/playdeck bin/fwquery lib/fragwatch-suite/Updater.exe \
  lib/fragwatch-suite/fwquery lib/fragwatch-suite/sBar.bmp lib/fragwatch-suite/PDeck.bmp \
  lib/fragwatch-suite/images/ButRound.bmp lib/fragwatch-suite/images/ButWin.bmp \
  share/applications/fragwatch.desktop share/applications/playdeck.desktop \
  share/icons/hicolor/48x48/apps/fragwatch.png share/icons/hicolor/256x256/apps/playdeck.png; do
  [[ -e "$prefix/$file" ]] || fail "missing $file"
done
for program in FragWatch Playdeck; do
  if [[ -x "$build/suite/$program.exe" ]]; then
    [[ -x "$suite/$program.exe" ]] || fail "missing $program.exe"
  fi
done
[[ ! -e "$build/suite/Games.ini" || -e "$suite/Games.ini" ]] || fail "missing Games.ini"
[[ ! -e "$build/suite/flags/de.png" || -e "$suite/flags/de.png" ]] || fail "missing the flags"
grep -qx "Exec=$prefix/bin/fragwatch %u" "$prefix/share/applications/fragwatch.desktop" ||
  fail "the FragWatch entry does not start the installed command"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix"/share/applications/*.desktop | grep -v ': hint: ' &&
    fail "desktop-file-validate found errors"
fi

# quake3:// links: registered for the desktop, and a handler the user chose before is kept
# and named.
desktop="$(mktemp -d)"
trap 'rm -rf "$prefix" "$desktop"' EXIT
export XDG_CONFIG_HOME="$desktop/config" XDG_CONFIG_DIRS="$desktop/none"
export XDG_DATA_HOME="$prefix/share" XDG_DATA_DIRS="$desktop/none"
said="$(bash "$source/scripts/link-handler" register "$prefix")"
[[ "$said" == "FragWatch opens quake3:// links" ]] || fail "registering said: $said"
grep -q "^x-scheme-handler/quake3=.*fragwatch.desktop" "$prefix/share/applications/mimeinfo.cache" ||
  fail "the desktop's cache does not know FragWatch for quake3:// links"
if command -v gio >/dev/null; then
  [[ "$(gio mime x-scheme-handler/quake3)" == *"fragwatch.desktop"* ]] ||
    fail "the desktop does not offer FragWatch for quake3:// links"
fi
mkdir -p "$XDG_CONFIG_HOME"
printf '[Default Applications]\nx-scheme-handler/quake3=other-game.desktop;\n' \
  >"$XDG_CONFIG_HOME/mimeapps.list"
said="$(bash "$source/scripts/link-handler" register "$prefix")"
[[ "$said" == *"stay with other-game.desktop"*"xdg-mime default fragwatch.desktop"* ]] ||
  fail "a handler chosen before is not named: $said"
grep -q "other-game.desktop" "$XDG_CONFIG_HOME/mimeapps.list" || fail "the chosen handler was changed"

"$prefix/bin/fwquery" --help | grep -q -i usage || fail "fwquery --help"
if [[ -x "$suite/FragWatch.exe" ]]; then
  # The installed browser starts and keeps running until it is stopped.
  status=0
  QT_QPA_PLATFORM=offscreen timeout 3 "$prefix/bin/fragwatch" >/dev/null 2>&1 || status=$?
  [[ $status -eq 124 ]] || fail "the installed FragWatch ended with $status"
fi

bash "$source/scripts/uninstall" "$prefix" >/dev/null
[[ -z "$(ls -A "$prefix")" ]] || fail "left behind: $(find "$prefix" -mindepth 1)"

# A second install keeps the user's state files.
cmake --install "$build" --prefix "$prefix" >/dev/null
printf 'servers\r\n' >"$suite/slist.txt"
printf 'rows\r\n' >"$suite/plist.txt"
cmake --install "$build" --prefix "$prefix" >/dev/null
[[ "$(cat "$suite/slist.txt")" == $'servers\r' && "$(cat "$suite/plist.txt")" == $'rows\r' ]] ||
  fail "a second install lost the state files"
bash "$source/scripts/uninstall" "$prefix" >/dev/null
[[ "$(cd "$prefix" && find . -type f | sort | tr '\n' ' ')" == \
   "./lib/fragwatch-suite/plist.txt ./lib/fragwatch-suite/slist.txt " ]] ||
  fail "uninstall removed more or less than it installed"

# A prefix the user cannot write is refused with the reason.
locked="$prefix/locked"
mkdir -p "$locked"
chmod 555 "$locked"
run_as_user=()
install_from="$build"
if [[ $(id -u) -eq 0 ]]; then
  # Root writes anywhere, so an unprivileged user tries. That user may not be able to
  # enter the build folder (a checkout in a private folder, as mktemp -d makes them): it
  # runs a copy of the install scripts, which refuse before they read any built file.
  chmod 755 "$prefix"
  run_as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  install_from="$prefix/install-scripts"
  while IFS= read -r -d '' script; do
    copy="$install_from/${script#"$build"/}"
    mkdir -p "$(dirname "$copy")"
    sed "s|$build/|$install_from/|g" "$script" >"$copy"
  done < <(find "$build" -name cmake_install.cmake -not -path "*/_deps/*" -print0)
  chmod -R a+rX "$install_from"
  if ! "${run_as_user[@]}" test -r "$install_from/cmake_install.cmake"; then
    echo "skipped the unwritable-prefix check: user 65534 cannot read $install_from"
    echo "install test passed"
    exit 0
  fi
fi
output="$(cd / && "${run_as_user[@]}" cmake --install "$install_from" --prefix "$locked/usr" 2>&1)" &&
  fail "an install into an unwritable prefix went ahead"
tr -s " \n" "  " <<<"$output" | grep -q "must be writable by the user who runs the programs" ||
  fail "the refusal does not say why: $output"
[[ -z "$(ls -A "$locked")" ]] || fail "the refused install wrote files"
echo "install test passed"
