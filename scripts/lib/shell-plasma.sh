#!/usr/bin/env bash
# KDE Plasma 5.27 headless: kwin_x11 on Xvfb, or kwin_wayland on a virtual output (a copy of the
# binary without its file capability, which a container refuses), with plasmashell for the tray and
# the notifications. Runs as a user other than root.
#   shell-plasma.sh x11|wayland     (environment: root, build, work)
set -euo pipefail
session=$1
variant="plasma-$session"
. "$root/scripts/lib/shell-session.sh"

export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 XDG_SESSION_TYPE=$session
export QT_LOGGING_RULES="kwin_scripting.debug=true;js.debug=true"
unset DISPLAY WAYLAND_DISPLAY

start_x11() {
    exec {display_fd}<> <(:)
    Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    local number=""
    read -r -t 20 number <&"$display_fd" || true
    exec {display_fd}<&-
    [ -n "$number" ] || fault "Xvfb did not start" || return 1
    export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
    wait_for 20 eval 'xdpyinfo >/dev/null 2>&1' || fault "Xvfb did not answer" || return 1
    kwin_x11 >"$work/kwin.log" 2>&1 &
    pids+=($!)
}
start_wayland() {
    # The file capability makes exec fail with EPERM in a container; a copy drops it. KWin looks at
    # its own name, so the copy keeps it.
    mkdir -p "$work/bin"
    cp /usr/bin/kwin_wayland "$work/bin/kwin_wayland"
    KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
        "$work/bin/kwin_wayland" --virtual --width 1280 --height 800 --socket wayland-0 --no-lockscreen \
        >"$work/kwin.log" 2>&1 &
    pids+=($!)
    wait_for 30 test -S "$XDG_RUNTIME_DIR/wayland-0" || fault "kwin_wayland did not start: $(tail -3 "$work/kwin.log")" || return 1
    export WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=wayland
}

owner_of() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.GetNameOwner "$1" \
        2>/dev/null || true
}
host_registered() {
    gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
        -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher IsStatusNotifierHostRegistered \
        2>/dev/null | grep -q true
}
start_plasmashell() {
    plasmashell --no-respawn >>"$work/plasmashell.log" 2>&1 &
    plasmashell_pid=$!
    pids+=("$plasmashell_pid")
    wait_for 60 host_registered
}

shell_start() {
    if [ "$session" = x11 ]; then start_x11 || return 1; else start_wayland || return 1; fi
    # Services the bus starts on demand (kglobalaccel, kactivitymanagerd) need the display too.
    dbus-update-activation-environment DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_CURRENT_DESKTOP \
        KDE_FULL_SESSION KDE_SESSION_VERSION XDG_SESSION_TYPE 2>/dev/null
    start_plasmashell || fault "plasmashell registered no tray host: $(tail -3 "$work/plasmashell.log")" || return 1
    wait_for 30 eval '[ -n "$(owner_of org.freedesktop.Notifications)" ]' || fault "no notification server" || return 1
    has_tray=yes
    # On X11 with a tray the program's own popup window is the default.
    [ "$session" = wayland ] || popup_windows=yes
}

shell_windows() {
    if [ "$session" = x11 ]; then
        local id
        for id in $(timeout 5 xdotool search --onlyvisible --name '.' 2>/dev/null); do
            printf '%s\t%s\t%s\n' "$(xdotool getwindowpid "$id" 2>/dev/null)" \
                "$(xprop -id "$id" WM_CLASS 2>/dev/null | sed -n 's/.*", "\(.*\)"$/\1/p')" "$(xdotool getwindowname "$id")"
        done
    else
        kwin_windows
    fi
}
# KWin's own list of windows, through a script it runs; what it prints lands in its log.
kwin_windows() {
    local script="$work/windows.js" marker
    marker="windows-$(now_ms)"
    cat >"$script" <<JS
for (const c of workspace.clientList())
    print("$marker\t" + c.pid + "\t" + (c.desktopFileName || c.resourceClass) + "\t" + c.caption);
JS
    local id
    id=$(gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.loadScript "$script" "$marker" \
        | tr -dc '0-9')
    # KWin 5 puts the script at /ID, KWin 6 at /Scripting/ScriptID.
    gdbus call --session -d org.kde.KWin -o "/$id" -m org.kde.kwin.Script.run >/dev/null 2>&1 \
        || gdbus call --session -d org.kde.KWin -o "/Scripting/Script$id" -m org.kde.kwin.Script.run >/dev/null
    sleep 0.3
    gdbus call --session -d org.kde.KWin -o /Scripting -m org.kde.kwin.Scripting.unloadScript "$marker" >/dev/null
    grep -a "$marker" "$work/kwin.log" | sed "s/.*$marker\t//" | tr -d '"'
}
# Kept above, and the highest of the program's windows in the stacking order.
shell_window_on_top() {
    local id top state
    id=$(timeout 5 xdotool search --onlyvisible --pid "$orvane_pid" --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] || { echo "no such window" >&2; return 1; }
    # An override-redirect window is above every managed one.
    timeout 5 xwininfo -id "$id" | grep -q 'Override Redirect State: yes' && return 0
    state=$(xprop -id "$id" _NET_WM_STATE)
    [[ "$state" == *_NET_WM_STATE_ABOVE* ]] || { echo "not kept above ($state)" >&2; return 1; }
    top=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x' | while read -r w; do
        [ "$(xdotool getwindowpid "$((w))" 2>/dev/null)" = "$orvane_pid" ] && echo "$((w))"
    done | tail -1)
    [ "$top" = "$id" ] || { echo "below the program's window \"$(xdotool getwindowname "$top")\"" >&2; return 1; }
}
shell_window_focused() {
    local id
    id=$(timeout 5 xdotool search --onlyvisible --pid "$orvane_pid" --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ]
}
shell_shot() {
    if [ "$session" = x11 ]; then
        import -window root "$work/shots/$variant-$1.png"
    else
        $python "$lib/kwin-shot.py" "$work/shots/$variant-$1.png"
    fi
}
# Plasma's popup for the notification: a plasmashell window at the bottom-right; a click on its body.
shell_click_notification() {
    if [ "$session" = x11 ]; then
        local id X Y WIDTH HEIGHT SCREEN
        id=$(timeout 5 xdotool search --onlyvisible --class plasmashell 2>/dev/null | while read -r w; do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            [ "$X" -gt 640 ] && [ "$Y" -gt 400 ] && [ "$WIDTH" -lt 640 ] && echo "$w"
        done | tail -1)
        [ -n "$id" ] || return 1
        eval "$(xdotool getwindowgeometry --shell "$id")"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    else
        cannot "no pointer for clients under kwin_wayland here (fake input needs its own Wayland client)"
    fi
}
# Plasma's tray shows the item's dbusmenu and sends the clicked entry back to the item.
shell_menu_entry() {
    $python "$lib/sni.py" menu >"$work/menu.txt" || return 1
    $python "$lib/sni.py" click "$1"
}
shell_host_off() {
    kill -TERM "$plasmashell_pid"
    wait_for 10 eval '! kill -0 "$plasmashell_pid" 2>/dev/null' || kill -KILL "$plasmashell_pid"
    wait "$plasmashell_pid" 2>/dev/null || true
    # Plasma's watcher lives in kded and still counts plasmashell's host after it ended: a run
    # without a host cannot be staged by ending the panel.
    wait_for 15 eval '! host_registered' \
        || cannot "after plasmashell ended, Plasma's watcher (kded) still reports a tray host"
}
shell_host_on() { start_plasmashell; }

run_shell_checks
