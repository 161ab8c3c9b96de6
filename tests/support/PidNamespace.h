#pragma once
// For helper programs that check a case of ending processes for real, inside PID and
// mount namespaces of their own, so that whatever goes wrong can reach only their own
// processes. A helper prints one line, PASS, SKIP or FAIL with the reason, and exits 0
// on PASS, 77 on SKIP, 1 on FAIL.

#include <functional>
#include <string>

#include <sys/types.h>

class ProcessRows;
class procObject;

namespace pidns {

inline constexpr int kPass = 0;
inline constexpr int kFail = 1;
inline constexpr int kSkip = 77;

// Prints the verdict line and returns code.
int report(int code, const std::string &text);

// Forks a child that pauses until it is killed, and dies with its parent.
pid_t startSleeper();

// Makes the next process of the caller's PID namespace take number pid (ns_last_pid).
bool giveNextIdentifier(pid_t pid);

// The row whose record holds pid, or nullptr.
const procObject *rowOf(const ProcessRows &rows, pid_t pid);

// As root: unshares the PID and mount namespaces and forks the namespace's first
// process, which makes its mounts private, mounts a /proc of its own and runs body,
// whose result is the verdict. Waits for it (bounded) and exits with that code; the
// namespace dies with its first process. Reports SKIP where this is not allowed.
[[noreturn]] void runInPrivateNamespace(const std::function<int()> &body);

} // namespace pidns
