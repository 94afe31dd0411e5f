# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# A missing area file: the four lines on the game's screen, then status -1
# after about 30 seconds, with the lines still readable after the game has
# gone and, below them on standard error, the file, the folder and the reason. The whole wait runs on the normal build only; the
# sanitizer build ends the game early by a signal, and the wait's length is
# covered there by the fake-clock unit test.
source "$(dirname "$0")/lib.sh"
use_fixture
rm "$WORK/map_form/map1/5.txt"
start_shell 160 25 # wide enough for the English line on one row
keys "date +%s > started; $GAME; echo EXIT=\$?; date +%s > ended" Enter
wait_for 'ファイルが存在しないため情報の初期化に失敗しました。' || fail "first line not shown"
[[ "$(pane '#{alternate_on}')" == 1 ]] || fail "not on the game's screen"

if [[ "${KINGSGATE_E2E_FULL_WAIT:-0}" == 1 ]]; then
  DEADLINE_SECONDS=45 wait_for 'EXIT=[0-9]' || fail "the game did not end"
  screen | grep -q 'EXIT=255' || fail "exit status is not -1"
  waited=$(($(cat "$WORK/ended") - $(cat "$WORK/started")))
  ((waited >= 29 && waited <= 31)) || fail "waited $waited seconds"
else
  signal_game TERM
  wait_for 'EXIT=143' || fail "the game did not end on TERM"
fi

[[ "$(pane '#{alternate_on}')" == 0 ]] || fail "alternate screen left on"
# The lines in this order, each on a row of its own.
expected=('ファイルが存在しないため情報の初期化に失敗しました。'
  'ファイルが実行ファイルと同じディレクトリ内にあるか確認してください。'
  'ファイルが見つからない場合はもう一度ダウンロードしてください。'
  ' 30 秒後に強制終了しますので手動で閉じないでください。'
  "kingsgate: cannot open map_form/map1/5.txt in $WORK: No such file or directory"
  'kingsgate: start it in a folder that holds a world, or name one: kingsgate WORLD')
first=$(screen | grep -nxF -- "${expected[0]}" | tail -1 | cut -d: -f1)
[[ -n "$first" ]] || fail "the first line not left on the screen"
for i in "${!expected[@]}"; do
  [[ "$(row $((first - 1 + i)))" == "${expected[$i]}" ]] || fail "row $i is not '${expected[$i]}'"
done
