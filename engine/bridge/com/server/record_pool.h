#pragma once

#include <algorithm>
#include <list>

namespace Korvane {

// Lends out records that stay where they are until the pool goes. One that has been given back is
// lent again, so a client that holds one at a time always gets the same.
template <typename Record>
class TRecordPool {
public:
    // The record is blank.
    Record& lend()
    {
        const auto free = std::ranges::find(slots, false, &tSlot::isLent);
        tSlot& slot = free != slots.end() ? *free : slots.emplace_back();
        slot.isLent = true;
        return slot.record;
    }

    // Takes the record by the address of a base. An unknown one is ignored.
    void takeBack(const auto* lent)
    {
        for (tSlot& slot : slots) {
            if (&slot.record == lent)
                slot = {};
        }
    }

private:
    struct tSlot {
        Record record = {};
        bool isLent = false;
    };

    std::list<tSlot> slots;
};

} // namespace Korvane
