# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# A terminal whose encoding cannot show Japanese: one line on stderr that
# names the encoding and suggests a UTF-8 locale, status 1, and the terminal
# left alone.
source "$(dirname "$0")/lib.sh"
use_fixture
LOCALES="$WORK/locales"
mkdir "$LOCALES"
localedef -i en_US -f ISO-8859-1 "$LOCALES/en_US.ISO-8859-1" >/dev/null 2>&1 ||
  { echo "cannot make a Latin-1 locale (package locales): skipped"; exit 77; }

start_shell
keys "stty -g >modes-before; LOCPATH=$LOCALES LC_ALL=en_US.ISO-8859-1 $GAME 2>err.txt; echo EXIT=\$?; stty -g >modes-after" Enter
wait_for 'EXIT=[0-9]' || fail "the game did not end"
screen_matches 'EXIT=1$' || fail "status is not 1"
[[ "$(cat "$WORK/err.txt")" == "kingsgate: the terminal's encoding, ISO-8859-1, cannot show Japanese text; use a UTF-8 locale, for example: LC_ALL=C.UTF-8 kingsgate" ]] ||
  fail "stderr: $(cat "$WORK/err.txt")"
[[ "$(pane '#{alternate_on}')" == 0 ]] || fail "alternate screen left on"
eventually test -s "$WORK/modes-after" || fail "modes not read"
cmp -s "$WORK/modes-before" "$WORK/modes-after" || fail "the terminal's modes changed"

# The same locale with UTF-8 plays.
localedef -i en_US -f UTF-8 "$LOCALES/en_US.UTF-8" >/dev/null 2>&1 || fail "no UTF-8 locale"
keys "clear; LOCPATH=$LOCALES LC_ALL=en_US.UTF-8 $GAME; echo EXIT=\$?" Enter
wait_for 'AREA7' || fail "the game did not start in a UTF-8 locale"

# Reached without locale settings a terminal is UTF-8 almost everywhere, so
# under LANG=C, with no locale variable at all, or with a locale this machine
# lacks, the game takes the terminal to be UTF-8 and plays.
for settings in "LANG=C" "" "LANG=xx_XX.UTF-8"; do
  keys C-c
  eventually test -z "$(game_pid)" || fail "the game did not end before the case '$settings'"
  keys "clear; env -u LC_ALL -u LC_CTYPE -u LANG $settings $GAME; echo EXIT=\$?" Enter
  wait_for 'AREA7' || fail "the game did not start with '$settings'"
done
