// A child for the live tests: sleeps, and ends by itself with exit code 3 if nobody
// ends it first, so that an exit code of 0 tells that the test's termination did it.
#include <windows.h>

int main()
{
    ::Sleep(60000);
    return 3;
}
