#!/bin/sh
# The install: into a temporary prefix, then moved elsewhere whole, the installed game plays
# a short script headless from another folder, reading the data installed beside it (with
# that data gone it finds none, so it never read the source tree's); the desktop entry and
# its icon are in their places.
#   install.sh BUILD_FOLDER VERSION
set -u
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}
cmake --install "$build" --prefix "$work/usr" > "$work/install.log" || fail "cmake --install"
mv "$work/usr" "$work/moved"
prefix=$work/moved
for file in bin/adventure bin/adventure-export-tables share/applications/adventure.desktop \
            share/icons/hicolor/256x256/apps/adventure.png share/adventure/art/main_timeline.json \
            share/adventure/app/config.json share/adventure/app/tables/terrain_maps.txt \
            share/adventure/rooms/start/cuarto_dormitorio.json \
            share/adventure/rooms/blockworld/crafting_tables.txt; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -e "$prefix/share/adventure/art/fixtures" ] && fail "the stand-in fixtures are installed"
grep -q '^Exec=adventure$' "$prefix/share/applications/adventure.desktop" ||
  fail "the desktop entry does not start the game"

mkdir "$work/elsewhere"
cd "$work/elsewhere" || exit 1
printf 'advert nofill 0\nuntil label . == BeginGame2 400\nexpect label mcPresentation == Intro\n' \
  > title.play
"$prefix/bin/adventure" --headless --script title.play || fail "the installed game did not play"
[ "$("$prefix/bin/adventure" --version)" = "adventure $version" ] || fail "--version"

rm "$prefix/share/adventure/art/main_timeline.json"
"$prefix/bin/adventure" --headless --script title.play > out.txt 2>&1
status=$?
[ "$status" -eq 1 ] && grep -q "data was not found" out.txt ||
  fail "without its data the installed game said (status $status): $(cat out.txt)"
echo "installed, moved and played"
