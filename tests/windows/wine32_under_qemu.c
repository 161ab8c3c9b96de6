// Wine's 32-bit start as qemu-i386 runs it (tests/windows/emulate_wine32.sh): the same work
// as Debian's loader, /usr/lib/wine/wine.real, which loads Wine's ntdll.so and hands it
// the command line, from a program that lies where Windows programs do not.
//
// qemu-i386 maps a position-independent program, as the loader is, at 0x400000: the
// address every 32-bit Windows program is linked for. A program that can be moved is
// moved elsewhere, but one without relocations (the 32-bit NSIS setup program) cannot
// start there at all. The kernel puts the loader far above that; so does this program,
// linked at a fixed address (0x7d000000) above where Windows programs and the system's
// libraries are loaded.
//
// Built for i386 by the script (gcc -m32), with NTDLL the path of Wine's 32-bit
// ntdll.so. It lies beside the loader, where Wine looks for its server and data.

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

extern char **environ;

int main(int argc, char **argv)
{
    void *ntdll = dlopen(NTDLL, RTLD_NOW);
    if (!ntdll) {
        fprintf(stderr, "wine32-under-qemu: %s\n", dlerror());
        return 1;
    }
    void (*start)(int, char **, char **);
    *(void **)&start = dlsym(ntdll, "__wine_main");
    if (!start) {
        fprintf(stderr, "wine32-under-qemu: %s has no __wine_main\n", NTDLL);
        return 1;
    }
    start(argc, argv, environ);
    fprintf(stderr, "wine32-under-qemu: __wine_main returned\n");
    return 1;
}
