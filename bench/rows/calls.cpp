// What it costs a host to get into a script.

#include "bench/interpreters.h"
#include "bench/rows/rows.h"
#include "bench/table.h"
#include "bench/workloads.h"

#include <thread>
#include <vector>

namespace bench {
namespace {

constexpr int callsPerTrial = 1'000'000;

Trial luaCalls(const CLua& lua)
{
    return repeated(callsPerTrial, [&lua, state = lua.get(), sum = lua_Integer{0}]() mutable {
        lua_getglobal(state, "add");
        lua_pushinteger(state, sum);
        lua_pushinteger(state, 1);
        lua.check(lua_pcall(state, 2, 1, 0));
        sum = lua_tointeger(state, -1);
        lua_pop(state, 1);
    });
}

// The records are built and released for each call, as by a host that takes no trouble.
void measureHostCall(const Trial& reference)
{
    const CKorvane korvane(u"function add(a, b) { return a + b }");
    KVL_Object* const script = korvane.script();
    int32_t sum = 0;
    int64_t calls = 0;

    const Trial ours = repeated(callsPerTrial, [&] {
        tContent arguments{}, result{};
        KVL_InsertArray(&arguments, 2);
        arguments.data.array.elements[0] = {kvlInt, 0, {.int32 = sum}};
        arguments.data.array.elements[1] = {kvlInt, 0, {.int32 = 1}};
        korvane.check(KVL_CallFunction(script, u"add", &arguments, &result));
        sum = result.data.int32;
        KVL_ReleaseContent(&result);
        KVL_ReleaseContent(&arguments);
        ++calls;
    });
    const tTimes times = compare(ours, reference);
    expectResult("the host's call", sum, calls);
    printComparison("the host calls a function of two arguments", times, "lua_pcall", 1.5);
}

void measureWatchedWrite(const Trial& reference)
{
    constexpr int modulusOfScript = 251;
    tQuietMachine machine;
    machine.load("cuebridge");
    int64_t writes = 0;

    const Trial ours = repeated(callsPerTrial, [&] {
        machine.write(machine.watchedAddress, 1);
        ++writes;
    });
    const tTimes times = compare(ours, reference);
    expectResult("the watch", machine.read(machine.watchedAddress), writes % modulusOfScript);
    printComparison("a watched write reaches a script", times, "lua_pcall", 2);
}

void measureLifeCycle()
{
    constexpr int lines = 100;
    constexpr int livesPerTrial = 200;
    const std::u16string script = korvaneLines(lines);
    const std::string twin = luaLines(lines);
    expectResult("the 100 lines", CKorvane(script).call(u"sum"), CLua(twin).call("sum"));

    const tTimes times = compare(repeated(livesPerTrial, [&] { CKorvane{script}; }),
                                 repeated(livesPerTrial, [&] { CLua{twin}; }));
    printComparison("make a context, compile 100 lines, run, release", times, "Lua", 2);
}

// An emulator's frame, and the time between two of its ticks.
constexpr int frameMs = 20;

// Each Server calls a function that returns at once, so that a tick finds as many results waiting
// as the workers have made in a frame. The tick is timed as it elapses, since it may wait for them.
void measureBusyTick()
{
    constexpr int contexts = 8;
    const std::u16string script = u"import sys.Server\n"
                                  u"dim delivered = 0\n"
                                  u"class Work {\n"
                                  u"  function quick() { return 1 }\n"
                                  u"}\n"
                                  u"function on_s_callResult(value) { delivered++ }\n"
                                  u"function hasDelivered() { return delivered > 0 }\n"
                                  u"dim s = new Server\n"
                                  u"s.init(new Work, \"quick\")\n";
    std::vector<CKorvane> korvanes;
    korvanes.reserve(contexts);
    for (int made = 0; made < contexts; ++made)
        korvanes.emplace_back(script);

    const Trial tick = [] { return elapsedTime([] { KVL_CallTimer(frameMs); }); };
    const Trial frame = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(frameMs));
        return frameMs / 1000.0;
    };
    const tTimes times = compare(tick, frame);
    for (CKorvane& korvane : korvanes)
        expectResult("a busy Server's results", korvane.call(u"hasDelivered"), 1);
    printComparison("a tick while 8 contexts each run a busy Server", times, "a frame", 1);
}

} // namespace

void measureCalls()
{
    const CLua lua("function add(a, b) return a + b end");
    measureHostCall(luaCalls(lua));
    measureWatchedWrite(luaCalls(lua));
    measureLifeCycle();
    measureBusyTick();
}

} // namespace bench
