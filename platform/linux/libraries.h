#pragma once
// The program's own library (the ToolHelp module), loaded at run time
// from beside the program or from its install tree, never from a search path.

#include <string>

namespace platform {

// Loads the library name from the program's folder, else from ../lib/zembrot/ beside
// it; a name with a slash is loaded from that path alone. Only a file that root or the
// user who runs the program wrote is loaded: a regular file, not a symbolic link, owned
// by root or by the real user, writable by neither group nor others. The handle, or
// nullptr when no such file could be loaded.
void *openProgramLibrary(const std::string &name);

} // namespace platform
