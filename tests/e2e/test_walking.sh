# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# A step, a wall and a half step, typed as real arrow keys.
source "$(dirname "$0")/lib.sh"
use_fixture
start_game
wait_for 'AREA7' || fail "area 7 not shown"
expect_hero_at 12 5
[[ "$(row 0)" == "##########門門門門門#"* ]] || fail "top row not drawn from the map"

press Right
expect_hero_at 14 5
[[ "$(row 5 | cut -c13-14)" == "  " ]] || fail "old cells not erased"

press Right # the wall at column 16 stops the hero
expect_hero_at 14 5

# Had the wall let the hero through, these would not end at column 12.
press Left
press Down 3
expect_hero_at 12 8
press Right # a wall three columns on: half step
expect_hero_at 13 8

press Up 9 # the closed gate stops the hero below it
expect_hero_at 13 2
press Down # one row down from the gate, not from inside it
expect_hero_at 13 3
