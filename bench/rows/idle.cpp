// What EMX_Calc does in a plugin that has nothing to do.

#include "bench/counters.h"
#include "bench/rows/rows.h"
#include "bench/table.h"
#include "bench/workloads.h"
#include "plugins/dialbox/snapshot.h"
#include "tests/support/loopback.h"

#include <cstring>

namespace bench {
namespace {

using emuhost::CMachine;

constexpr int calls = 1'000'000;
constexpr int cyclesPerCall = CMachine::cyclesPerLine;
constexpr int cyclesPerModemPoll = 20'000;

// Moves the modem from port 23 of every interface to where it disturbs nobody.
void listenOnLoopback(emuhost::CPlugin& modem)
{
    // The settings are changed by a round trip: save the plugin's state, decode it, alter the
    // address and port, encode it into a block of the same size and load that.
    std::vector<uint8_t> block = modem.saveBlock();
    dialbox::tSnapshot snapshot = dialbox::readSnapshot(block, {}).value();
    std::strcpy(snapshot.modem.outputs.netIp, "127.0.0.1");
    snapshot.modem.outputs.netPort = support::freePort();

    std::vector<uint8_t> changed(block.size());
    dialbox::writeSnapshot(snapshot, changed);
    modem.loadBlock(changed);
}

void measurePlugin(const std::string& name)
{
    const bool isModem = name == "dialbox";
    tQuietMachine machine;
    emuhost::CPlugin& plugin = machine.load(name);
    if (isModem)
        listenOnLoopback(plugin);

    const auto work = [&] {
        for (int call = 0; call < calls; ++call)
            machine.clock(cyclesPerCall);
    };
    // An untimed first run, so that what the plugin sets up once is not counted below.
    work();
    const double seconds = processorTime(work) / calls;
    const int64_t allocations = countAllocations(work);
    // The calls are made in a forked child, so this machine does not advance. Only the forking
    // thread exists there, so calls by other threads of the plugin are not counted.
    const int64_t systemCalls = countSystemCalls(work);
    // Multiplied before dividing, since a single call's share of a poll would round down to 0. If
    // a call had 60 cycles, a million calls would make 3000 polls due.
    const int64_t polls = isModem ? calls * cyclesPerCall / cyclesPerModemPoll : 0;

    printRow({.work = "a million idle EMX_Calc: " + name + ", " + timeText(seconds) + " each",
              .figure = std::to_string(allocations) + " mallocs, " + std::to_string(systemCalls) +
                        " syscalls",
              .reference = "polls due: " + std::to_string(polls),
              .goal = "only the polls",
              .met = allocations == 0 && systemCalls <= polls});
}

} // namespace

// loopshot has no EMX_Calc.
void measureIdle()
{
    for (const char* name : {"cuebridge", "memvault", "dialbox", "reelcast"})
        measurePlugin(name);
}

} // namespace bench
