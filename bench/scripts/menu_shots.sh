#!/bin/sh
# Retakes docs/' shots of the menus and prompts (pause menu, weapon menu, consent) under Xvfb.
#
#   bench/scripts/menu_shots.sh [OUT [NAME...]]
#
# Each bench/scripts/menu_shots/NAME.txt is a plain automation script that ends in `screenshot
# shot.png`, headed by lines that say how to run it:
#   # options: rubble options (the scene, the controls)
#   # size: W H          the window (default 1920 1080)
#   # store: KEY TYPE V  a stored value set before the start (any number of lines); the store
#                        starts fresh with the tutorial and the consent answered unless the script
#                        says `# store: fresh`
#   # out: png|jpg       the format docs/ keeps it in (default png)
#   # crop: X Y W H      a part of the window only (from the top left)
# The pictures land in OUT (default /tmp/rubble_menu_shots) as NAME.png; with CONVERT set to a
# converter taking `IN.png OUT.png|jpg [SCALE [X Y W H]]`, crops and JPEGs are made from them
# (NAME.jpg, or NAME.png cropped in place). RUBBLE points at the game (default build/rubble).
set -eu
set -f
here=$(cd "$(dirname "$0")" && pwd)
game=${RUBBLE:-build/rubble}
case $game in /*) ;; *) game=$(pwd)/$game ;; esac
out=${1:-/tmp/rubble_menu_shots}
[ $# -gt 0 ] && shift
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ $# -eq 0 ]; then
    set +f
    for f in "$here"/menu_shots/*.txt; do set -- "$@" "$(basename "$f" .txt)"; done
    set -f
fi

header() { sed -n "s/^# $1: *//p" "$2"; }

for name in "$@"; do
    body=$here/menu_shots/$name.txt
    [ -f "$body" ] || { echo "no shot script $body" >&2; exit 2; }
    options=$(header options "$body" | head -n 1)
    size=$(header size "$body" | head -n 1)
    [ -n "$size" ] || size="1920 1080"
    w=${size% *}
    h=${size#* }
    format=$(header out "$body" | head -n 1)
    crop=$(header crop "$body" | head -n 1)
    work=$(mktemp -d)
    if ! header store "$body" | grep -qx fresh; then
        "$game" store set Tut int 1 --store "$work/store.db" >/dev/null
        "$game" store set GDPL int 1 --store "$work/store.db" >/dev/null
    fi
    header store "$body" | grep -vx fresh | while read -r key type value; do
        "$game" store set "$key" "$type" "$value" --store "$work/store.db" >/dev/null
    done
    cp "$body" "$work/script.txt"
    # Word splitting of the options line is wanted here (globbing is off).
    # shellcheck disable=SC2086
    (cd "$work" && xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$game" $options --script script.txt \
        --store store.db --width "$w" --height "$h" > log.txt 2>&1) ||
        { echo "$name failed:" >&2; cat "$work/log.txt" >&2; exit 1; }
    mv "$work/shot.png" "$out/$name.png"
    rm -rf "$work"
    if [ -n "${CONVERT:-}" ]; then
        # shellcheck disable=SC2086
        if [ -n "$crop" ]; then
            "$CONVERT" "$out/$name.png" "$out/$name.crop.png" 1 $crop
            mv "$out/$name.crop.png" "$out/$name.png"
        fi
        if [ "$format" = jpg ]; then "$CONVERT" "$out/$name.png" "$out/$name.jpg" && rm "$out/$name.png"; fi
    fi
    if [ -f "$out/$name.jpg" ]; then echo "$out/$name.jpg"; else echo "$out/$name.png"; fi
done
