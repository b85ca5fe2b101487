// Prints the table of docs/performance.md, or the groups of its rows that the arguments name.

#include "bench/rows/rows.h"
#include "bench/table.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <stdexcept>

namespace bench {
namespace {

struct tGroup {
    std::string_view name;
    void (*measure)();
};

constexpr tGroup groups[] = {
    {"programs", measurePrograms},   {"calls", measureCalls}, {"growth", measureGrowth},
    {"memory", measureMemory},       {"idle", measureIdle},   {"pictures", measurePictures},
    {"transfers", measureTransfers},
};

void run(std::span<char*> names)
{
    // Every name is looked up before the heading is printed, so a misspelt one ends the run before
    // anything is measured.
    for (const std::string_view name : names) {
        if (std::ranges::count(groups, name, &tGroup::name) == 0)
            throw std::runtime_error("there is no group " + std::string(name));
    }

    printHeading();
    // Rows follow the order of the groups, not of the arguments, and a name given twice still runs
    // its group once.
    for (const tGroup& group : groups) {
        if (names.empty() || std::ranges::count(names, group.name) > 0)
            group.measure();
    }
}

} // namespace
} // namespace bench

int main(int count, char** arguments)
{
    try {
        // Skips the program's own name. Without further arguments the span is empty, which selects
        // all groups.
        bench::run({arguments + 1, arguments + count});
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench: %s\n", error.what());
        return 1;
    }
}
