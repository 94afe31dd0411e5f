# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# The zip as a Windows player unpacks it, the game started from another
# folder, under Wine: the first start copies the world's five folders (and
# nothing else of the program's folder) into the user's local application
# data and plays there; a copy that cannot be made names its folders in one
# separator style.
source "$(dirname "$0")/lib.sh"
zips=("$(dirname "$GAME")"/kingsgate-*-windows-x64.zip)
zip=${zips[-1]}
[[ -f $zip && ! $GAME -nt $zip ]] || fail "no zip as new as the game: run tools/build-windows"
(cd "$WORK" && cmake -E tar xf "$zip")
unpacked=$(basename "$zip" .zip)
mkdir "$WORK/empty"

# The copy's place in the project's Wine prefix, cleared before and after:
# no other test starts the game outside a world.
appdata=$("$WINE_RUN" cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')
own=$("$WINE_RUN" winepath -u "$appdata\\kingsgate" | tr -d '\r')
[[ $own == */AppData/Local/kingsgate ]] || fail "unexpected local application data: '$own'"
rm -rf "$own"
trap 'rm -rf "$own"; cleanup' EXIT

start_shell
# A file where the copy's folder goes: the copy cannot be made.
touch "$own"
keys "cd empty && $WINE_RUN ../$unpacked/kingsgate.exe; echo EXIT=\$?" Enter
wait_for '^EXIT=1$' || fail "a copy that cannot be made did not end the game with status 1"
# The console breaks a line longer than its width; the pieces read as one.
said=$(screen | awk '/^kingsgate: /{on = 1} /^EXIT=/{on = 0} on' | tr -d '\n')
[[ $said == *'AppData\Local\kingsgate'* ]] || fail "the message does not name the folder: $said"
[[ $said != */* ]] || fail "the message mixes separators: $said"

rm "$own"
keys "clear; $WINE_RUN ../$unpacked/kingsgate.exe; echo EXIT=\$?" Enter
wait_for '●' || fail "the game did not start on the copy"
[[ "$(row 9)" == "＃                  ●"* ]] || fail "the hero is not where the shipped world starts it"
[[ "$(ls "$own/world" | tr '\n' ' ')" == "Abilities Enemy_Info Hero_Info map_form map_info " ]] ||
  fail "the copy holds: $(ls "$own/world" | tr '\n' ' ')"
# Beside the copy, only the record of the installed world it was made from.
[[ "$(ls "$own" | tr '\n' ' ')" == "world world.origin " ]] || fail "left beside the copy: $(ls "$own")"
[[ -z "$(ls "$WORK/empty")" ]] || fail "the game wrote into the folder it was started in"
keys C-c
wait_for 'EXIT=58' || fail "Ctrl-C did not end the game"
