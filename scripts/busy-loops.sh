# Shell loops that hold the processor beside a run, for a script to source:
#
#   . scripts/busy-loops.sh; startBusyLoops N
#
# The loops are the script's own children, ended by their identifiers when it exits for
# any reason (Ctrl-C included; a SIGTERM to the script alone takes effect once its
# current command has ended); each also stops by itself once the script is gone, should
# it be killed with SIGKILL. Their identifiers are in busy.
busy=()
startBusyLoops()
{
    local script=$$ i
    for ((i = 0; i < $1; ++i)); do
        (while kill -0 "$script" 2>/dev/null; do :; done) &
        busy+=("$!")
    done
}
stopBusyLoops()
{
    local pid
    for pid in "${busy[@]}"; do
        # SIGKILL, not SIGTERM: a loop that has only just forked may still hold the
        # script's handler for SIGTERM, and would take the signal as its own trap.
        kill -KILL "$pid" 2>/dev/null || true
    done
    for pid in "${busy[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    busy=()
}
trap stopBusyLoops EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
