#pragma once
// A population of idle processes the benchmarks start themselves, so that a snapshot
// has a known number of processes to read. Only these processes are ever ended: by
// their identifiers, each reaped, every wait bounded.

#include <cstddef>
#include <string>
#include <vector>

#include <sys/types.h>

class Population {
public:
    // Starts up to wanted idle children. Fewer when the user's process limit or the
    // kernel's identifier space leaves no room for them beside what already runs
    // (why() says so); none when wanted is 0. The children end with this process if it
    // dies first. Every eighth one carries a name the kernel cuts at 15 bytes, as real
    // systems have, so the reader's long-name path is part of the work.
    explicit Population(std::size_t wanted);
    // Ends and reaps every child started (SIGKILL by identifier), waiting at most a few
    // seconds in all.
    ~Population();

    Population(const Population &) = delete;
    Population &operator=(const Population &) = delete;

    std::size_t size() const { return mPids.size(); }
    // Why fewer than wanted were started; empty when all were.
    const std::string &why() const { return mWhy; }

    // How many more processes fit: the smaller of the user's process limit and the
    // kernel's identifier space, less those running now and a margin left for others.
    static std::size_t room();

private:
    std::vector<pid_t> mPids;
    std::string mWhy;
};
