// The program of the loader's pass-through check (loader_passes_through.sh): prints each
// argument in brackets, one a line, then ZEMBROT_PASSED the same way, and exits with the
// code its first argument gives.
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        std::printf("[%s]\n", argv[i]);
    if (const char *passed = std::getenv("ZEMBROT_PASSED"))
        std::printf("env [%s]\n", passed);
    else
        std::printf("env unset\n");
    return argc > 1 ? std::atoi(argv[1]) : 0;
}
