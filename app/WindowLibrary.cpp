/*
 * Opens the window library at run time and passes control to its entry point. A library that does
 * not open and one without the symbol end alike, in a message and a failure status.
 */
#include "Window.h"

#include "platform/linux/libraries.h"

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace zembrot {

int startWindow(const char *program)
{
    constexpr const char *kLibrary = "libzembrot-window.so";
    void *library = platform::openProgramLibrary(kLibrary);
    // The cast must match the declaration of zembrotRunWindow, as nothing checks it.
    auto *run = library ? reinterpret_cast<int (*)(const char *)>(::dlsym(library, "zembrotRunWindow"))
                        : nullptr;
    if (!run) {
        std::fprintf(stderr,
                     "zembrot: cannot load its window library %s (looked for beside the "
                     "program and in ../lib/zembrot/)\n",
                     kLibrary);
        return EXIT_FAILURE;
    }
    return run(program);
}

} // namespace zembrot
