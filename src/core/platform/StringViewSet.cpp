/*
 * Finds and enters texts by probing onward from the slot that the hash's low bits pick, until the
 * text or a free slot turns up. insert keeps at least half of the slots free, so every probe ends.
 * Entries are never removed, which is why a free slot proves a text absent.
 */
#include "core/platform/StringViewSet.h"

#include <algorithm>
#include <bit>
#include <functional>

uint64_t StringViewSet::Hash(std::string_view text)
{
    const uint64_t hash = std::hash<std::string_view>()(text);
    // A clash with a text that really hashes to 1 costs only a text compare.
    return hash == 0 ? 1 : hash;
}

void StringViewSet::reserve(size_t count)
{
    // At most half full: probes stay short.
    const size_t wanted = std::bit_ceil(count * 2 + 16);
    if (wanted > slots.size())
        Grow(wanted);
}

void StringViewSet::Grow(size_t capacity)
{
    std::vector<Slot> old = std::move(slots);
    slots.assign(capacity, Slot());
    // Stands in for a remainder only with a power of two, which bit_ceil and doubling from 64 both
    // give.
    const size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.hash == 0)
            continue;
        size_t at = static_cast<size_t>(slot.hash) & mask;
        while (slots[at].hash != 0)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
}

bool StringViewSet::contains(std::string_view text, uint64_t hash) const
{
    // Without slots the mask would wrap round and the probe read outside the table.
    if (used == 0)
        return false;
    const size_t mask = slots.size() - 1;
    for (size_t at = static_cast<size_t>(hash) & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (slot.hash == 0)
            return false;
        if (slot.hash == hash && std::string_view(slot.data, slot.length) == text)
            return true;
    }
}

bool StringViewSet::insert(std::string_view text, uint64_t hash)
{
    // With 64 slots, entering a 33rd text doubles the table first.
    if ((used + 1) * 2 > slots.size())
        Grow(std::max<size_t>(slots.size() * 2, 64));
    const size_t mask = slots.size() - 1;
    size_t at = static_cast<size_t>(hash) & mask;
    for (;; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (slot.hash == 0)
            break;
        if (slot.hash == hash && std::string_view(slot.data, slot.length) == text)
            return false;
    }
    slots[at] = Slot{hash, text.data(), text.size()};
    ++used;
    return true;
}
