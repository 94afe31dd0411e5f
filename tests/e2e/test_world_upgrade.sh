# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# The player's copy of the installed world across two installations whose
# worlds differ: a copy left alone follows the other installation's world
# without a word; a copy the player edited is kept, and the game says once,
# on one line, that a newer world is installed; --reset-world then takes it,
# keeping the edited copy aside.
source "$(dirname "$0")/lib.sh"
BUILD=$(dirname "$GAME")
for root in old new; do
  DESTDIR="$WORK/$root" cmake --install "$BUILD" >"$WORK/install.log" ||
    fail "install failed: $(cat "$WORK/install.log")"
done
world_of() { dirname "$(find "$WORK/$1" -type d -path '*/kingsgate/world/map_form')"; }
game_of() { find "$WORK/$1/usr" -type f -name kingsgate -perm -u+x; }
# Area 7 begins the first screen; a first row of our own tells the worlds apart.
set_first_row() {
  { printf '%-59s\r\n' "$2"; tail -n +2 "$1/map_form/map1/7.txt"; } >"$WORK/7.txt"
  mv "$WORK/7.txt" "$1/map_form/map1/7.txt"
}
set_first_row "$(world_of new)" NEWROW
COPY="$WORK/.local/share/kingsgate/world" # HOME is $WORK

mkdir "$WORK/empty"
start_shell
# Plays the installation's game from a folder without a world; waits for
# the first row the screen should show, ends the game, and leaves what it
# said on stderr in $WORK/said.
play() {
  local root=$1 row=$2
  shift 2
  keys "clear; cd $WORK/empty; $(game_of "$root") $* 2>$WORK/said; echo EXIT=\$?" Enter
  wait_for "$row" || fail "$root's game did not show $row"
  signal_game TERM
  wait_for 'EXIT=143' || fail "the game did not end on TERM"
}
said() { cat "$WORK/said"; }

play old '^＃＃＃＃＃＃ '
[[ -z $(said) ]] || fail "the first start said: $(said)"
play new '^NEWROW'
[[ -z $(said) ]] || fail "an untouched copy's refresh said: $(said)"

set_first_row "$COPY" MINEROW
play old '^MINEROW'
[[ "$(said)" == "kingsgate: a newer world is installed in $(world_of old); your changed copy $COPY is kept (kingsgate --reset-world takes the new one)" ]] ||
  fail "no one-line notice beside the edited copy: $(said)"
play old '^MINEROW'
[[ -z $(said) ]] || fail "the notice came twice: $(said)"

play old '^＃＃＃＃＃＃ ' --reset-world
[[ "$(said)" == "kingsgate: your changed copy of the world is kept as $COPY.kept-1" ]] ||
  fail "--reset-world said: $(said)"
head -n 1 "$COPY.kept-1/map_form/map1/7.txt" | grep -q '^MINEROW' || fail "the edited copy was not kept"
cmp -s "$COPY/map_form/map1/7.txt" "$(world_of old)/map_form/map1/7.txt" ||
  fail "--reset-world did not copy the installed world"
