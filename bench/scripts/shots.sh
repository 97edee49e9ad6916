#!/bin/sh
# Retakes the screenshot set of docs/ (shots_<what>_q0 and _q5) at 1920 x 1080 under Xvfb.
#
#   bench/scripts/shots.sh [OUT [WHAT...]]
#
# Each bench/scripts/shots/<what>.txt is a plain automation script that ends in `screenshot
# shot.png`; its `# options:` line gives the rubble options it needs (the scene, the controls).
# It runs twice, in a fresh store (tutorial and consent answered), first at quality 0, then at 5:
# a few lines ahead of it pick the level. The pictures land in OUT (default /tmp/rubble_shots) as
# shots_<what>_q0.png and shots_<what>_q5.png; with TOJPG set to a converter taking `IN.png
# OUT.jpg`, JPEGs beside them too (docs/ keeps 3D views as JPEG). RUBBLE points at the game
# (default build/rubble).
set -eu
set -f
here=$(cd "$(dirname "$0")" && pwd)
game=${RUBBLE:-build/rubble}
case $game in /*) ;; *) game=$(pwd)/$game ;; esac
out=${1:-/tmp/rubble_shots}
[ $# -gt 0 ] && shift
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ $# -eq 0 ]; then
    set +f
    for f in "$here"/shots/*.txt; do set -- "$@" "$(basename "$f" .txt)"; done
    set -f
fi

for what in "$@"; do
    body=$here/shots/$what.txt
    [ -f "$body" ] || { echo "no shot script $body" >&2; exit 2; }
    options=$(sed -n 's/^# options://p' "$body" | head -n 1)
    for q in 0 5; do
        work=$(mktemp -d)
        "$game" store set Tut int 1 --store "$work/store.db" >/dev/null
        "$game" store set GDPL int 1 --store "$work/store.db" >/dev/null
        {
            echo "spawn Quality - 0 0 0"
            echo "add /Quality GraphicsQuality"
            echo "call /Quality GraphicsQuality.set_level $q"
            cat "$body"
        } > "$work/script.txt"
        # Word splitting of the options line is wanted here (globbing is off).
        # shellcheck disable=SC2086
        (cd "$work" && xvfb-run -a -s "-screen 0 1920x1080x24" "$game" $options --script script.txt \
            --store store.db --width 1920 --height 1080 > log.txt 2>&1) ||
            { echo "$what at quality $q failed:" >&2; cat "$work/log.txt" >&2; exit 1; }
        mv "$work/shot.png" "$out/shots_${what}_q$q.png"
        if [ -n "${TOJPG:-}" ]; then "$TOJPG" "$out/shots_${what}_q$q.png" "$out/shots_${what}_q$q.jpg"; fi
        rm -rf "$work"
        echo "$out/shots_${what}_q$q.png"
    done
done
