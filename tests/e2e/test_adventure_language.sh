# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# The adventure speaks the locale's language: English under C.UTF-8, Japanese
# under a ja_JP locale (made here where the system has none), the locale
# variables in the order programs read them, and --lang over all of them. The
# plain game's screen is the same in every locale and with --lang.
source "$(dirname "$0")/lib.sh"
use_fixture adventure_world
LOCALES="$WORK/locales"
mkdir "$LOCALES"
localedef -i ja_JP -f UTF-8 "$LOCALES/ja_JP.UTF-8" >/dev/null 2>&1 ||
  { echo "cannot make a Japanese locale (package locales): skipped"; exit 77; }
export LOCPATH="$LOCALES"
start_shell 80 25

# Ctrl-C ends the game (saving nothing) and the shell's command line with it:
# the shell's prompt alone on the screen it cleared.
end_game() {
  keys C-c
  wait_for '^PROMPT\$ *$' || fail "$1: the game did not end"
}

# Starts the adventure with the environment and options given and waits for
# its status row and help row.
adventure() {
  local environment=$1 options=$2 status=$3 help=$4
  keys "clear; env LOCPATH=$LOCALES $environment $GAME --adventure $options" Enter
  new_game
  wait_for "$status" || fail "[$environment $options] no status row like '$status'"
  wait_for "$help" || fail "[$environment $options] no help row like '$help'"
  end_game "[$environment $options]"
}

english=('Lv 1  HP 200/200  Next level' 'Arrows: walk')
japanese=('Lv 1  HP 200/200  つぎのレベルまで' '矢印:いどう')
adventure "LANG=C.UTF-8" "" "${english[@]}"
adventure "LANG=ja_JP.UTF-8" "" "${japanese[@]}"
adventure "LANG=C.UTF-8 LC_MESSAGES=ja_JP.UTF-8" "" "${japanese[@]}"
adventure "LANG=ja_JP.UTF-8 LC_MESSAGES=C.UTF-8" "" "${english[@]}"
adventure "LANG=C.UTF-8 LC_ALL=ja_JP.UTF-8" "" "${japanese[@]}"
adventure "LANG=ja_JP.UTF-8" "--lang=en" "${english[@]}"
adventure "LC_ALL=C.UTF-8" "--lang ja" "${japanese[@]}"

# The plain game: its first screen and a step, colours included, alike in
# every locale.
plain() {
  keys "clear; env LOCPATH=$LOCALES $1 $GAME $2" Enter
  wait_for 'AREA7' || fail "[$1 $2] the plain game did not start"
  expect_hero_at 20 9
  keys Right
  expect_hero_at 22 9
  screen_with_attributes >"$WORK/plain-$3.txt"
  end_game "[$1 $2]"
}
plain "LANG=C.UTF-8" "" english
plain "LANG=ja_JP.UTF-8" "" japanese
plain "LC_ALL=ja_JP.UTF-8" "--lang=ja" option
cmp -s "$WORK/plain-english.txt" "$WORK/plain-japanese.txt" ||
  fail "the plain game's screen differs in a Japanese locale"
cmp -s "$WORK/plain-english.txt" "$WORK/plain-option.txt" ||
  fail "the plain game's screen differs with --lang"
