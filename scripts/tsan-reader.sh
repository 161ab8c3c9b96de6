#!/usr/bin/env bash
# Builds the /proc reader's tests and the ToolHelp module under ThreadSanitizer (the
# tsan preset) and runs the tests that read trees on several threads, and the rows of
# a long list, whose sort keys are made on several threads. Any race report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target zembrot_toolhelp test_procfs test_process
ctest --preset tsan -R 'ReaderThreads|ReaderFiles|FixtureTree|LiveSystem|BrokenProcTree|LongLists'
