#!/usr/bin/env bash
# Start-up time to the first visible window: the planner beside an empty Qt Widgets main window,
# both started the same way, one after the other, on one virtual X display. Prints the median of
# several runs of each and their ratio.
#
#   bench/startup-compare.sh [RUNS]       (build first: ./scripts/setup)
#
# A run counts from the fork to the moment X maps the window, when it becomes viewable; the
# window is then closed as a person closes it, so each start finds what a normal exit left. The
# timer (startup-timer.cpp) waits for that event instead of polling, so it neither takes
# processor time from the program nor adds a polling delay. The planner runs in a temporary
# data folder, so the first run also writes its template files, as on a new machine; the later
# runs find them.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
runs=${1:-7}
[ -x "$root/build/kelvo" ] || { echo "build first: ./scripts/setup"; exit 2; }

work=$(mktemp -d)
# The runtime folder (the single-instance lock and socket) is a tmpfs on a desktop, where writing
# the lock file costs no wait for the disk; /dev/shm stands in for it where there is one.
run=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
chmod 700 "$run"
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work" "$run"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "needs Xvfb (Debian package xvfb)"; exit 2; }
    # A display of our own, its number chosen by the server (-displayfd), so that runs started at
    # the same moment by others on this machine never share one; -noreset keeps it from
    # restarting (and refusing connections) each time the last program of a run ends.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    until [ -s "$work/display" ]; do
        kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
        sleep 0.05
    done
    export DISPLAY=":$(cat "$work/display")"
fi

# The baseline is an empty main window as Qt Designer makes one: a central widget, a menu bar and
# a status bar. Any window with a menu bar or a line of text sets up the fonts first (fontconfig
# reads its configuration: about 9 ms here); a bare QMainWindow draws no text and skips that, so
# it is timed too but only shown beside.
cat >"$work/empty.cpp" <<'CPP'
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Empty Qt window");
#ifndef BARE
    window.setCentralWidget(new QWidget);
    window.menuBar();
    window.statusBar();
#endif
    window.resize(974, 547);
    window.show();
    return app.exec();
}
CPP
# shellcheck disable=SC2046
g++ -O2 -fPIC -std=c++20 "$work/empty.cpp" -o "$work/empty" $(pkg-config --cflags --libs Qt6Widgets)
# shellcheck disable=SC2046
g++ -O2 -fPIC -std=c++20 -DBARE "$work/empty.cpp" -o "$work/bare" $(pkg-config --cflags --libs Qt6Widgets)
# shellcheck disable=SC2046
g++ -O2 -std=c++20 "$here/startup-timer.cpp" -o "$work/startup-timer" $(pkg-config --cflags --libs xcb)

# Milliseconds from start to the mapped window titled $1 of the command $2... A run that fails
# is tried again, twice at most: on a shared machine another X server may take the display's
# name for a moment.
time_to_window() {
    local attempt
    for attempt in 1 2 3; do
        XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$run" HOME="$work" "$work/startup-timer" "$@" && return 0
        sleep 0.2
    done
    return 1
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

empty=() bare=() planner=()
for ((i = 0; i < runs; ++i)); do
    empty+=("$(time_to_window "Empty Qt window" "$work/empty")")
    planner+=("$(time_to_window "Kelvo Standard 1.0" "$root/build/kelvo")")
    bare+=("$(time_to_window "Empty Qt window" "$work/bare")")
done
e=$(printf '%s\n' "${empty[@]}" | median)
b=$(printf '%s\n' "${bare[@]}" | median)
p=$(printf '%s\n' "${planner[@]}" | median)
echo "empty Qt Widgets main window: ${e} ms (runs: ${empty[*]})"
echo "Kelvo Standard:               ${p} ms (runs: ${planner[*]})"
echo "bare QMainWindow, no text:    ${b} ms (runs: ${bare[*]})"
awk -v p="$p" -v e="$e" -v b="$b" \
    'BEGIN {printf "ratio: %.2f (target 1.5 or less); to the bare window %.2f\n", p / e, p / b}'
