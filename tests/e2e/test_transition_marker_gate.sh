# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Crossing into the next area, the Queen's marker in bright white, and the
# gate that her appearance opens.
source "$(dirname "$0")/lib.sh"
use_fixture
start_game
wait_for 'AREA7' || fail "area 7 not shown"

press Down 7
expect_hero_at 12 12
press Right 22
expect_hero_at 56 12
press Right # half step onto the edge position
expect_hero_at 57 12
press Right
wait_for 'AREA8' || fail "no transition to area 8"
expect_hero_at 0 12
# The Queen's symbol, bright white, at column 20 of row 3.
queen_shown() { [[ "$(char_at 3 20)" == "后" ]]; }
eventually queen_shown || fail "no Queen marker"
screen_with_attributes | sed -n 4p | grep -q $'\e\\[[0-9;]*97[;m][^后]*后' || fail "Queen marker not bright white"

press Left
wait_for 'AREA7' || fail "no way back to area 7"
expect_hero_at 57 12
press Left 23
expect_hero_at 11 12
press Up 10
expect_hero_at 11 2
press Up 3
# The gate is open in the map: the hero passes it and reaches area 4.
wait_for 'AREA4' || fail "the open gate did not let the hero through"
expect_hero_at 11 19
