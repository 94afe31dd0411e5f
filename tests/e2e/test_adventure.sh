# The adventure mode played from the start to the ending on a small world: a
# Pawn that comes to the hero, the Queen whose fall opens the gate, and the
# King behind it. Every foe falls to one blow of this hero.
source "$(dirname "$0")/lib.sh"
use_fixture adventure_world
start_shell 80 25
keys "$GAME --adventure; echo EXIT=\$?" Enter
wait_for 'AREA7' || fail "area 7 not shown"
wait_for 'カイト  Lv 1  HP 200/200' || fail "no status row"
expect_hero_at 20 9

# Right into area 8, where the Pawn walks up to the hero.
for ((i = 0; i < 20; i++)); do keys Right; done
wait_for 'AREA8' || fail "no way into area 8"
wait_for 'ポーンが あらわれた' || fail "the Pawn never came"
[[ "$(row 0)" == ■* ]] || fail "the curtain is not closed"
keys Enter
keys Enter
wait_for 'きろくしました' || fail "no save after the first battle"
wait_for 'カイト  Lv 2' || fail "no level-up"
wait_for 'AREA8' || fail "the curtain did not open again"
expect_hero_at 0 9

# On to the Queen; her fall opens the gate.
for ((i = 0; i < 15; i++)); do keys Right; done
wait_for 'クイーンが たちはだかった' || fail "no battle with the Queen"
keys Enter
keys Enter
wait_for '門が ひらいた' || fail "the gate did not open"

# Back through area 7, up through the gate and on to the King.
for ((i = 0; i < 16; i++)); do keys Left; done
wait_for 'AREA7' || fail "no way back to area 7"
for ((i = 0; i < 22; i++)); do keys Left; done
for ((i = 0; i < 10; i++)); do keys Up; done
wait_for 'AREA4' || fail "the open gate did not let the hero through"
for ((i = 0; i < 14; i++)); do keys Up; done
wait_for 'キングが たちはだかった' || fail "no battle with the King"
keys Enter
keys Enter
wait_for 'おわり' || fail "no ending"
wait_for '平和が もどった' || fail "no ending text"
keys Space
wait_for 'EXIT=0' || fail "the game did not end cleanly after the ending"
