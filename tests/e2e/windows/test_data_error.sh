# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# A missing area file on the Windows build under Wine, in a folder whose name
# is not ASCII and a console 60 columns wide (too narrow for the game, which
# shows its note meanwhile): status -1 after about 30 seconds, and the four
# lines and the English lines naming the missing file left on the screen
# after the game has gone, each cut a column short of the window so that they
# read whole.
source "$(dirname "$0")/lib.sh"
world="$WORK/世界"
mkdir "$world"
cp -r "$SOURCE/tests/fixtures/e2e_world/." "$world/"
rm "$world/map_form/map1/5.txt"
start_shell 60 25
keys "cd 世界; date +%s > ../started; $WINE_RUN '$GAME'; echo EXIT=\$?; date +%s > ../ended" Enter
wait_for 'It is now 60 x 25\.' || fail "no note for a console too narrow for the game"
DEADLINE_SECONDS=45 wait_for '^EXIT=[0-9]' || fail "the game did not end"
screen | grep -q '^EXIT=255$' || fail "exit status is not -1, or the last line break is missing"
waited=$(($(cat "$WORK/ended") - $(cat "$WORK/started")))
((waited >= 29 && waited <= 33)) || fail "waited $waited seconds"

# What the game left, from its first line to the shell's.
left=$(screen | awk '/^ファイルが存在しない/{on = 1} /^EXIT=/{on = 0} on')
widest=$(wc -L <<<"$left")
((widest <= 59)) || fail "a line fills the window ($widest columns): the console wraps it again"
expected='ファイルが存在しないため情報の初期化に失敗しました。'\
'ファイルが実行ファイルと同じディレクトリ内にあるか確認してください。'\
'ファイルが見つからない場合はもう一度ダウンロードしてください。'\
' 30 秒後に強制終了しますので手動で閉じないでください。'\
"kingsgate: cannot open map_form/map1/5.txt in Z:${world//\//\\}: No such file or directory"\
'kingsgate: start it in a folder that holds a world, or name one: kingsgate WORLD'
# The lines read in order, whole; where they were cut is not compared (a
# space at a line's end does not reach the terminal).
[[ "$(tr -d ' \n' <<<"$left")" == "$(tr -d ' ' <<<"$expected")" ]] ||
  fail "the lines left do not read whole: $left"
