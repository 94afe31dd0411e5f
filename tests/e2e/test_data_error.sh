# A missing area file: the four lines, about 30 seconds, status -1, and the
# lines with the missing path still readable after the game has gone.
source "$(dirname "$0")/lib.sh"
use_fixture
rm "$WORK/map_form/map1/5.txt"
start_shell
keys "date +%s > started; $GAME; echo EXIT=\$?; date +%s > ended" Enter
wait_for 'ファイルが存在しないため情報の初期化に失敗しました。' || fail "first line not shown"
[[ "$(tm display -p -t "$SESSION" '#{alternate_on}')" == 1 ]] || fail "not on the game's screen"
for ((i = 0; i < 40; i++)); do
  screen | grep -q 'EXIT=' && break
  sleep 1
done
screen | grep -q 'EXIT=255' || fail "exit status is not -1"
waited=$(($(cat "$WORK/ended") - $(cat "$WORK/started")))
((waited >= 29 && waited <= 31)) || fail "waited $waited seconds"
[[ "$(tm display -p -t "$SESSION" '#{alternate_on}')" == 0 ]] || fail "alternate screen left on"
for line in 'ファイルが存在しないため情報の初期化に失敗しました。' \
  'ファイルが実行ファイルと同じディレクトリ内にあるか確認してください。' \
  'ファイルが見つからない場合はもう一度ダウンロードしてください。' \
  ' 30 秒後に強制終了しますので手動で閉じないでください。' \
  'map_form/map1/5.txt'; do
  screen | grep -qF -- "$line" || fail "'$line' not left on the screen"
done
