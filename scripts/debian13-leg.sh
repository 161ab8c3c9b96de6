#!/usr/bin/env bash
# The Debian 13 leg of CI, as root: in a new Debian 13 root (scripts/debian-root.sh),
# from a clone of the commit checked out, the README's test command and the install
# checks (the package built there, with Debian 13's names, and Debian 13's lintian).
#
#   scripts/debian13-leg.sh [ROOT]        ROOT defaults to build/debian-13, made anew
set -euo pipefail
cd "$(dirname "$0")/.."
step() { echo "== debian 13: $* ($(date +%T))"; }

if [ "${1:-}" != --inside ]; then
    root="$(realpath -m "${1:-build/debian-13}")"
    step "a new Debian 13 root in $root"
    bash scripts/debian-root.sh make 13 "$root"
    git clone -q "$PWD" "$root/root/zembrot"
    git -C "$root/root/zembrot" -c advice.detachedHead=false checkout -q "$(git rev-parse HEAD)"
    exec bash scripts/debian-root.sh run "$root" bash /root/zembrot/scripts/debian13-leg.sh --inside
fi

step "the README's test command"
bash scripts/test.sh
step "install checks"
bash scripts/install-checks.sh
step "done"
