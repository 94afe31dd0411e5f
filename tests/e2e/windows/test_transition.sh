# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Crossing into the next area and the Queen's marker in bright white, on the
# Windows build under Wine.
source "$(dirname "$0")/lib.sh"
use_fixture
start_game
wait_for 'AREA7' || fail "area 7 not shown"

press Down 7
expect_hero_at 12 12
press Right 23
expect_hero_at 57 12
press Right
wait_for 'AREA8' || fail "no transition to area 8"
expect_hero_at 0 12
queen_shown() { [[ "$(char_at 3 20)" == "后" ]]; }
eventually queen_shown || fail "no Queen marker"
screen_with_attributes | sed -n 4p | grep -q $'\e\\[[0-9;]*97[;m][^后]*后' || fail "Queen marker not bright white"
