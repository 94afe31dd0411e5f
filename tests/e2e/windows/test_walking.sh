# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# The first screen, a step and a wall, on the Windows build under Wine.
source "$(dirname "$0")/lib.sh"
use_fixture
start_game
wait_for 'AREA7' || fail "area 7 not shown"
expect_hero_at 12 5
# The hero takes its two columns (here one glyph and a blank): the wall after
# it stays at column 16.
[[ "$(char_at 5 16)" == "#" ]] || fail "the wall right of the hero moved"
# A row written whole lines up: each 門 takes two columns, the wall after them
# stands at column 20.
[[ "$(row 0)" == "##########門門門門門#"* ]] || fail "top row not drawn from the map"

press Right
expect_hero_at 14 5
[[ "$(row 5 | cut -c13-14)" == "  " ]] || fail "old cells not erased"
press Right # the wall at column 16 stops the hero
press Left
expect_hero_at 12 5
