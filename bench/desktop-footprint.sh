#!/usr/bin/env bash
# The desktop program next to its floor, a bare Qt tray program (bench/floor/tray_floor.cpp), in
# one run under Xvfb + openbox + trayer: RUNS interleaved starts of each, timed from exec until the
# tray icon has docked (median), then both started and left idle for IDLE seconds, their resident
# memory and PSS (/proc/PID/smaps_rollup). Orvane monitors one entry on the device
# simulator. Prints both side by side with the ratios (Orvane / floor).
#
#   bench/desktop-footprint.sh [--detail] [RUNS] [IDLE]     (10 starts, 20 s by default)
# Goals: resident <= 1.25x the floor, PSS <= 13 MB, start <= 1.1x the floor.
# --detail also prints where the resident pages of each are: the mappings grouped by file, the
# threads and their stacks.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
detail=""
if [ "${1:-}" = "--detail" ]; then
    detail=1
    shift
fi
runs="${1:-10}"
idle="${2:-20}"
dir="$root/build/desktop"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/orvane-ccache}
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BUILD_TESTS=OFF \
    -DORVANE_BUILD_BENCH=ON -DORVANE_BUILD_UI=ON >/dev/null
cmake --build "$dir" -j "${ORVANE_JOBS:-2}" --target orvane orvane-devsim orvane-tray-floor >/dev/null
orvane="$dir/src/orvane"
floor="$dir/bench/orvane-tray-floor"
devsim="$dir/tools/devsim/orvane-devsim"

work="$(mktemp -d "${TMPDIR:-/tmp}/orvane-desktop-footprint.XXXXXX")"
mkdir -p "$work/data" "$work/runtime" "$work/tmp"
chmod 700 "$work/runtime"
export XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER
pids=()
running=""
finish() {
    set +e
    [ -z "$running" ] || kill -TERM "$running" 2>/dev/null
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
. "$root/scripts/lib/virtual-desktop.sh"
. "$root/scripts/lib/resident-by-mapping.sh"
start_display
start_tray

"$devsim" --demo --exit-with-parent --http-port=0 --https-port=0 --control-port=0 \
    --ports-file="$work/ports.json" >/dev/null 2>&1 &
pids+=($!)
wait_for 20 test -s "$work/ports.json"
read -r address http < <(python3 -c 'import json,sys; p=json.load(open(sys.argv[1])); print(p["address"], p["http"])' \
    "$work/ports.json")
"$orvane" --install --headless --host "$address" --http "$http" --uname Demo --uid demo --upass demo
port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sed -i "s/^PORT = .*/PORT = $port/" "$XDG_DATA_HOME/Brantel/Orvane/config.dat"

# A 22x22 child of trayer's panel whose window class is the program's name.
docked() { window_tree | awk -v name="(\"$1\"" 'index($0, name) && /22x22\+/ {found = 1} END {exit !found}'; }
gone() { ! docked "$1"; }
program_of() { if [ "$1" = orvane ]; then echo "$orvane"; else echo "$floor"; fi; }

# Starts a program and waits for its icon; sets running and started_ms.
start() {
    local start end
    start=$(date +%s%N)
    "$(program_of "$1")" 2>>"$work/$1.err" &
    running=$!
    # As fast as xwininfo answers: the figure is a few hundred milliseconds.
    until docked "$(basename "$(program_of "$1")")"; do :; done
    end=$(date +%s%N)
    started_ms=$(((end - start) / 1000000))
}
stop() {
    kill -TERM "$running"
    wait "$running" || true
    running=""
    wait_for 10 gone "$(basename "$(program_of "$1")")"
}

for run in $(seq "$runs"); do
    for name in floor orvane; do
        start "$name"
        echo "$started_ms" >>"$work/$name.starts"
        echo "start $run, $name: $started_ms ms" >&2
        stop "$name"
    done
done

# Where the resident pages are, by file (anonymous mappings by their kind), and the threads.
details() {
    echo "--- $1:"
    resident_by_mapping "$2"
    echo "--- $1: $(ls "/proc/$2/task" | wc -l) threads: $(cat /proc/"$2"/task/*/comm | tr '\n' ' ')"
}
# Both alive at once, as on a desktop where other Qt programs run: PSS charges each shared page to
# the processes that map it, so the Qt libraries count half to each.
declare -A pid_of
for name in floor orvane; do
    start "$name"
    pid_of[$name]=$running
    pids+=("$running")
    running=""
done
sleep "$idle"
for name in floor orvane; do
    pid=${pid_of[$name]}
    awk '/^VmRSS/ {print $2}' "/proc/$pid/status" >"$work/$name.rss"
    awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" >"$work/$name.pss"
    awk '/^(Pss_Anon|Pss_File):/ {printf "%s ", $2}' "/proc/$pid/smaps_rollup" >"$work/$name.split"
    ls "/proc/$pid/task" | wc -l >"$work/$name.threads"
    [ -z "$detail" ] || details "$name" "$pid" >&2
done
for name in floor orvane; do
    running=${pid_of[$name]}
    stop "$name"
done

python3 - "$work" "$runs" "$idle" <<'PY'
import statistics, sys
work, runs, idle = sys.argv[1], sys.argv[2], sys.argv[3]
def read(name, what):
    return [float(x) for x in open(f"{work}/{name}.{what}").read().split()]
rows = [
    (f"start to docked icon, median of {runs}", "ms", lambda n: statistics.median(read(n, "starts")), "<= 1.1x"),
    (f"resident after {idle} s idle", "MB", lambda n: read(n, "rss")[0] / 1024, "<= 1.25x"),
    ("  PSS", "MB", lambda n: read(n, "pss")[0] / 1024, "<= 13 MB"),
    ("  PSS anonymous", "MB", lambda n: read(n, "split")[0] / 1024, ""),
    ("  PSS file pages", "MB", lambda n: read(n, "split")[1] / 1024, ""),
    ("threads", "", lambda n: read(n, "threads")[0], ""),
]
print(f"{'desktop (Xvfb + trayer)':<40} {'floor':>9} {'Orvane':>9} {'ratio':>7}  goal")
for name, unit, figure, goal in rows:
    floor, ours = figure("floor"), figure("orvane")
    print(f"{name:<40} {floor:9.1f} {ours:9.1f} {ours / floor:6.2f}x  {unit:<3} {goal}")
PY
