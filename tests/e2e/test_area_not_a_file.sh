# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# A FIFO or a folder at an area file's path is a file that cannot be opened:
# the data error at once, never a start-up that hangs or an area of free cells.
source "$(dirname "$0")/lib.sh"
use_fixture
start_shell 140 25 # wide enough for the English line unwrapped

for kind in fifo folder; do
  rm -rf "$WORK/map_form/map1/5.txt"
  case $kind in
    fifo)
      mkfifo "$WORK/map_form/map1/5.txt"
      reason='Not a regular file'
      ;;
    folder)
      mkdir "$WORK/map_form/map1/5.txt"
      reason='Is a directory'
      ;;
  esac
  keys 'clear' Enter
  keys "$GAME; echo EXIT-$kind=\$?" Enter
  wait_for 'ファイルが存在しないため情報の初期化に失敗しました。' || fail "$kind: no data error"
  screen_matches 'AREA7' && fail "$kind: the game started anyway"
  signal_game TERM
  wait_for "EXIT-$kind=143" || fail "$kind: the game did not end on TERM"
  screen | grep -qxF "kingsgate: cannot open map_form/map1/5.txt in $WORK: $reason" ||
    fail "$kind: the English line does not say why"
done
