# Sourced by the tests that drive the program on an X server.
# wait_for <tries> <command...>: retries the check every 0.1 s, at most tries times;
# succeeds as soon as the check does.
wait_for() {
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# end_started <pid>: ends a process this script started, by its identifier: asks it to
# end, gives it up to 5 s, then kills it; always reaps it. Nothing when pid is empty.
end_started() {
    [ -n "$1" ] || return 0
    kill -TERM "$1" 2>/dev/null || true
    local _
    for _ in $(seq 50); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
