# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# The adventure mode played from the start to the ending on a small world: a
# Pawn that comes to the hero, the Queen whose fall opens the gate, and the
# King behind it. Every foe falls to one blow of this hero. The shell's
# C.UTF-8 locale gives the English texts; the world's names stay as they are.
source "$(dirname "$0")/lib.sh"
"$GAME" --help | grep -q -- '--adventure \[WORLD\]' || fail "--help does not mention the mode"
use_fixture adventure_world
start_shell 80 25
# Started elsewhere, with the world's folder named.
keys "cd / && $GAME --adventure $WORK; echo EXIT=\$?" Enter
new_game
wait_for 'AREA7' || fail "area 7 not shown"
wait_for 'カイト  Lv 1  HP 200/200' || fail "no status row"
expect_hero_at 20 9

# Right into area 8, where the Pawn walks up to the hero.
press Right 20
wait_for 'AREA8' || fail "no way into area 8"
wait_for 'ポーン appears!' || fail "the Pawn never came"
[[ "$(row 0)" == ■* ]] || fail "the curtain is not closed"
keys Enter
keys Enter
wait_for 'Saved\.' || fail "no save after the first battle"
wait_for 'カイト  Lv 2' || fail "no level-up"
wait_for 'AREA8' || fail "the curtain did not open again"
expect_hero_at 0 9

# On to the Queen, through the gate she opens, to the King and the ending.
adventure_fixture_to_the_ending
wait_for 'Peace has returned' || fail "no ending text"
keys Space
wait_for 'EXIT=0' || fail "the game did not end cleanly after the ending"
# The run was saved on the way, in the user's state folder (HOME is the
# scratch folder); the world's own hero file is as it came.
save=("$WORK"/.local/state/kingsgate/*.save)
[[ -f "${save[0]}" ]] || fail "no save in the state folder"
grep -qx 'king fallen' "${save[0]}" || fail "the ending was not saved: $(cat "${save[0]}")"
level=$(sed -n 's/^level //p' "${save[0]}")
((level >= 2)) || fail "the hero's level was not saved (level $level)"
cmp -s "$WORK/Hero_Info/Hero_Status_Info.txt" \
  "$SOURCE/tests/fixtures/adventure_world/Hero_Info/Hero_Status_Info.txt" ||
  fail "the world's hero file was written"
