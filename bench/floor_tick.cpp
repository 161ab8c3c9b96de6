// The least an idle program that looks at the clock every 100 ms can cost: a bare loop
// that sleeps 100 ms and reads the time, with no toolkit and no window. The idle
// benchmark measures it beside the program; it runs until it is ended.

#include <ctime>

// Where each look at the clock goes, so that it is not left out.
volatile std::time_t gSeen = 0;

int main()
{
    for (;;) {
        const timespec interval{0, 100'000'000};
        ::nanosleep(&interval, nullptr);
        gSeen = std::time(nullptr);
    }
}
