#!/usr/bin/env bash
# Runs CI (.ci/run) as on a fresh machine, and times it: in a new Debian 12 root made with
# debootstrap, holding only what a new build machine of ours comes with (the compilers,
# CMake, GoogleTest, Google Benchmark, the debugging and checking tools, git), from a
# fresh clone of the commit checked out, with an empty cache, so that every package the
# scripts need is installed by the run and Qt for Windows is built inside it.
#
#   scripts/fresh-machine.sh [ROOT]        as root; ROOT defaults to build/fresh-machine
#
# ROOT is made anew each time. The run's output, each line stamped with the time it was
# read, goes to ROOT.log, which ends with the whole run's seconds; the exit status is the
# run's. The machine's kernel, devices and X sockets folder are shared with the root; its
# mounts are taken down at the end. Preparing the root (about 5 minutes) is not timed.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "fresh-machine: debootstrap, chroot and mount need root" >&2; exit 2; }
root="$(realpath -m "${1:-build/fresh-machine}")"
log="$root.log"
mirror=http://deb.debian.org/debian
bash scripts/deps.sh debootstrap

mounted=()
unmount() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -R "${mounted[i]}" 2>/dev/null || umount -R -l "${mounted[i]}" || true
    done
}
trap unmount EXIT
# mount_in WHERE ARGS...: a mount inside the root that never reaches back to the machine.
mount_in() {
    local where="$root/$1"
    shift
    mount "$@" "$where"
    mounted+=("$where")
    mount --make-rslave "$where"
}

echo "fresh-machine: a new Debian 12 root in $root ($(date +%T))"
if [ -d "$root" ]; then
    findmnt -rn -o TARGET | grep -q "^$root/" && { echo "fresh-machine: $root has mounts" >&2; exit 1; }
    rm -rf "$root"
fi
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
    || { tail -n 20 "$root.debootstrap.log" >&2; exit 1; }
# The machine's own package sources and apt settings, as a new machine has them.
rm -f "$root/etc/apt/sources.list"
cp -r /etc/apt/sources.list.d /etc/apt/apt.conf.d "$root/etc/apt/"
cp /etc/resolv.conf /etc/hosts "$root/etc/"
mount_in proc -t proc proc
mount_in sys --rbind /sys
mount_in dev --rbind /dev
mount_in run -t tmpfs tmpfs
chmod 1777 "$root/tmp"
inside() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb DEBIAN_FRONTEND=noninteractive \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}
inside bash -c 'apt-get update -qq && apt-get install -y -qq --no-install-recommends \
    g++ gcc make cmake libgtest-dev libgmock-dev libbenchmark-dev clang-format clang-tidy \
    cppcheck clangd bear gdb valgrind heaptrack git python3 ca-certificates curl procps \
    sudo perl xz-utils >/dev/null'
git clone -q "$PWD" "$root/root/zembrot"
git -C "$root/root/zembrot" checkout -q "$(git rev-parse HEAD)"
echo "fresh-machine: .ci/run of $(git rev-parse --short HEAD) ($(date +%T)), into $log"

start=$SECONDS
set +e
inside CI=true bash -c 'cd /root/zembrot && exec bash .ci/run' </dev/null 2>&1 \
    | while IFS= read -r line; do printf '%(%T)T %s\n' -1 "$line"; done >"$log"
status=${PIPESTATUS[0]}
set -e
echo "fresh-machine: .ci/run took $((SECONDS - start)) s, exit status $status" | tee -a "$log"
exit "$status"
