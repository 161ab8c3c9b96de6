// A child for the live tests: sleeps, and ends by itself with exit code 3 if nobody
// ends it first, so that an exit code of 0 tells that the test's termination did it.
// Given the value of an event handle it inherited, it first sets that event, to tell the
// test that it runs.
#include <windows.h>

#include <cstdint>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc > 1) {
        const auto value = static_cast<std::uintptr_t>(std::strtoull(argv[1], nullptr, 10));
        const auto running = reinterpret_cast<HANDLE>(value);
        ::SetEvent(running);
        ::CloseHandle(running);
    }
    ::Sleep(60000);
    return 3;
}
