#include "PsNames.h"

#include "procfs.h"

namespace {

constexpr std::string_view kWorkerPrefix = "kworker/";
constexpr std::string_view kRescuerPrefix = "kworker/R-";

} // namespace

std::string_view kernelWorkerBase(std::string_view name)
{
    if (!name.starts_with(kWorkerPrefix))
        return name;
    // A pool worker's own name holds neither sign: a CPU and number ("0:1", 'H' for a
    // high-priority pool) or an unbound pool and number ("u8:4"). A rescuer's is "R-"
    // and its queue's name, which may hold a '-' of its own; its first word is kept.
    const std::size_t own =
        name.starts_with(kRescuerPrefix) ? kRescuerPrefix.size() : kWorkerPrefix.size();
    return name.substr(0, name.find_first_of("-+", own));
}

bool psNameAgrees(std::string_view listed, std::string_view comm)
{
    if (listed == comm || (comm.size() == procfs::kCommCut && listed.starts_with(comm)))
        return true;
    if (listed.size() < 2 || listed.front() != '[' || listed.back() != ']')
        return false;
    // ps shows a kernel thread's name without the brackets the list gives it.
    return kernelWorkerBase(listed.substr(1, listed.size() - 2)) == kernelWorkerBase(comm);
}
