#!/usr/bin/env bash
# GNOME Shell 43 headless on Wayland (no Xwayland), stock (no tray: the viewer is the program's
# window) or with the AppIndicator extension (a StatusNotifierItem tray). A test-only extension
# opens the shell's Eval and Screenshot to this script.
#   shell-gnome.sh stock|appindicator     (environment: root, build, work)
set -euo pipefail
flavour=$1
variant="gnome"
[ "$flavour" = stock ] || variant="gnome-$flavour"
. "$root/scripts/lib/shell-session.sh"

export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORM=wayland
unset DISPLAY WAYLAND_DISPLAY
hooks=orvane-test-hooks@brantel.com
indicator=ubuntu-appindicators@ubuntu.com
eval_js() { $python "$lib/gnome-eval.py" "$1"; }

# gnome-shell dies without a system bus: a private, empty one.
start_system_bus() {
    cat >"$work/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/> <allow own="*"/> <allow send_type="method_call"/> <allow send_type="signal"/>
    <allow send_type="method_return"/> <allow send_type="error"/> <allow receive_type="*"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$work/system-bus.conf" --nofork >"$work/system-bus.log" 2>&1 &
    pids+=($!)
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus"
    wait_for 10 test -S "$work/system-bus"
}

extensions() {
    if [ "$1" = on ]; then echo "['$hooks', '$indicator']"; else echo "['$hooks']"; fi
}

shell_start() {
    start_system_bus || fault "no system bus" || return 1
    mkdir -p "$XDG_DATA_HOME/gnome-shell/extensions/$hooks"
    cat >"$XDG_DATA_HOME/gnome-shell/extensions/$hooks/metadata.json" <<CONF
{"uuid": "$hooks", "name": "Orvane test hooks", "description": "Eval and screenshots for tests", "shell-version": ["43"]}
CONF
    cat >"$XDG_DATA_HOME/gnome-shell/extensions/$hooks/extension.js" <<'CONF'
function init() {}
function enable() { global.context.unsafe_mode = true; }
function disable() { global.context.unsafe_mode = false; }
CONF
    local tray=off
    [ "$flavour" = stock ] || tray=on
    gsettings set org.gnome.shell disable-user-extensions false
    gsettings set org.gnome.shell enabled-extensions "$(extensions $tray)"
    gsettings set org.gnome.shell welcome-dialog-last-shown-version '999'
    gsettings set org.gnome.desktop.interface enable-animations false
    gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x800 >"$work/gnome-shell.log" 2>&1 &
    shell_pid=$!
    pids+=("$shell_pid")
    wait_for 60 eval 'eval_js "Main.layoutManager._startingUp" 2>/dev/null | grep -qx false' \
        || fault "gnome-shell did not come up: $(tail -3 "$work/gnome-shell.log")" || return 1
    export WAYLAND_DISPLAY=wayland-0
    # The shell's own notices ("Logged in as a privileged user", ...) go, and the overview it starts
    # in, before the program starts.
    eval_js 'Main.messageTray.getSources().forEach(s => s.destroy()); Main.overview.hide(); true' >/dev/null
    wait_for 20 eval 'server_name | grep -q gnome-shell' || fault "GNOME's notification server did not answer" || return 1
    has_tray=no
    if [ "$flavour" != stock ]; then
        wait_for 20 eval '[ -n "$(watcher_owner)" ]' || fault "the AppIndicator extension registered no watcher" || return 1
        has_tray=yes
    else
        late_host=no
    fi
}
server_name() {
    gdbus call --session -d org.freedesktop.Notifications -o /org/freedesktop/Notifications \
        -m org.freedesktop.Notifications.GetServerInformation 2>/dev/null || true
}
watcher_owner() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.GetNameOwner \
        org.kde.StatusNotifierWatcher 2>/dev/null || true
}

# The app id is what GNOME's window tracker matched: the desktop entry's name, or "window:N".
shell_windows() {
    eval_js 'const Shell = imports.gi.Shell; const t = Shell.WindowTracker.get_default();
JSON.stringify(global.get_window_actors().map(a => a.meta_window).map(w => {
  const app = t.get_window_app(w); return [w.get_pid(), app ? app.get_id().replace(/\.desktop$/, "") : "", w.get_title() || ""]; }))' 2>/dev/null \
        | $python -c 'import json, sys
for pid, app, title in json.loads(json.loads(sys.stdin.read())): print("%s\t%s\t%s" % (pid, app, title))'
}
shell_shot() {
    gdbus call --session -d org.gnome.Shell.Screenshot -o /org/gnome/Shell/Screenshot \
        -m org.gnome.Shell.Screenshot.Screenshot false false "$work/shots/$variant-$1.png" >/dev/null
}
# The banner's body click: the notification's activate(), which sends the "default" action.
shell_click_notification() {
    eval_js "const n = Main.messageTray.getSources().flatMap(s => s.notifications)
  .find(n => n.bannerBodyText && n.bannerBodyText.includes('Scan One'));
if (!n) throw new Error('not in the message list'); n.activate(); true" >/dev/null
}
# The extension shows the item's dbusmenu and sends the clicked entry back to the item.
shell_menu_entry() {
    $python "$lib/sni.py" menu >"$work/menu.txt" || return 1
    $python "$lib/sni.py" click "$1"
}
shell_host_off() {
    gsettings set org.gnome.shell enabled-extensions "$(extensions off)"
    wait_for 15 eval '[ -z "$(watcher_owner)" ]'
}
shell_host_on() {
    gsettings set org.gnome.shell enabled-extensions "$(extensions on)"
    wait_for 15 eval '[ -n "$(watcher_owner)" ]'
}

# What the shell keeps in its message list for a document: title, body and the buttons' labels.
check_message_list() {
    local listed
    listed=$(eval_js 'JSON.stringify(Main.messageTray.getSources().flatMap(s => s.notifications)
  .map(n => [n.title, n.bannerBodyText, (n.actions || []).map(a => a.label)]))') || fault "no message list" || return 1
    [[ "$listed" == *"Scan One"* ]] || fault "the document's notification is not in the message list: $listed" || return 1
    [[ "$listed" != *"&"* ]] || fault "the message list shows '&' in a label: $listed"
}
extra_checks() { check "message list" check_message_list; }

run_shell_checks
