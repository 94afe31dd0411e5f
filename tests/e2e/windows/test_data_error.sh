# A missing area file on the Windows build under Wine: the four lines, status
# -1 after about 30 seconds, and the lines and the English line naming the
# missing file left on the screen after the game has gone.
source "$(dirname "$0")/lib.sh"
use_fixture
rm "$WORK/map_form/map1/5.txt"
start_shell
keys "date +%s > started; $WINE_RUN '$GAME'; echo EXIT=\$?; date +%s > ended" Enter
wait_for 'ファイルが存在しないため情報の初期化に失敗しました。' || fail "first line not shown"
DEADLINE_SECONDS=45 wait_for '^EXIT=[0-9]' || fail "the game did not end"
screen | grep -q 'EXIT=255' || fail "exit status is not -1"
waited=$(($(cat "$WORK/ended") - $(cat "$WORK/started")))
((waited >= 29 && waited <= 33)) || fail "waited $waited seconds"
for line in 'ファイルが存在しないため情報の初期化に失敗しました。' \
  'ファイルが実行ファイルと同じディレクトリ内にあるか確認してください。' \
  'ファイルが見つからない場合はもう一度ダウンロードしてください。' \
  ' 30 秒後に強制終了しますので手動で閉じないでください。' \
  'map_form/map1/5.txt in ' 'kingsgate: start it in a folder that holds a world'; do
  screen | grep -qF -- "$line" || fail "'$line' not left on the screen"
done
# The English lines come after the four, and the prompt on a line of its own.
# (Wine's console garbles the start of a line longer than the terminal, as the
# first English line is with its folder's path; the path is checked instead.)
screen | grep -A1 -- '手動で閉じないでください。' | grep -qF 'map_form/map1/5.txt in ' ||
  fail "the English line does not follow the four lines"
screen | grep -q '^EXIT=255$' || fail "the last line break is missing"
