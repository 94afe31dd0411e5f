# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Both programs' command lines, as a table of argument vectors and what each
# ends with: the status, the first line on standard output and the first
# line on standard error. The two read their lines with one parser, so the
# same kind of line gets the same kind of answer from each.
source "$(dirname "$0")/lib.sh"
TOOL=$(readlink -f "${KINGSGATE_WORLD_TOOL:?the world tool is not given}")
cp -r "$SOURCE/docs/example-world" "$WORK/world"
cd "$WORK"

version='^kingsgate(-world)? [0-9]+\.[0-9]+\.[0-9]+$'
# name | program | arguments | status | stdout's first line (regex) | stderr's first line
rows=(
  "game: version, short|game|-V|0|$version|"
  "tool: version, short|tool|-V|0|$version|"
  "game: version, abbreviated|game|--vers|0|$version|"
  "tool: version, abbreviated|tool|--vers|0|$version|"
  "tool: version after a command|tool|check -V|0|$version|"
  "game: help, abbreviated|game|--he|0|^Usage: kingsgate |"
  "tool: help, short|tool|-h|0|^usage: kingsgate-world |"
  "game: an unknown option|game|--bogus|2|^$|kingsgate: unrecognized option '--bogus'"
  "tool: an unknown option|tool|check --bogus|2|^$|kingsgate-world: unrecognized option '--bogus'"
  "game: an unknown short option|game|-x|2|^$|kingsgate: invalid option -- 'x'"
  "tool: an unknown short option|tool|map -x|2|^$|kingsgate-world: invalid option -- 'x'"
  "game: an argument missing|game|--lang|2|^$|kingsgate: option '--lang' requires an argument"
  "tool: an argument missing|tool|balance --format|2|^$|kingsgate-world: option '--format' requires an argument"
  "game: a flag given a value|game|--adventure=1|2|^$|kingsgate: option '--adventure' doesn't allow an argument"
  "tool: a flag given a value|tool|check --strict=1|2|^$|kingsgate-world: option '--strict' doesn't allow an argument"
  "game: a bad argument|game|--lang=fr|2|^$|kingsgate: invalid argument 'fr' for '--lang' (en or ja)"
  "tool: a bad argument|tool|balance --format=xml|2|^$|kingsgate-world: invalid argument 'xml' for '--format' (csv or table)"
  "tool: an abbreviation after the folder|tool|check world --str|0|^world: 0 errors, 0 warnings$|"
  "tool: a folder after --|tool|check -- world|0|^world: 0 errors, 0 warnings$|"
  "game: a folder after --|game|-- --help|1|^$|kingsgate: cannot enter the world folder --help: No such file or directory"
  "tool: a folder after --|tool|check -- --help|2|^$|kingsgate-world: cannot enter the folder --help: No such file or directory"
  "game: an abbreviation before --|game|--adv -- nowhere|1|^$|kingsgate: cannot enter the world folder nowhere: No such file or directory"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name program arguments status stdout stderr <<<"$row"
  [[ $program == game ]] && binary=$GAME || binary=$TOOL
  read -ra words <<<"$arguments"
  got=0
  "$binary" "${words[@]}" </dev/null >out.txt 2>err.txt || got=$?
  ((got == status)) || fail "$name: status $got, not $status ($(cat err.txt))"
  grep -Eq -- "$stdout" <(head -n 1 out.txt; echo) || fail "$name: stdout '$(head -n 1 out.txt)'"
  [[ "$(head -n 1 err.txt)" == "$stderr" ]] || fail "$name: stderr '$(head -n 1 err.txt)'"
  # A line that cannot be read says where help is.
  if [[ $stderr == *option* || $stderr == *argument* ]]; then
    try="Try '$(basename "$binary") --help' for more information."
    [[ "$(sed -n 2p err.txt)" == "$try" ]] || fail "$name: no '$try'"
  fi
done
