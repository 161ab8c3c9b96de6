// A library the library-search test lays beside itself, under a name no system
// library has: found by that name only where the program's own folder is searched.
extern "C" __declspec(dllexport) int zembrotPlanted()
{
    return 42;
}
