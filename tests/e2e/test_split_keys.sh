# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Key sequences whose bytes arrive apart, as over a slow link: the tail of a
# begun sequence never reaches the game as keys of its own. Each tail below
# was once a key that moved the hero.
source "$(dirname "$0")/lib.sh"
use_fixture
start_game
wait_for 'AREA7' || fail "area 7 not shown"
expect_hero_at 12 5

hex() { keys -H "$@"; }
# Each sequence's head, a pause longer than a lone Esc's, then its tail.
split() {
  hex $1
  sleep 0.12
  hex $2
}
split '1b 4f' '50'          # ESC O, P: F1, not 80 (down)
split '1b 5b 31 3b 35' '48' # ESC [ 1 ; 5, H: Ctrl+Home, not 72 (up)
split '9b' '48'             # C1 CSI, H: not 72
split 'c2 9b' '50'          # C1 CSI in UTF-8, P: not 80
split '8f' '50'             # C1 SS3, P: not 80
# Had any tail moved the hero, this step would not end at column 14 of row 5.
press Right
expect_hero_at 14 5
