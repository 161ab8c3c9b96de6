/*
 * Holds one process entry by value and keeps an atomic count of the holders alive.
 */
#include "procObject.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<long> gLive{0};
}

procObject::procObject(const PROCESSENTRY32 &entry)
{
    SetEntry(entry);
    ++gLive;
}

procObject::procObject(const procObject &other) : mEntry(other.mEntry)
{
    // The destructor subtracts for copies too, so without this a copy would leave the count too
    // low.
    ++gLive;
}

procObject::~procObject()
{
    --gLive;
}

void procObject::SetEntry(const PROCESSENTRY32 &entry)
{
    std::memcpy(&mEntry, &entry, sizeof mEntry);
}

PROCESSENTRY32 procObject::Entry() const
{
    PROCESSENTRY32 copy;
    std::memcpy(&copy, &mEntry, sizeof copy);
    return copy;
}

long procObject::liveCount()
{
    return gLive.load();
}
