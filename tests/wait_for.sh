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
