#!/usr/bin/env bash
# Runs CI (.ci/run) as on a fresh machine, and times it: in a new Debian 12 root
# (.ci/debian-root.sh) holding only what a new build machine of ours comes with (the
# compilers, CMake, GoogleTest, Google Benchmark, the debugging and checking tools, git),
# from a fresh clone of the commit checked out, with an empty cache, so that every
# package the scripts need is installed by the run and Qt for Windows is built inside it
# (in the Debian 13 root that the run makes inside this one).
#
#   .ci/fresh-machine.sh [ROOT]        as root; ROOT defaults to build/fresh-machine
#
# ROOT is made anew each time. The run's output, each line stamped with the time it was
# read, goes to ROOT.log, which ends with the whole run's seconds; the exit status is the
# run's. The machine's kernel and devices are shared with the root; its mounts are taken
# down at the end. Preparing the root (about 5 minutes) is not timed.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "fresh-machine: debootstrap, chroot and mount need root" >&2; exit 2; }
root="$(realpath -m "${1:-build/fresh-machine}")"
log="$root.log"
# The root's own cache is empty: the run inside it starts from nothing.
export XDG_CACHE_HOME="$root.cache"
rm -rf "$XDG_CACHE_HOME"
bash .ci/debian-root.sh make 12 "$root" \
    g++ gcc make cmake libgtest-dev libgmock-dev libbenchmark-dev clang-format clang-tidy \
    cppcheck clangd bear gdb valgrind heaptrack python3 curl procps perl xz-utils
git clone -q "$PWD" "$root/root/zembrot"
git -C "$root/root/zembrot" checkout -q "$(git rev-parse HEAD)"
echo "fresh-machine: .ci/run of $(git rev-parse --short HEAD) ($(date +%T)), into $log"

start=$SECONDS
set +e
CI=true bash .ci/debian-root.sh run "$root" bash -c 'cd /root/zembrot && exec bash .ci/run' </dev/null 2>&1 \
    | while IFS= read -r line; do printf '%(%T)T %s\n' -1 "$line"; done >"$log"
status=${PIPESTATUS[0]}
set -e
echo "fresh-machine: .ci/run took $((SECONDS - start)) s, exit status $status" | tee -a "$log"
exit "$status"
