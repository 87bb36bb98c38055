# The checks every real shell gets, run inside that shell's own session bus. Source it from a shell's
# script, which first defines these hooks and then calls run_shell_checks:
#   shell_start                 bring the shell and its notification server up (sets has_tray)
#   shell_windows               every top-level window: "pid<TAB>app id<TAB>title", one a line
#   shell_shot NAME             a picture of the whole screen to $work/shots/NAME.png
#   shell_click_notification ID click the notification's body, as a user does
#   shell_menu_entry LABEL      open the tray menu and choose LABEL, as a user does
#   shell_host_off, shell_host_on   take the tray host away / bring it back during the run
#   shell_window_on_top TITLE   (only where popup_windows=yes) the window is above the others
#   shell_window_focused TITLE  (only where popup_windows=yes) the window has the keyboard focus
# Needs $root, $build, $work, $variant. Results go to $work/results, figures to $work/figures.

app_id=com.brantel.Orvane
python=/usr/bin/python3
lib="$root/scripts/lib"
orvane="$build/src/orvane"
devsim="$build/tools/devsim/orvane-devsim"
. "$lib/virtual-desktop.sh" # wait_for
mkdir -p "$work/shots"
pids=()
cleanup_session() {
    set +e
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -TERM "${pids[i]}" 2>/dev/null; done
    wait 2>/dev/null
}
trap cleanup_session EXIT

now_ms() { date +%s%3N; }
note() { echo "$variant: $*"; }
fault() {
    echo "$*" >>"$work/fault"
    return 1
}
# A check this script cannot do in this shell: reported as skipped with the reason, not as passed.
cannot() {
    echo "$*" >"$work/cannot"
    return 1
}
figure() { printf '%s\t%s\n' "$1" "$2" >>"$work/figures"; }
# Runs one check in this shell (the checks keep state such as orvane_pid) and records its result.
check() {
    local name=$1 t0 status=pass
    shift
    : >"$work/fault"
    : >"$work/cannot"
    t0=$(now_ms)
    note "check: $name"
    # A check fails when it stops early or when it found any fault on its way.
    "$@" || status=FAIL
    [ ! -s "$work/fault" ] || status=FAIL
    if [ -s "$work/cannot" ] && [ ! -s "$work/fault" ]; then
        status=skipped
        cp "$work/cannot" "$work/fault"
    fi
    [ "$status" != FAIL ] || [ -s "$work/fault" ] || echo "failed" >"$work/fault"
    printf '%s\t%s\t%s\t%s\n' "$name" "$(($(now_ms) - t0))" "$status" "$(tr '\n' ' ' <"$work/fault")" >>"$work/results"
    [ "$status" != FAIL ] || { shell_shot "failed-$name" || true; }
}

# --- the device, one account, the bus monitor
start_device() {
    "$devsim" --demo --exit-with-parent --http-port=0 --https-port=0 --control-port=0 \
        --ports-file="$work/ports.json" >"$work/devsim.log" 2>&1 &
    pids+=($!)
    wait_for 20 test -s "$work/ports.json" || fault "the simulator did not start" || return 1
    read -r address http control < <($python -c 'import json,sys; p=json.load(open(sys.argv[1]))
print(p["address"], p["http"], p["control"])' "$work/ports.json")
    "$orvane" --install --headless --host "$address" --http "$http" --uname Demo --uid demo --upass demo \
        >"$work/install.log" 2>&1 || fault "install: $(cat "$work/install.log")" || return 1
    local port
    port=$($python -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    store="$XDG_DATA_HOME/Brantel/Orvane"
    sed -i "s/^PORT = .*/PORT = $port/" "$store/config.dat"
    set_erase_time 0
}
# The desktop entry, there before the session as a package puts it; shells match windows to it.
install_desktop_entry() {
    mkdir -p "$XDG_DATA_HOME/applications"
    sed "s|^Exec=.*|Exec=$orvane|" "$root/data/desktop/$app_id.desktop" >"$XDG_DATA_HOME/applications/$app_id.desktop"
}
set_erase_time() { sed -i "s|<EraseTime>[0-9]*</EraseTime>|<EraseTime>$1</EraseTime>|" "$store/data.dat"; }
add_document() {
    "$devsim" ctl "$control" add-document \
        "{\"account\":\"demo\",\"title\":\"$1\",\"contentType\":\"application/pdf\"}" >/dev/null
}
start_monitor() {
    $python "$lib/notify-monitor.py" "$work/notify.jsonl" 2>"$work/monitor.log" &
    pids+=($!)
    wait_for 10 test -e "$work/notify.jsonl.ready" || fault "the bus monitor did not start"
}
notification_of() { $python "$lib/notify-check.py" "$work/notify.jsonl" find "$1" 2>/dev/null; }
has_notification_of() { notification_of "$1" >/dev/null; }

# --- the program
start_orvane() {
    "$orvane" --verbose 2>>"$work/orvane.err" &
    orvane_pid=$!
    orvane_started=$(now_ms)
    pids+=("$orvane_pid")
}
stop_orvane() {
    kill -TERM "$orvane_pid" 2>/dev/null || true
    wait "$orvane_pid" 2>/dev/null || true
}
orvane_running() { kill -0 "$orvane_pid" 2>/dev/null; }
has_icon() { [ -n "$($python "$lib/sni.py" items)" ]; }
no_icon() { ! has_icon; }
# The program's windows (of this run) whose title matches a pattern: "app id<TAB>title".
windows_titled() { shell_windows | awk -F'\t' -v pid="$orvane_pid" -v re="$1" '$1 == pid && $3 ~ re {print $2 "\t" $3}'; }
has_window_titled() { [ -n "$(windows_titled "$1")" ]; }
no_window_titled() { ! has_window_titled "$1"; }
window_app_id_is() {
    local found
    found=$(windows_titled "$1" | awk -F'\t' 'NR == 1 {print $1}')
    [ "$found" = "$app_id" ] || fault "the window \"$1\" has app id \"$found\", not $app_id (not matched to $app_id.desktop)"
}

# The desktop adds the program's name to a window's title.
named=" (—|-) Orvane"
viewer_title="^Event Log($named)?$"
details_title="^Event($named)?$"
settings_title="^(Monitored Users|Settings)($named)?$"

# --- the checks
check_start() {
    start_orvane
    if [ "$has_tray" = yes ]; then
        wait_for 30 has_icon || fault "no icon registered with the StatusNotifierWatcher" || return 1
        figure "start to icon (ms)" $(($(now_ms) - orvane_started))
    else
        wait_for 30 has_window_titled "$viewer_title" || fault "no viewer window without a tray" || return 1
        figure "start to viewer window (ms)" $(($(now_ms) - orvane_started))
    fi
    shell_shot start
}

check_app_id() {
    if [ "$has_tray" = yes ]; then
        # A second start brings the viewer forward.
        "$orvane" 2>/dev/null && true
        wait_for 20 has_window_titled "$viewer_title" || fault "a second start did not bring the viewer" || return 1
    fi
    sleep 0.3
    shell_shot viewer
    window_app_id_is "$viewer_title"
}

# X11 with a tray: the designed popup window, on top of the program's other windows. The checks
# after it use the shell's notifications, as a user who chose them would.
popup_title="^Orvane$"
check_popup_window() {
    local t0
    t0=$(now_ms)
    add_document "Popup One"
    wait_for 30 has_window_titled "$popup_title" || fault "no popup window for a new document" || return 1
    figure "document to popup window (ms)" $(($(now_ms) - t0))
    sleep 0.5
    shell_shot popup
    shell_window_on_top "$popup_title" 2>"$work/top.err" || fault "the popup window is not on top: $(cat "$work/top.err")"
    ! shell_window_focused "$popup_title" || fault "the popup window took the keyboard focus"
    stop_orvane
    export ORVANE_NOTIFICATIONS=1
    start_orvane
    wait_for 30 has_icon || fault "no icon after a restart with notifications chosen" || return 1
}

check_notification() {
    local t0 id
    t0=$(now_ms)
    add_document "Scan One"
    wait_for 30 has_notification_of "Scan One" || fault "no notification for a new document" || return 1
    figure "document to notification (ms)" $(($(now_ms) - t0))
    sleep 0.5
    shell_shot notification
    local faults
    faults=$($python "$lib/notify-check.py" "$work/notify.jsonl" judge "Scan One" "$app_id")
    [ -z "$faults" ] || fault "$faults"
}

check_click_opens_details() {
    local id
    id=$(notification_of "Scan One" | awk '{print $1}')
    [ -n "$id" ] || fault "no notification to click" || return 1
    shell_click_notification "$id" || { [ -s "$work/cannot" ] && return 1; } || fault "the click on the notification did not go through" || return 1
    wait_for 15 has_window_titled "$details_title" || fault "clicking the notification did not open the details" || return 1
    sleep 0.3
    shell_shot details
}

# Three documents at once, with an erase time: handed to the server about 1 s apart (not each after
# the previous one's erase time), each with the erase time as its expiry, and none closed by the
# program, so they stay in the shell's message list.
queue_erase_time=4000
check_queue() {
    stop_orvane
    set_erase_time $queue_erase_time
    start_orvane
    [ "$has_tray" = no ] || wait_for 30 has_icon || fault "no icon after a restart" || return 1
    [ "$has_tray" = yes ] || wait_for 30 has_window_titled "$viewer_title" || fault "no viewer after a restart" || return 1
    sleep 1
    add_document "Queue A"
    add_document "Queue B"
    add_document "Queue C"
    wait_for 40 has_notification_of "Queue C" || fault "the third of three documents was never announced" || return 1
    local a c
    read -r _ a queue_sender < <(notification_of "Queue A")
    read -r _ c _ < <(notification_of "Queue C")
    figure "three documents: first to third notification (ms)" $((c - a))
    [ $((c - a)) -lt 5000 ] || fault "three documents took $((c - a)) ms to be announced: each waited for the previous one's erase time"
}
check_expiry() {
    [ -n "${queue_sender:-}" ] || fault "no queued notifications to look at" || return 1
    local expiries
    expiries=$($python "$lib/notify-check.py" "$work/notify.jsonl" expiries Queue)
    [ "$expiries" = "$queue_erase_time" ] \
        || fault "expire_timeout $expiries, not the erase time $queue_erase_time (the server must own the expiry)"
    # Past the erase time, a program that closes its notifications itself has done so.
    sleep $((queue_erase_time / 1000 + 1))
    local closed
    closed=$($python "$lib/notify-check.py" "$work/notify.jsonl" closed-by "$queue_sender")
    [ -z "$closed" ] || fault "the program closed its own notifications $closed (they must stay in the message list)"
    set_erase_time 0
}

check_menu_settings() {
    shell_menu_entry Settings 2>"$work/menu.err" || fault "the tray menu did not give Settings: $(cat "$work/menu.err")" || return 1
    wait_for 15 has_window_titled "$settings_title" || fault "the tray menu's Settings opened no window" || return 1
    sleep 0.3
    shell_shot settings
}

check_menu_exit() {
    shell_menu_entry Exit 2>"$work/menu.err" || fault "the tray menu did not give Exit: $(cat "$work/menu.err")" || return 1
    wait_for 15 eval '! orvane_running' || fault "the tray menu's Exit did not end the program" || return 1
    local code=0
    wait "$orvane_pid" || code=$?
    [ "$code" -eq 0 ] || fault "the program exited $code after Exit"
}

# A tray host that comes after the start gets the icon; the viewer comes back when it goes.
check_late_host() {
    stop_orvane
    shell_host_off 2>"$work/host.err" || { [ -s "$work/cannot" ] && return 1; } || fault "could not take the tray host away: $(cat "$work/host.err")" || return 1
    wait_for 15 no_icon || fault "an icon stayed after the host went away" || return 1
    start_orvane
    wait_for 30 has_window_titled "$viewer_title" || fault "no viewer window without a tray host" || return 1
    shell_host_on || fault "could not bring the tray host" || return 1
    wait_for 20 has_icon || fault "the program ignored a tray host that came after its start (no icon)" || return 1
    shell_shot late-host
    shell_host_off || return 1
    wait_for 15 has_window_titled "$viewer_title" || fault "the viewer did not come back when the tray host went away"
}

run_shell_checks() {
    : >"$work/results"
    : >"$work/figures"
    local t0
    install_desktop_entry
    t0=$(now_ms)
    check "shell up" shell_start || true
    figure "shell up (ms)" $(($(now_ms) - t0))
    if grep -q FAIL "$work/results"; then return 0; fi
    check "device" eval 'start_device && start_monitor'
    grep -q FAIL "$work/results" && return 0
    check "icon or viewer" check_start
    check "window matched to the desktop entry" check_app_id
    [ "${popup_windows:-no}" = no ] || check "popup window on top" check_popup_window
    check "notification" check_notification
    ! declare -F extra_checks >/dev/null || extra_checks
    check "click opens details" check_click_opens_details
    check "queue: 1 s apart" check_queue
    check "expiry is the server's" check_expiry
    if [ "$has_tray" = yes ]; then
        check "tray menu Settings" check_menu_settings
        check "tray menu Exit" check_menu_exit
    fi
    [ "${late_host:-yes}" = no ] || check "late tray host" check_late_host
    stop_orvane
    grep -v '^orvane: ' "$work/orvane.err" >"$work/orvane-unexpected.err" || true
}
