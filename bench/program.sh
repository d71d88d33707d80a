# Shared by bench/idle-cpu and bench/round-trips (sourced, not run): builds the Release program and the
# round-trip client, and starts the program with a temporary HOME and two simulated Talvern units.

bench_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench_build="$bench_root/build/release"
# KORVALA_PROGRAM measures another build of the program (for example a copy of an older one) with the same client.
bench_program="${KORVALA_PROGRAM:-$bench_build/app/Korvala}"
bench_client="$bench_build/bench/korvala_round_trips"
bench_port=4710
bench_folder=""
bench_pid=""
bench_xvfb_pid=""

bench_build_program()
{
    export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-3}"
    local targets=(korvala_round_trips)
    [ -z "${KORVALA_PROGRAM:-}" ] && targets+=(Korvala)
    "$bench_root/scripts/build" Release --target "${targets[@]}" >/dev/null
}

# Writes a scenario of two Talvern units, both on the FireWire bus; their meters move unless BENCH_LIVE_METERS=0.
bench_write_scenario()
{
    local file="$1"
    python3 - "$bench_root/resources/simulation/DefaultSimulatedUnits.json" "$file" "${BENCH_LIVE_METERS:-1}" <<'PY'
import copy, json, sys
scenario = json.load(open(sys.argv[1]))
first = scenario["units"][0]
first["liveMeters"] = sys.argv[3] != "0"
second = copy.deepcopy(first)
second["hardwareId"] = first["hardwareId"] + 1
second["dice"]["guid"] = "0x0001F2FFFE000002"
second["dice"]["master"] = False
scenario["units"] = [first, second]
json.dump(scenario, open(sys.argv[2], "w"), indent=2)
PY
}

# Starts Xvfb on a free display and exports DISPLAY.
bench_start_xvfb()
{
    local display_file="$bench_folder/display"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
    bench_xvfb_pid=$!

    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done

    export DISPLAY=":$(cat "$display_file")"
}

bench_stop_xvfb()
{
    if [ -n "$bench_xvfb_pid" ]; then
        kill "$bench_xvfb_pid" 2>/dev/null || true
        wait "$bench_xvfb_pid" 2>/dev/null || true
    fi
    bench_xvfb_pid=""
    unset DISPLAY
}

# Starts the program (with or without a display: pass "display" or "headless") in a fresh temporary HOME and
# waits until both mixers report their units online. Fails when port 4710 is taken by another program.
bench_start_program()
{
    local mode="$1"

    if (exec 3<>"/dev/tcp/127.0.0.1/$bench_port") 2>/dev/null; then
        echo "bench: port $bench_port is in use; stop the program that holds it first" >&2
        return 1
    fi

    bench_folder="$(mktemp -d)"
    mkdir -p "$bench_folder/home" "$bench_folder/runtime"
    chmod 700 "$bench_folder/runtime"
    bench_write_scenario "$bench_folder/units.json"

    if [ "$mode" = display ]; then
        bench_start_xvfb
    else
        unset DISPLAY
    fi

    bench_exec_program >"$bench_folder/program.log" 2>&1 &
    bench_pid=$!

    local waited=0
    until bench_is_online 0 && bench_is_online 1; do
        if ! kill -0 "$bench_pid" 2>/dev/null || [ $waited -ge 300 ]; then
            echo "bench: the program did not bring both units online; its output:" >&2
            cat "$bench_folder/program.log" >&2
            bench_stop_program
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Replaces the calling (sub)shell with the program in the temporary HOME of the running measurement. Started while
# the program runs, it is a later launch, which hands its arguments to the running program and ends.
bench_exec_program()
{
    HOME="$bench_folder/home" XDG_CONFIG_HOME="$bench_folder/home/.config" XDG_DATA_HOME="$bench_folder/home/.local/share" \
        XDG_RUNTIME_DIR="$bench_folder/runtime" KORVALA_SIMULATION="$bench_folder/units.json" \
        exec "$bench_program" "$@"
}

# Opens the mixer window as a user does, by a later launch without arguments, and waits until it is on screen.
bench_open_mixer_window()
{
    (bench_exec_program) >>"$bench_folder/program.log" 2>&1
    local waited=0
    # By its name: the rack's window carries the program's class name ("Korvala") too.
    until xwininfo -root -tree 2>/dev/null | grep -qE '0x[0-9a-f]+ "Korvala'; do
        if [ $waited -ge 300 ]; then
            echo "bench: the mixer window did not open; the program's output:" >&2
            cat "$bench_folder/program.log" >&2
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

# True when the mixer of that index reports its unit online.
bench_is_online()
{
    "$bench_client" get "$bench_port" "/mixer_$1/DeviceOnline/value" 2>/dev/null | grep -q '"data": true'
}

# Stops the program with SIGTERM (it saves and quits in order) and removes its temporary HOME.
bench_stop_program()
{
    if [ -n "$bench_pid" ]; then
        kill -TERM "$bench_pid" 2>/dev/null || true
        wait "$bench_pid" 2>/dev/null || true
    fi
    bench_pid=""
    bench_stop_xvfb
    [ -n "$bench_folder" ] && rm -rf "$bench_folder"
    bench_folder=""
}

# The program's CPU time so far (user + system, all threads) in clock ticks.
bench_cpu_ticks()
{
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Each thread's CPU time so far in clock ticks, one "tid|name|ticks" line per thread.
bench_thread_ticks()
{
    local task
    for task in /proc/"$1"/task/*; do
        # The name is in parentheses and may hold spaces; the counters follow it.
        sed -E 's/^([0-9]+) \((.*)\) [A-Za-z] (.*)$/\1|\2|\3/' "$task/stat" 2>/dev/null \
            | awk -F'|' '{ split($3, f, " "); print $1 "|" $2 "|" f[11] + f[12] }'
    done
}

# Each thread's voluntary context switches so far (each one a wait the thread was woken from), one
# "tid|name|switches" line per thread; the main thread is named "(message thread)", as threads nobody named
# carry the program's name.
bench_thread_switches()
{
    local task
    for task in /proc/"$1"/task/*; do
        awk -v tid="${task##*/}" -v pid="$1" -F'\t' '
            $1 == "Name:" { name = tid == pid ? "(message thread)" : $2 }
            $1 == "voluntary_ctxt_switches:" { print tid "|" name "|" $2 }' "$task/status" 2>/dev/null
    done
}
