#!/usr/bin/env bash
# Start-up time to the first visible window: the planner beside an empty Qt Widgets main window,
# both started the same way, one after the other, on one virtual X display. Prints the median of
# several runs of each and their ratio.
#
#   bench/startup-compare.sh [RUNS]       (build first: ./scripts/setup)
#
# A run counts from the fork to the moment X reports the window as viewable (polled every few
# milliseconds with xwininfo). The planner runs in a temporary data folder, so the first run
# also writes its template files, as on a new machine; the later runs find them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-7}
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
command -v xwininfo >/dev/null || { echo "needs xwininfo (Debian package x11-utils)"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
cat >"$work/empty.cpp" <<'CPP'
#include <QApplication>
#include <QMainWindow>
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Empty Qt window");
    window.resize(974, 547);
    window.show();
    return app.exec();
}
CPP
# shellcheck disable=SC2046
g++ -O2 -fPIC -std=c++20 "$work/empty.cpp" -o "$work/empty" $(pkg-config --cflags --libs Qt6Widgets)

# Milliseconds from start to a viewable window titled $1 for the command $2...
time_to_window() {
    local title=$1; shift
    local start now
    start=$(date +%s%N)
    XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" HOME="$work" "$@" >/dev/null 2>&1 &
    local pid=$!
    until xwininfo -name "$title" 2>/dev/null | grep -q IsViewable; do
        kill -0 "$pid" 2>/dev/null || { echo "exited early: $*" >&2; return 1; }
    done
    now=$(date +%s%N)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo $(( (now - start) / 1000000 ))
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

empty=() planner=()
for ((i = 0; i < runs; ++i)); do
    empty+=("$(time_to_window "Empty Qt window" "$work/empty")")
    planner+=("$(time_to_window "Kelvo Standard 1.0" "$root/build/kelvo")")
done
e=$(printf '%s\n' "${empty[@]}" | median)
p=$(printf '%s\n' "${planner[@]}" | median)
echo "empty Qt Widgets window: ${e} ms (runs: ${empty[*]})"
echo "Kelvo Standard:          ${p} ms (runs: ${planner[*]})"
awk -v p="$p" -v e="$e" 'BEGIN {printf "ratio: %.2f (target 1.5 or less)\n", p / e}'
