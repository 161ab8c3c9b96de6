#!/usr/bin/env bash
# The whole program under the address and undefined-behaviour sanitizers, on a virtual
# X server: it is started, a child of this run is ended through Kill, the list is
# refreshed many times through the Refresh button, and Close ends it. Passes when it
# exits with status 0 and the sanitizers wrote no report (reports go to
# build/asan/program-reports/). ZEMBROT_REFRESHES sets the number of refreshes (200).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan -j2 --target zembrot

reports="$PWD/build/asan/program-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Leaks are checked at exit too; no suppressions. The runtimes of GCC 12 and LLVM 14
# take a dynamic TLS block that happens to start 16 bytes into a page for one with a
# header glibc stopped writing in 2.25, and the leak check's tracer then dies scanning
# it (now and then, "Tracer caught signal 11"); their __tls_get_addr hook stays off.
export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=1:halt_on_error=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
status=0
ZEMBROT_REFRESHES="${ZEMBROT_REFRESHES:-200}" \
    bash tests/program_under_xvfb.sh "$PWD/build/asan/bin/zembrot" || status=$?

if [ -n "$(ls -A "$reports")" ]; then
    cat "$reports"/* >&2
    echo "FAIL: the sanitizers reported (see $reports)" >&2
    exit 1
fi
[ "$status" -eq 0 ] || exit "$status"
echo "PASS: no sanitizer report"
