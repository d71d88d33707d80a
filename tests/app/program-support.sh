# What the scripts that run the program on X displays of their own share; they source it after setting program
# and case. Each case runs in a network and a mount namespace of its own (root, or where user namespaces allow
# it): the program's ports are fixed, so cases beside each other must not share them, and X servers get a socket
# folder of their own over /tmp/.X11-unix and take no lock file in /tmp, so display :0 is the case's own while the
# rest of /tmp (where the program may be) stays as it is. Where that is not permitted, own_namespaces is empty and
# the case runs in the machine's network.
server_options=()
own_namespaces=

if [ -z "${KORVALA_OWN_NAMESPACES:-}" ]; then
    if unshare -nm true 2>/dev/null; then
        exec env KORVALA_OWN_NAMESPACES=1 unshare -nm "$0" "$@"
    fi
    echo "The program runs in the machine's network: another program may take its ports"
else
    own_namespaces=1
    ip link set lo up
    # The X socket folder is made first where no X server ever ran, as X servers make it.
    [ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
    mount -t tmpfs -o mode=1777 none /tmp/.X11-unix
    server_options=(-nolock)
fi

folder="$(mktemp -d)"
home="$folder/home"
mkdir "$home"
log="$folder/log"
errors="$folder/errors"
calls="$folder/simulation.log"
server=
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; [ -n "$server" ] && kill -9 "$server" 2>/dev/null; rm -rf "$folder"' EXIT

fail() {
    cat "$log"
    [ -s "$errors" ] && { echo "--- standard error:"; cat "$errors"; }
    echo "$1"
    exit 1
}

# Starts an X server on the display given (a free one when none or empty) with a screen of the size given
# (1280x1024 when none) and answers once it accepts connections; its name goes to $display.
start_server() {
    rm -f "$folder/display"
    mkfifo "$folder/display"
    local name=()
    [ -n "${1:-}" ] && name=("$1")
    # -noreset: X resources set before the program connects stay when their client leaves, as on a desktop.
    Xvfb "${name[@]}" "${server_options[@]}" -noreset -displayfd 3 -nolisten tcp -screen 0 "${2:-1280x1024}x24" \
        3>"$folder/display" </dev/null >"$folder/server.log" 2>&1 &
    server=$!
    read -r -t 30 number < "$folder/display" || { cat "$folder/server.log"; echo "Xvfb did not start"; exit 1; }
    display=":$number"
}

stop_server() {
    kill -9 "$server"
    wait "$server" 2>/dev/null
    server=
}

# A plain command, not a function: started in the background, its process id is the program's own.
in_home=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home"
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$folder/no-bus" KORVALA_SIMULATION_LOG="$calls")

# Starts the program with the environment given (NAME=value...) and waits until it has taken over the unit. Its
# standard output goes to $log, its standard error to $errors.
start_program() {
    rm -f "$calls"
    "${in_home[@]}" "$@" "$program" > "$log" 2> "$errors" &
    pid=$!

    # The first call to the unit comes once the mixer has taken it over, its session loaded.
    until grep -q "(32768, " "$calls" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended before it took over the unit"
        sleep 0.1
    done
}

# A later launch on the display (no arguments: it asks for the mixer window), which must hand over and end.
launch_again() {
    "${in_home[@]}" DISPLAY="$display" "$program" "$@" > "$folder/later.log" 2>&1 || fail "the later launch failed"
}

# Waits until a window of the program whose name matches shows (larger than the 1x1 of a hidden one) and answers
# its id in $window.
wait_for_window() {
    window=
    until [ -n "$window" ]; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended before a window \"$1\" showed"
        sleep 0.1
        window="$(DISPLAY="$display" xwininfo -root -tree | grep "\"$1" | grep -v ' 1x1+' | awk '{print $1}' | head -n 1)"
    done

    # A window is named before it is mapped, and one not yet mapped cannot take the focus keys are typed into.
    until DISPLAY="$display" xwininfo -id "$window" 2>/dev/null | grep -q "Map State: IsViewable"; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window \"$1\" was mapped"
        sleep 0.1
    done
}

# Waits for the program to end, however long a loaded machine makes its quit take (the test's time-out is the hang
# guard), and answers its status in $status.
wait_for_end() {
    wait "$pid"
    status=$?
    pid=
}

check_stopped_in_order() {
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
    grep -q "Korvala stopped" "$log" || fail "no stop trace"
    cat "$log" "$errors" | grep -q "AddressSanitizer\|runtime error\|LeakSanitizer" && fail "a sanitizer report"
    [ -s "$home/.config/Brenmoor/LastUsedSession.vexamix" ] || fail "no last-used session"
    [ -s "$home/Documents/Brenmoor/Sessions/Default.vexamix" ] || fail "no Default session"
}
