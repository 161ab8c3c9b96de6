#!/usr/bin/env bash
# A Debian root of a named release beside this machine, and commands run inside it.
#
#   .ci/debian-root.sh make RELEASE ROOT [PACKAGE...]   as root
#   .ci/debian-root.sh run ROOT COMMAND [ARG...]        as root
#
# make: ROOT is made anew with debootstrap (minbase) for RELEASE (12 or 13), with
# package sources for that release read from this machine's own: the same mirror and
# security mirror, suites renamed to the release's. Then git, sudo and ca-certificates,
# and the PACKAGEs named, are installed: a machine just set up, with nothing of ours.
#
# run: COMMAND runs in ROOT with a clean environment (HOME=/root, LANG=C.UTF-8, and CI
# where it is set), with proc, sys, dev and a fresh run mounted, and this machine's
# build cache (~/.cache/zembrot: Qt for Windows, keyed by the Debian version it is built
# from) as the root's, so that a root made anew does not build Qt again. The mounts are made
# slaves of the machine's, so that taking them down touches nothing outside; they stay
# while any run in ROOT goes on, and the last one to leave takes them down. The exit
# status is COMMAND's.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ "$(id -u)" -eq 0 ] || { echo "debian-root: debootstrap, chroot and mount need root" >&2; exit 2; }

codename() {
    case "$1" in
        12 | bookworm) echo bookworm ;;
        13 | trixie) echo trixie ;;
        *) echo "debian-root: no release $1 (12 or 13)" >&2; return 2 ;;
    esac
}

# The URI this machine takes SUITE's packages from (deb822 and one-line lists alike).
machine_uri() {
    local suite="$1" file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        case "$file" in
            *.sources)
                awk -v want="$suite" '
                    /^[[:space:]]*$/ { if (deb && uri && hit) { print uri; exit } deb = uri = hit = 0; next }
                    /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
                    /^URIs:/ { uri = $2 }
                    /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == want) hit = 1 }
                    END { if (deb && uri && hit) print uri }' "$file" ;;
            *)
                awk -v want="$suite" '$1 == "deb" {
                        i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                        if ($(i + 1) == want) { print $i; exit } }' "$file" ;;
        esac
    done | head -n 1
}

mirrors() {
    local own
    own="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    mirror="$(machine_uri "$own")"
    security="$(machine_uri "$own-security")"
    [ -n "$mirror" ] || { echo "debian-root: no package source for $own in this machine's apt sources" >&2; return 1; }
}

make_root() {
    local release root suite
    release="$(codename "$1")"
    root="$(realpath -m "$2")"
    shift 2
    mirrors
    if ! command -v debootstrap >/dev/null; then
        apt-get -o DPkg::Lock::Timeout=900 update -qq
        DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
            --no-install-recommends debootstrap >/dev/null
    fi
    if [ -d "$root" ]; then
        if findmnt -rn -o TARGET | grep -q "^$root/"; then
            echo "debian-root: $root has mounts" >&2
            return 1
        fi
        rm -rf "$root"
    fi
    mkdir -p "$(dirname "$root")"
    echo "debian-root: Debian $release in $root ($(date +%T))"
    debootstrap --variant=minbase "$release" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
        || { tail -n 20 "$root.debootstrap.log" >&2; return 1; }
    rm -f "$root/etc/apt/sources.list" "$root"/etc/apt/sources.list.d/*
    {
        printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: main\n' "$mirror" "$release" "$release"
        printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
        if [ -n "$security" ]; then
            printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: main\n' "$security" "$release"
            printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
        fi
    } >"$root/etc/apt/sources.list.d/debian.sources"
    # This machine's own apt settings (proxies, retries), as a new machine of ours has
    # them; not those of its packages, which the release's packages bring themselves.
    local setting
    for setting in /etc/apt/apt.conf.d/*; do
        [ -f "$setting" ] && ! dpkg -S "$setting" >/dev/null 2>&1 || continue
        cp "$setting" "$root/etc/apt/apt.conf.d/"
    done
    cp /etc/resolv.conf /etc/hosts "$root/etc/"
    chmod 1777 "$root/tmp"
    run_in "$root" bash -c 'apt-get update -qq && apt-get install -y -qq --no-install-recommends \
        git sudo ca-certificates "$@" >/dev/null' packages "$@"
    echo "debian-root: Debian $release ready ($(date +%T))"
}

run_in() {
    local root status=0 where cache="${XDG_CACHE_HOME:-$HOME/.cache}/zembrot"
    root="$(realpath "$1")"
    shift
    [ -x "$root/usr/bin/env" ] || { echo "debian-root: $root is no Debian root" >&2; return 1; }
    # Two locks: one held shared by every run in the root while it goes on, and one
    # held alone while a run decides whether to make or take down the mounts.
    local mutex users
    exec {mutex}>"$root.lock" {users}>"$root.users"
    flock -x "$mutex"
    flock -s "$users"
    if ! mountpoint -q "$root/proc"; then
        mount -t proc proc "$root/proc"
        for where in sys dev; do
            mount --rbind "/$where" "$root/$where"
            mount --make-rslave "$root/$where"
        done
        mount -t tmpfs tmpfs "$root/run"
        mkdir -p "$cache" "$root/root/.cache/zembrot"
        mount --bind "$cache" "$root/root/.cache/zembrot"
    fi
    flock -u "$mutex"
    local env=(HOME=/root LANG=C.UTF-8 TERM=dumb DEBIAN_FRONTEND=noninteractive
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
    [ -n "${CI:-}" ] && env+=("CI=$CI")
    # Ended from outside, the mounts still come down once the command has gone.
    trap 'status=143' TERM
    trap 'status=130' INT
    local rc=0
    # The locks are this run's alone: what it starts does not hold them.
    chroot "$root" /usr/bin/env -i "${env[@]}" "$@" {mutex}>&- {users}>&- || rc=$?
    [ "$status" != 0 ] || status=$rc
    trap - TERM INT
    # The last run to leave takes the mounts down; another still inside keeps them.
    flock -x "$mutex"
    flock -u "$users"
    if flock -x -n "$users"; then
        for where in root/.cache/zembrot run dev sys proc; do
            umount -R "$root/$where" 2>/dev/null || umount -R -l "$root/$where" || true
        done
    fi
    exec {mutex}>&- {users}>&-
    return "$status"
}

case "${1:-}" in
    make) [ "$#" -ge 3 ] || { echo "usage: $0 make RELEASE ROOT [PACKAGE...]" >&2; exit 2; }
        shift; make_root "$@" ;;
    run) [ "$#" -ge 3 ] || { echo "usage: $0 run ROOT COMMAND [ARG...]" >&2; exit 2; }
        shift; run_in "$@" ;;
    *) echo "usage: $0 make RELEASE ROOT [PACKAGE...] | run ROOT COMMAND [ARG...]" >&2; exit 2 ;;
esac
