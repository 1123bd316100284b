#!/bin/sh
# The game's and the export's command lines: each case runs a program with its arguments
# and checks the exit status, how many lines it printed and what they say.
#   command_line.sh GAME EXPORT VERSION SOURCE_TREE
game=$1 export_tables=$2 version=$3 source=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'advert nofill 0\nuntil label . == BeginGame2 400\n' > title.play
mkdir empty
failed=0

# expect NAME STATUS LINES PATTERN COMMAND...: LINES is the count of lines printed on both
# streams ("-" for any), PATTERN an extended regular expression that one of them matches
# ("-" for none).
expect() {
  name=$1 status=$2 lines=$3 pattern=$4
  shift 4
  "$@" > out.txt 2>&1
  got=$?
  count=$(wc -l < out.txt)
  if [ "$got" -ne "$status" ] || { [ "$lines" != - ] && [ "$count" -ne "$lines" ]; } ||
     { [ "$pattern" != - ] && ! grep -Eq -- "$pattern" out.txt; }; then
    echo "FAILED $name: status $got (want $status), $count lines (want $lines), want /$pattern/:"
    sed 's/^/  | /' out.txt
    failed=1
  else
    echo "ok $name"
  fi
}

expect "--help prints the usage" 0 - "^Usage: game \[OPTION\]" "$game" --help
expect "-h prints the usage" 0 - "^Usage: game \[OPTION\]" "$game" -h
for option in --help --version --data --art --headless --script --trace --shots --frames \
              --standin; do
  expect "the usage lists $option" 0 - "^ +(-h, +)?$option( |$)" "$game" -h
done
expect "--version prints the version" 0 1 "^adventure $version$" "$game" --version
expect "an unknown option: its line and the usage's first" 2 2 "^Usage: game \[OPTION\]" \
  "$game" --no-such-option
expect "an option without its value" 2 2 "unknown or incomplete argument: --data" \
  "$game" --data
expect "--data of a folder without the game" 2 1 "holds no game data" \
  "$game" --data empty --headless --script title.play
expect "--data of the game's folder" 0 0 - "$game" --data "$source" --headless --script title.play
expect "--trace to a path that cannot be written" 2 1 "^--trace: cannot write " \
  "$game" --headless --script title.play --trace "$work/no/such/folder/x.trace"
expect "--trace to a folder" 2 1 "^--trace: cannot write " \
  "$game" --headless --script title.play --trace "$work"
expect "no display: one line, and how to play headless" 1 1 "no display.*--headless" \
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game"
expect "the export refuses a port past any number's range" 2 1 "port is not a number" \
  "$export_tables" --standin --server http://127.0.0.1:123456789012345678901 --game x
expect "the export refuses a server that is not http" 2 1 "only http:// and https://" \
  "$export_tables" --server ftp://127.0.0.1/
exit $failed
