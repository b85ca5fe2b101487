// Scripts whose code runs on several threads at once: Server workers beside the host's thread, and
// contexts of their own on threads of the host's. Each test passes when it ends, and has failed
// when a sanitizer speaks up or when it does not end.
#include "tests/support/loopback.h"
#include "tests/support/script/script_host.h"
#include "tests/support/wait_until.h"
#include "tests/support/watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>
#include <vector>

namespace {

// A test that hangs ends the program, with its name.
[[maybe_unused]] const bool watched = support::watchEachTest();

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Names each case of a table by its own name.
constexpr auto nameOfCase = [](const auto& info) { return std::string(info.param.name); };

// Long enough for the threads to meet many times, short enough for a sanitizer's build.
constexpr auto busyTime = 300ms;

// What the tick answers once no timer is active and no worker may activate one.
constexpr int32_t noTimerActive = -1;

int32_t callFunction(KVL_Context* context, const char16_t* function)
{
    tContent result{};
    if (KVL_CallFunction(KVL_ContextObject(context), function, nullptr, &result) != kvlOk)
        return -1;
    const int32_t answer = result.tag == kvlBool ? result.data.boolean : result.data.int32;
    KVL_ReleaseContent(&result);
    return answer;
}

// A new context whose script has compiled and run its top level, or null after a failure.
KVL_Context* runningContext(const char16_t* text)
{
    KVL_Context* context = KVL_CreateContext();
    const bool ran = KVL_Compile(context, text) == kvlOk &&
                     KVL_Call(KVL_ContextObject(context), nullptr) == kvlOk;
    EXPECT_TRUE(ran) << KVL_GetError(context)->code;
    if (ran)
        return context;
    KVL_ReleaseContext(context);
    return nullptr;
}

// Repeats the action on this thread until the time is up. Answers how often it ran.
template <typename Action>
int repeatFor(std::chrono::milliseconds time, Action action)
{
    int rounds = 0;
    for (const auto end = Clock::now() + time; Clock::now() < end; ++rounds)
        action();
    return rounds;
}

class Threads : public testing::Test {
protected:
    void start(const std::string& text)
    {
        ASSERT_TRUE(host.compile("import sys.Server\nimport sys.Timer\n" + text) && host.run())
            << host.error().code << " at line " << host.error().position.line;
    }

    int32_t call(const char16_t* function) { return callFunction(host.handle(), function); }

    support::ScriptHost host;
};

// Literals, declared names and the objects that a method makes are shared by every thread that
// runs the method.
TEST_F(Threads, RunsOneMethodOnTwoWorkersAndTheHostsThread)
{
    start("class V {\n"
          "  dim name = \"v\"\n"
          "  function make() {\n"
          "    dim s = \"abc\"\n"
          "    dim o = new V\n"
          "    return s + o.name\n"
          "  }\n"
          "}\n"
          "dim here = new V\n"
          "dim results = 0\n"
          "dim s1 = new Server\n"
          "dim s2 = new Server\n"
          "function on_s1_callResult(r) { results++ }\n"
          "function on_s2_callResult(r) { results++ }\n"
          "function fromHost() { return here.make() == \"abcv\" }\n"
          "function delivered() { return results }\n"
          "s1.init(new V, \"make\")\n"
          "s2.init(new V, \"make\")\n");
    repeatFor(busyTime, [&] {
        EXPECT_EQ(call(u"fromHost"), 1);
        KVL_CallTimer(1);
    });
    EXPECT_GT(call(u"delivered"), 0);
    EXPECT_EQ(host.error().code, 0u);
}

// A worker that makes and drops timers while the host ticks them.
TEST_F(Threads, LetsAWorkerMakeAndDropTimersWhileTheHostTicks)
{
    start("dim fired = 0\n"
          "class W {\n"
          "  function on_t_timeout() { fired++ }\n"
          "  function churn() {\n"
          "    dim t = new Timer(0)\n"
          "    t.active = true\n"
          "    return fired\n"
          "  }\n"
          "}\n"
          "dim s = new Server\n"
          "s.init(new W, \"churn\")\n");
    repeatFor(busyTime, [] { KVL_CallTimer(1); });
    EXPECT_EQ(host.error().code, 0u);
}

// What one thread writes, another sees whole: a function without calls or loops runs from its
// beginning to its end before the other thread's code goes on.
TEST_F(Threads, ShowsAGlobalArrayChangedByAWorkerOnlyBetweenItsCalls)
{
    start("dim shared = \"\", \"\"\n"
          "class W {\n"
          "  function grow() {\n"
          "    shared[0] = shared[0] + \"x\"\n"
          "    if (shared[0].length > 200) shared[0] = \"\"\n"
          "    shared[1] = shared[0]\n"
          "  }\n"
          "}\n"
          "dim s = new Server\n"
          "function whole() { return shared[0] == shared[1] }\n"
          "s.init(new W, \"grow\")\n");
    int torn = 0;
    repeatFor(busyTime, [&] { torn += call(u"whole") != 1; });
    EXPECT_EQ(torn, 0);
}

// A stop while the worker is busy ends the worker's call, and neither the host's call nor the
// context's last error hears of it.
TEST_F(Threads, StopsAWorkerWithoutAnErrorForTheHost)
{
    start("class V {\n  dim items = 0, 0\n}\n"
          "class W {\n"
          "  function busy() {\n"
          "    dim o = new V\n"
          "    for (i = 0, i < 50, i++) o.items.pushBack(new V)\n"
          "    return 1\n"
          "  }\n"
          "}\n"
          "dim s = new Server\n"
          "dim t = new Timer(1)\n"
          "dim stops = 0\n"
          "function on_t_timeout() {\n"
          "  s.stop()\n"
          "  stops++\n"
          "  s.init(new W, \"busy\")\n"
          "}\n"
          "function count() { return stops }\n"
          "s.init(new W, \"busy\")\n"
          "t.active = true\n");
    repeatFor(busyTime, [&] {
        KVL_CallTimer(1);
        ASSERT_EQ(host.error().code, 0u) << "line " << host.error().position.line;
    });
    EXPECT_GT(call(u"count"), 0);
}

// One Server that two threads of the host start and stop at once: a stop that waits for the old
// worker lets the other thread start a new one meanwhile, and that one must not be left running
// with a timer that the stop has dropped.
TEST_F(Threads, StartsAndStopsOneServerFromTwoThreadsAtOnce)
{
    start("class W {\n  function quick() { return 1 }\n}\n"
          "dim w = new W\n"
          "dim s = new Server\n"
          "dim delivered = 0\n"
          "function on_s_callResult(r) { delivered++ }\n"
          "function restart() { return s.init(w, \"quick\") }\n"
          "function stop() { s.stop() }\n"
          "function runs() { return s.running }\n");
    std::atomic<bool> done = false;
    std::thread restarter([&] {
        while (!done)
            EXPECT_EQ(call(u"restart"), 1);
    });
    std::thread stopper([&] {
        while (!done)
            call(u"stop");
    });
    repeatFor(busyTime, [&] { KVL_CallTimer(1); });
    done = true;
    restarter.join();
    stopper.join();
    call(u"stop");
    EXPECT_EQ(call(u"runs"), 0);
    EXPECT_TRUE(support::waitUntil([&] { return KVL_CallTimer(1) == noTimerActive; }));
}

// A delegate, an event for the host and copies of one object, on both threads at once.
TEST_F(Threads, SignalsRaisesAndCopiesOnBothThreads)
{
    start("import sys.Delegate\n"
          "event told(text)\n"
          "class V {\n"
          "  dim name = \"v\", \"w\"\n"
          "  function greet(who) { return name[0] + who }\n"
          "}\n"
          "dim shared = new V\n"
          "class W {\n"
          "  function mix() {\n"
          "    dim d = new Delegate(shared, \"greet\")\n"
          "    dim copy = shared.copyObject()\n"
          "    told(d.signal(\"x\") + copy.name[1])\n"
          "  }\n"
          "}\n"
          "function fromHost() { return (new W).mix() }\n"
          "dim s = new Server\n"
          "s.init(new W, \"mix\")\n");
    repeatFor(busyTime, [&] { EXPECT_NE(call(u"fromHost"), -1); });
    EXPECT_EQ(host.error().code, 0u);
}

// The host's last reference to an object of the script goes on the host's thread, while a worker
// uses the same texts.
TEST_F(Threads, EndsAnObjectThatTheHostReleasesLast)
{
    start("class V {\n"
          "  dim name = \"shared text\"\n"
          "  function use() { return name + name }\n"
          "}\n"
          "dim kept = new V\n"
          "function renew() { kept = new V }\n"
          "dim s = new Server\n"
          "s.init(new V, \"use\")\n");
    repeatFor(busyTime, [&] {
        tContent object{};
        ASSERT_EQ(KVL_GetProperty(KVL_ContextObject(host.handle()), u"kept", &object, nullptr),
                  kvlOk);
        call(u"renew");
        KVL_ReleaseContent(&object);
    });
}

// A worker waits on a socket without the lock while the host's thread reopens and then closes
// it: each wakes the worker, whose call then fails instead of going on with a socket that is not
// the one it waited on.
TEST_F(Threads, WakesAWorkerInRecvWhenTheHostReopensOrClosesTheSocket)
{
    start("import sys.Socket\nimport sys.SocketAddress\n"
          "dim u = new Socket(\"ipv4\")\n"
          "u.open(\"udp\")\n"
          "u.bind(new SocketAddress(\"127.0.0.1\", " +
          std::to_string(support::freePort()) +
          "))\n"
          "dim waits = 0\n"
          "dim failed = 0\n"
          "class W {\n"
          "  function listen() {\n"
          "    waits++\n"
          "    return u.recv()\n"
          "  }\n"
          "}\n"
          "function on_s_callResult(r) {\n"
          "  if (r == false) failed++\n"
          "}\n"
          "function waiting() { return waits }\n"
          "function failures() { return failed }\n"
          "function renew() {\n"
          "  u.open(\"udp\")\n"
          "  return u.bind(new SocketAddress(\"127.0.0.1\", " +
          std::to_string(support::freePort()) +
          "))\n"
          "}\n"
          "function shut() { u.close() }\n"
          "dim s = new Server\n"
          "s.init(new W, \"listen\")\n");
    // Once the worker has counted its call, it soon waits in it.
    const auto wakesWorkerBy = [&](const char16_t* action, int32_t failures) {
        std::this_thread::sleep_for(20ms);
        call(action);
        return support::waitUntil([&] {
            KVL_CallTimer(1);
            return call(u"failures") >= failures;
        });
    };
    ASSERT_TRUE(support::waitUntil([&] { return call(u"waiting") > 0; }));
    EXPECT_TRUE(wakesWorkerBy(u"renew", 1));
    EXPECT_EQ(call(u"failures"), 1) << "the worker waits on the new socket";
    EXPECT_TRUE(wakesWorkerBy(u"shut", 2));
    EXPECT_EQ(host.error().code, 0u);
}

// Two threads wait on one socket, and one datagram or connection wakes both. The one that finds
// nothing left waits again without the lock, so the host's call with a time limit ends in time.
struct tSharedWait {
    const char* name;
    const char* type;
    // Without a limit for the workers, and with one for the host.
    const char* endless;
    const char* limited;
    int workers;

    friend void PrintTo(const tSharedWait& wait, std::ostream* out) { *out << wait.name; }
};

class SharedSocketWait : public Threads, public testing::WithParamInterface<tSharedWait> {
protected:
    // Makes one datagram arrive, or one connection wait.
    void wake(uint16_t port)
    {
        const platform::Endpoint at = support::loopback(port);
        platform::Socket& peer = peers.emplace_back();
        if (std::string_view(GetParam().type) == "udp") {
            const uint8_t datagram[] = {1};
            peer.open(at.family, platform::Protocol::udp);
            peer.sendTo(datagram, at);
        } else {
            peer.open(at.family, platform::Protocol::tcp);
            peer.connect(at);
        }
    }

    std::vector<platform::Socket> peers;
};

TEST_P(SharedSocketWait, EndsTheHostsWaitInTime)
{
    constexpr auto limit = 300ms;
    // Beyond this the host's call has missed its limit; the peers then wake whoever blocks.
    constexpr auto bound = 5s;
    const uint16_t port = support::freePort();
    std::string text = "import sys.Socket\nimport sys.SocketAddress\n"
                       "dim u = new Socket(\"ipv4\")\n"
                       "u.open(\"TYPE\")\n"
                       "u.bind(new SocketAddress(\"127.0.0.1\", PORT))\n"
                       "dim waits = 0\n"
                       "class W {\n"
                       "  function take() {\n"
                       "    waits++\n"
                       "    return ENDLESS\n"
                       "  }\n"
                       "}\n"
                       "function waiting() { return waits }\n"
                       "function timed() { return LIMITED.type != \"undef\" }\n"
                       "function shut() { u.close() }\n"
                       "dim s1 = new Server\n"
                       "dim s2 = new Server\n"
                       "s1.init(new W, \"take\")\n";
    if (GetParam().workers > 1)
        text += "s2.init(new W, \"take\")\n";
    text = std::regex_replace(text, std::regex("TYPE"), GetParam().type);
    text = std::regex_replace(text, std::regex("PORT"), std::to_string(port));
    text = std::regex_replace(text, std::regex("ENDLESS"), GetParam().endless);
    start(std::regex_replace(text, std::regex("LIMITED"), GetParam().limited));

    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(support::waitUntil([&] { return call(u"waiting") >= GetParam().workers; }));
        std::atomic<bool> answered = false;
        std::thread peer([&] {
            std::this_thread::sleep_for(limit / 4);
            wake(port);
            for (auto end = Clock::now() + bound; !answered; std::this_thread::sleep_for(10ms)) {
                if (Clock::now() > end)
                    wake(port);
            }
        });
        const auto begun = Clock::now();
        call(u"timed");
        const auto took = Clock::now() - begun;
        answered = true;
        peer.join();
        ASSERT_LT(took, bound) << "round " << round;
    }
    call(u"shut");
    EXPECT_EQ(host.error().code, 0u);
}

const tSharedWait sharedWaits[] = {
    {"TwoWorkersInRecv", "udp", "u.recv()", "u.recv(100, 300)", 2},
    {"TheHostsRecvBesideAWorker", "udp", "u.recv()", "u.recv(100, 300)", 1},
    {"TwoWorkersInAccept", "tcp", "u.accept()", "u.accept(300)", 2},
};

INSTANTIATE_TEST_SUITE_P(Waits, SharedSocketWait, testing::ValuesIn(sharedWaits), nameOfCase);

// The worker calls a Server's init, whose worker signals a Delegate: no script code of its own on
// either thread, only the system's objects, which the script's other threads use as well.
TEST_F(Threads, StartsAServerFromAWorkerThroughADelegate)
{
    start("import sys.Delegate\n"
          "class Work {\n"
          "  dim n = 0\n"
          "  function work() {\n"
          "    n++\n"
          "    return n\n"
          "  }\n"
          "}\n"
          "dim c = new Server\n"
          "dim d = new Server\n"
          "dim starts = 0\n"
          "function on_c_callResult(r) {}\n"
          "function on_d_callResult(r) {\n"
          "  if (r) starts++\n"
          "}\n"
          "function started() { return starts }\n"
          "d.init(c, \"init\", new Delegate(new Work, \"work\"), \"signal\")\n");
    ASSERT_TRUE(support::waitUntil([&] {
        KVL_CallTimer(1);
        return call(u"started") > 0;
    }));
    repeatFor(busyTime, [] { KVL_CallTimer(1); });
    EXPECT_EQ(host.error().code, 0u);
}

// A worker that never waits gives the lock up at each round of its loop, to the tick as to any
// other thread, so the script's timer fires.
TEST_F(Threads, FiresATimerWhileAWorkerLoopsForGood)
{
    start("dim n = 0\n"
          "class W {\n"
          "  function spin() {\n"
          "    while (true) n++\n"
          "  }\n"
          "}\n"
          "dim t = new Timer(0)\n"
          "function on_t_timeout() { print(n) }\n"
          "function count() { return n }\n"
          "dim s = new Server\n"
          "s.init(new W, \"spin\")\n"
          "t.active = true\n");
    ASSERT_TRUE(support::waitUntil([&] { return call(u"count") > 0; }));
    // The handler runs on this thread, which alone reads what it printed.
    EXPECT_TRUE(support::waitUntil([&] {
        KVL_CallTimer(1);
        return !host.output().empty();
    }));
}

// The host's tick runs a handler that gives the lock up at each round of its loop, and the worker
// that comes in then ticks too, from a callback, before the handler may end.
TEST_F(Threads, TicksFromACallbackOnAWorkerWhileTheHostsTickRunsAHandler)
{
    start("dim ticked = 0\n"
          "class W {\n"
          "  function work() {\n"
          "    tick(0)\n"
          "    ticked++\n"
          "    return 1\n"
          "  }\n"
          "}\n"
          "dim s = new Server\n"
          "dim t = new Timer(0)\n"
          "t.singleShot = true\n"
          "function on_t_timeout() {\n"
          "  s.init(new W, \"work\")\n"
          "  while (ticked == 0) {}\n"
          "}\n"
          "function count() { return ticked }\n"
          "t.active = true\n");
    EXPECT_TRUE(support::waitUntil([&] {
        KVL_CallTimer(1);
        return call(u"count") > 0;
    }));
    repeatFor(busyTime, [] { KVL_CallTimer(1); });
    EXPECT_EQ(host.error().code, 0u);
}

// Delegates and Timers belong to no script. The host holds one that it has read from the script,
// and uses it while a worker uses the same one.
struct tHeldUse {
    const char* name;
    const char16_t* variable;
    // Answers whether the engine has done what was asked.
    bool (*use)(KVL_Object* held);
};

bool signalDelegate(KVL_Object* held)
{
    const tContent argument{kvlInt, 0, {.int32 = 41}};
    tContent result{};
    const bool called = KVL_CallFunction(held, u"signal", &argument, &result) == kvlOk &&
                        result.tag == kvlInt && result.data.int32 == 42;
    KVL_ReleaseContent(&result);
    return called;
}

bool renameDelegatesMethod(KVL_Object* held)
{
    tContent name{};
    KVL_InsertStringRef(&name, u"next");
    const bool stored = KVL_SetProperty(held, u"method", &name, nullptr) == kvlOk;
    KVL_ReleaseContent(&name);
    return stored;
}

bool raiseTimeout(KVL_Object* held)
{
    return KVL_CallFunction(held, u"timeout", nullptr, nullptr) == kvlOk;
}

bool setInterval(KVL_Object* held)
{
    const tContent interval{kvlInt, 0, {.int32 = 1000}};
    return KVL_SetProperty(held, u"interval", &interval, nullptr) == kvlOk;
}

void PrintTo(const tHeldUse& use, std::ostream* out)
{
    *out << use.name;
}

constexpr tHeldUse heldUses[] = {
    {"SignalsADelegate", u"d", signalDelegate},
    {"RenamesADelegatesMethod", u"d", renameDelegatesMethod},
    {"RaisesATimersEvent", u"t", raiseTimeout},
    {"SetsATimersInterval", u"t", setInterval},
};

class HeldByTheHost : public Threads, public testing::WithParamInterface<tHeldUse> {};

TEST_P(HeldByTheHost, UsesAnObjectOfNoScriptBesideAWorker)
{
    start("import sys.Delegate\n"
          "class V {\n"
          "  dim name = \"v\"\n"
          "  function next(n) { return n + name.length }\n"
          "}\n"
          "dim v = new V\n"
          "dim d = new Delegate(v, \"next\")\n"
          "dim t = new Timer(1000)\n"
          "dim fired = 0\n"
          "function on_t_timeout() { fired++ }\n"
          "class W {\n"
          "  function work() {\n"
          "    d.method = \"ne\" + \"xt\"\n"
          "    t.interval = 999 + d.signal(0)\n"
          "    t.timeout()\n"
          "    return fired\n"
          "  }\n"
          "}\n"
          "dim s = new Server\n"
          "s.init(new W, \"work\")\n");
    KVL_Object* const script = KVL_ContextObject(host.handle());
    int wrong = 0;
    repeatFor(busyTime, [&] {
        tContent held{};
        ASSERT_EQ(KVL_GetProperty(script, GetParam().variable, &held, nullptr), kvlOk);
        wrong += !GetParam().use(held.data.object);
        KVL_ReleaseContent(&held);
    });
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(host.error().code, 0u) << "line " << host.error().position.line;
}

INSTANTIATE_TEST_SUITE_P(Threads, HeldByTheHost, testing::ValuesIn(heldUses), nameOfCase);

// The worker's own objects go on the worker's thread while the host releases the context.
TEST(ThreadsOfContexts, ReleasesAContextWhileItsWorkerRuns)
{
    for (int round = 0; round < 20; ++round) {
        KVL_Context* const context = runningContext(u"import sys.Server\n"
                                                    "dim shared = \"s\"\n"
                                                    "class W {\n"
                                                    "  dim text = \"w\"\n"
                                                    "  function work() { return text + shared }\n"
                                                    "}\n"
                                                    "dim s = new Server\n"
                                                    "s.init(new W, \"work\")\n");
        ASSERT_TRUE(context);
        std::this_thread::sleep_for(1ms);
        KVL_ReleaseContext(context);
    }
}

// Two contexts, each on a thread of its own: one makes and drops timers and changes the array that
// its timer's handler changes too, the other drives the timers of both.
TEST(ThreadsOfContexts, FiresTheTimersOfAContextOnAnotherThread)
{
    std::atomic<bool> done = false;
    std::thread owner([&] {
        KVL_Context* const context =
            runningContext(u"import sys.Timer\n"
                           "dim list[]\n"
                           "dim t = new Timer(0)\n"
                           "function on_t_timeout() { list.pushBack(\"tick\") }\n"
                           "function churn() {\n"
                           "  dim other = new Timer(0)\n"
                           "  other.active = true\n"
                           "  list.pushBack(\"own\")\n"
                           "  if (list.count > 100) list.count = 1\n"
                           "  return list.count\n"
                           "}\n"
                           "t.active = true\n");
        ASSERT_TRUE(context);
        repeatFor(busyTime, [&] { EXPECT_GT(callFunction(context, u"churn"), 0); });
        done = true;
        KVL_ReleaseContext(context);
    });
    std::thread ticker([&] {
        KVL_Context* const context = runningContext(u"import sys.Timer\n"
                                                    "dim t = new Timer(0)\n"
                                                    "dim n = 0\n"
                                                    "function on_t_timeout() { n++ }\n"
                                                    "t.active = true\n");
        ASSERT_TRUE(context);
        while (!done)
            KVL_CallTimer(1);
        KVL_ReleaseContext(context);
    });
    owner.join();
    ticker.join();
    EXPECT_EQ(KVL_CallTimer(0), -1);
}

// The tick waits for a script that is busy on another thread, which lets it in at the next round of
// its loop: the timer fires while the loop goes on.
TEST(ThreadsOfContexts, FiresATimerWhileItsScriptIsBusyOnAnotherThread)
{
    struct tBusy {
        std::atomic<bool> hasBegun = false;
        // Cleared to let the script end.
        std::atomic<bool> goesOn = true;
    } busy;
    const KVL_EventCallback answer = [](KVL_Context*, const KVL_Char*, tContent*, tContent* result,
                                        void* cookie) {
        auto& state = *static_cast<tBusy*>(cookie);
        state.hasBegun = true;
        result->tag = kvlBool;
        result->data.boolean = state.goesOn;
        return 0;
    };
    KVL_Context* context = KVL_CreateContext();
    KVL_RegisterEventCallback(context, u"host", answer, &busy);
    ASSERT_EQ(KVL_Compile(context, u"import sys.Timer\n"
                                   u"event stillBusy()\n"
                                   u"dim fired = 0\n"
                                   u"dim t = new Timer(0)\n"
                                   u"function on_t_timeout() { fired++ }\n"
                                   u"function count() { return fired }\n"
                                   u"function busy() { while (stillBusy()) {} }\n"
                                   u"t.active = true\n"),
              kvlOk);
    ASSERT_EQ(KVL_Call(KVL_ContextObject(context), nullptr), kvlOk);

    std::thread owner([&] { callFunction(context, u"busy"); });
    ASSERT_TRUE(support::waitUntil([&] { return busy.hasBegun.load(); }));
    EXPECT_EQ(KVL_CallTimer(1), 0);
    EXPECT_EQ(callFunction(context, u"count"), 1);
    EXPECT_EQ(KVL_CallTimer(0), 0);
    EXPECT_EQ(callFunction(context, u"count"), 2);
    busy.goesOn = false;
    owner.join();
    KVL_ReleaseContext(context);
}

// Each context calls into the other while the other calls into it, from two threads that take turns
// in the engine, and neither waits for the other for good.
TEST(ThreadsOfContexts, CallEachOtherFromTwoThreadsWithoutWaitingForGood)
{
    const char16_t* const script = u"dim other\n"
                                   u"dim calls = 0\n"
                                   u"function back(n) {\n"
                                   u"  calls++\n"
                                   u"  return n + 1\n"
                                   u"}\n"
                                   u"function viaOther(n) {\n"
                                   u"  calls++\n"
                                   u"  return other.back(n) + 1\n"
                                   u"}\n";
    KVL_Context* contexts[2];
    for (KVL_Context*& context : contexts) {
        context = runningContext(script);
        ASSERT_TRUE(context);
    }
    for (int side = 0; side < 2; ++side) {
        tContent other{};
        KVL_InsertObject(&other, KVL_ContextObject(contexts[1 - side]));
        ASSERT_EQ(KVL_SetProperty(KVL_ContextObject(contexts[side]), u"other", &other, nullptr),
                  kvlOk);
        KVL_ReleaseContent(&other);
    }

    std::atomic<int> wrong = 0;
    const auto callAcross = [&](KVL_Context* context) {
        repeatFor(busyTime, [&] {
            tContent argument{};
            argument.tag = kvlInt;
            argument.data.int32 = 40;
            tContent result{};
            if (KVL_CallFunction(KVL_ContextObject(context), u"viaOther", &argument, &result) !=
                    kvlOk ||
                result.data.int32 != 42)
                ++wrong;
            KVL_ReleaseContent(&result);
        });
    };
    std::thread first(callAcross, contexts[0]);
    std::thread second(callAcross, contexts[1]);
    first.join();
    second.join();
    EXPECT_EQ(wrong, 0);

    tContent nothing{};
    for (KVL_Context* context : contexts) {
        KVL_SetProperty(KVL_ContextObject(context), u"other", &nothing, nullptr);
        KVL_ReleaseContext(context);
    }
}

// A callback on a worker ends the script while the host's thread waits for the lock in a call of
// the script itself, or of an object of it that the host holds. That call may wait for the end, or
// fail; nothing else may become of it.
struct tEnding {
    const char* name;
    void (*end)(KVL_Context*);
    // Whether the end has released the context too.
    bool releases;
    // The variable whose object the host calls, or null for the script.
    const char16_t* called;
};

void PrintTo(const tEnding& ending, std::ostream* out)
{
    *out << ending.name;
}

constexpr tEnding endings[] = {
    {"ClearCompile", KVL_ClearCompile, false, nullptr},
    {"ClearCompileUnderAHeldObject", KVL_ClearCompile, false, u"v"},
    {"ReleaseContext", KVL_ReleaseContext, true, nullptr},
    {"ReleaseContextUnderAHeldObject", KVL_ReleaseContext, true, u"v"},
};

class EndedByAWorkersCallback : public testing::TestWithParam<tEnding> {};

TEST_P(EndedByAWorkersCallback, LetsTheHostsWaitingCallEndOrFail)
{
    struct tMeeting {
        void (*end)(KVL_Context*);
        std::atomic<bool> hostMayCall = false;
        std::atomic<bool> ended = false;
    } meeting{GetParam().end};
    const KVL_EventCallback onLeave = [](KVL_Context* context, const KVL_Char*, tContent*,
                                         tContent*, void* cookie) {
        auto& state = *static_cast<tMeeting*>(cookie);
        state.hostMayCall = true;
        // Time for the host's call to begin waiting for the lock, which this thread holds.
        std::this_thread::sleep_for(20ms);
        state.end(context);
        state.ended = true;
        return 0;
    };
    KVL_Context* const context = KVL_CreateContext();
    KVL_RegisterEventCallback(context, u"host", onLeave, &meeting);
    ASSERT_EQ(KVL_Compile(context, u"import sys.Server\n"
                                   u"event leave()\n"
                                   u"dim left = false\n"
                                   u"class W {\n"
                                   u"  function work() {\n"
                                   u"    if (!left) {\n"
                                   u"      left = true\n"
                                   u"      leave()\n"
                                   u"    }\n"
                                   u"    return 1\n"
                                   u"  }\n"
                                   u"}\n"
                                   u"function answer() { return 42 }\n"
                                   u"class V {\n"
                                   u"  function answer() { return 42 }\n"
                                   u"}\n"
                                   u"dim v = new V\n"
                                   u"dim s = new Server\n"
                                   u"s.init(new W, \"work\")\n"),
              kvlOk);
    KVL_Object* const script = KVL_ContextObject(context);
    ASSERT_EQ(KVL_Call(script, nullptr), kvlOk);
    // A record of the host's may outlive the context, and the class of its object.
    tContent held{};
    if (GetParam().called) {
        ASSERT_EQ(KVL_GetProperty(script, GetParam().called, &held, nullptr), kvlOk);
    }

    ASSERT_TRUE(support::waitUntil([&] { return meeting.hostMayCall.load(); }));
    tContent result{};
    const int outcome = KVL_CallFunction(GetParam().called ? held.data.object : script, u"answer",
                                         nullptr, &result);
    EXPECT_TRUE(outcome == kvlOk || outcome == kvlFailed || outcome == kvlNoSuchFunction)
        << outcome;
    if (outcome == kvlOk) {
        EXPECT_EQ(result.data.int32, 42);
    }
    KVL_ReleaseContent(&result);
    EXPECT_TRUE(support::waitUntil([&] { return meeting.ended.load(); }));
    if (!GetParam().releases)
        KVL_ReleaseContext(context);
    KVL_ReleaseContent(&held);
}

INSTANTIATE_TEST_SUITE_P(ThreadsOfContexts, EndedByAWorkersCallback, testing::ValuesIn(endings),
                         nameOfCase);

// One host thread puts the script into a record while another thread calls the script, and both
// change its count. The first record of an object once did more than that, so each round has a new
// context.
TEST(ThreadsOfContexts, InsertsTheScriptIntoARecordWhileAnotherThreadCallsIt)
{
    for (int round = 0; round < 50; ++round) {
        KVL_Context* const context = runningContext(u"dim n = 0\n"
                                                    u"function next() {\n"
                                                    u"  n++\n"
                                                    u"  return n\n"
                                                    u"}\n");
        ASSERT_TRUE(context);
        std::atomic<bool> go = false;
        std::thread inserter([&] {
            while (!go) {
            }
            tContent record{};
            KVL_InsertObject(&record, KVL_ContextObject(context));
            KVL_ReleaseContent(&record);
        });
        go = true;
        int32_t last = 0;
        for (int call = 0; call < 20; ++call)
            last = callFunction(context, u"next");
        inserter.join();
        EXPECT_EQ(last, 20);
        KVL_ReleaseContext(context);
    }
}

// The thread that has used a context ends, and a new one, which may well have the same thread-local
// addresses, calls it from then on. The worker that the new thread starts still gets its turn
// while the new thread runs code that waits for it.
TEST(ThreadsOfContexts, LetsAWorkerInWhileANewThreadOfTheHostCalls)
{
    KVL_Context* context = nullptr;
    std::thread([&] {
        context = runningContext(u"import sys.Server\n"
                                 u"dim calls = 0\n"
                                 u"class W {\n"
                                 u"  function work() {\n"
                                 u"    calls++\n"
                                 u"    return 1\n"
                                 u"  }\n"
                                 u"}\n"
                                 u"dim s = new Server\n"
                                 u"function begin() { return s.init(new W, \"work\") }\n"
                                 u"function awaitWorker() {\n"
                                 u"  while (calls == 0) {}\n"
                                 u"  return calls\n"
                                 u"}\n");
    }).join();
    ASSERT_TRUE(context);
    std::thread([&] {
        ASSERT_EQ(callFunction(context, u"begin"), 1);
        EXPECT_GT(callFunction(context, u"awaitWorker"), 0);
    }).join();
    KVL_ReleaseContext(context);
}

// Every context has a Server whose function returns at once, so that results pile up for each
// tick. Eight threads call and tick a context of their own each, and a ninth one that this thread
// has made. Each thread sees the results of its own context delivered.
TEST(ThreadsOfContexts, TicksWhileEveryContextRunsABusyServer)
{
    constexpr int owners = 8;
    constexpr int rounds = 50;
    const char16_t* const script = u"import sys.Server\n"
                                   u"dim delivered = 0\n"
                                   u"class W {\n"
                                   u"  function quick() { return 1 }\n"
                                   u"}\n"
                                   u"function on_s_callResult(r) { delivered++ }\n"
                                   u"function count() { return delivered }\n"
                                   u"dim s = new Server\n"
                                   u"s.init(new W, \"quick\")\n";
    const auto callAndTick = [](KVL_Context* context) {
        int wrong = 0;
        for (int round = 0; round < rounds; ++round) {
            wrong += callFunction(context, u"count") < 0;
            KVL_CallTimer(1);
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(support::waitUntil([&] {
            KVL_CallTimer(1);
            return callFunction(context, u"count") > 0;
        }));
    };
    KVL_Context* const shared = runningContext(script);
    ASSERT_TRUE(shared);
    std::vector<std::thread> threads;
    for (int owner = 0; owner < owners; ++owner) {
        threads.emplace_back([&] {
            if (KVL_Context* const own = runningContext(script)) {
                callAndTick(own);
                KVL_ReleaseContext(own);
            }
        });
    }
    threads.emplace_back(callAndTick, shared);
    for (std::thread& thread : threads)
        thread.join();
    KVL_ReleaseContext(shared);
}

// A Server that its own code stops, restarts or drops: its handler on the thread that ticks, or
// its function on its worker's thread, while the host ticks and starts it again. A Server that its
// handler drops goes once that handler has returned. Each ends, and the host hears of no error.
struct tSelfEnding {
    const char* name;
    // The handler of the results, then the body of the worker's function.
    const char* handler;
    const char* function;
};

constexpr tSelfEnding selfEndings[] = {
    {"StopsInItsHandler", "s.stop()", "return 1"},
    {"RestartsInItsHandler", "s.init(w, \"work\")", "return 1"},
    {"DropsItselfInItsHandler", "s = new Server", "return 1"},
    {"StopsInItsFunction", "", "s.stop()\n    return 1"},
    {"RestartsInItsFunction", "", "s.init(w, \"work\")\n    return 1"},
    {"DropsItselfInItsFunction", "", "s = new Server\n    s.init(w, \"work\")\n    return 1"},
};

class EndedByItsOwnCode : public Threads, public testing::WithParamInterface<tSelfEnding> {};

TEST_P(EndedByItsOwnCode, EndsTheServerWithoutHarm)
{
    start(std::string("class W {\n  function work() {\n    ") + GetParam().function +
          "\n  }\n}\n"
          "dim w = new W\n"
          "dim s = new Server\n"
          "dim delivered = 0\n"
          "function on_s_callResult(r) {\n  delivered++\n  " +
          GetParam().handler +
          "\n}\n"
          "function again() { return s.init(w, \"work\") }\n"
          "function stop() { s.stop() }\n");
    repeatFor(busyTime, [&] {
        KVL_CallTimer(1);
        if (call(u"again") != 1)
            ADD_FAILURE() << "line " << host.error().position.line;
        KVL_CallTimer(1);
    });
    call(u"stop");
    EXPECT_EQ(host.error().code, 0u) << "line " << host.error().position.line;
}

INSTANTIATE_TEST_SUITE_P(Threads, EndedByItsOwnCode, testing::ValuesIn(selfEndings), nameOfCase);

// Servers that a Server's function starts and drops at each call, and that the host's thread starts
// and drops too, while their workers are inside a call that only a stop ends. The context goes at
// the end with the inner workers still at work.
TEST(ThreadsOfContexts, StartsAndDropsServersWhoseWorkersAreInsideACall)
{
    repeatFor(busyTime, [] {
        KVL_Context* const context = runningContext(u"import sys.Server\n"
                                                    u"import sys.Timer\n"
                                                    u"dim started = 0\n"
                                                    u"class Busy {\n"
                                                    u"  function loop() { while (true) {} }\n"
                                                    u"}\n"
                                                    u"class Outer {\n"
                                                    u"  function work() {\n"
                                                    u"    dim inner = new Server\n"
                                                    u"    inner.init(new Busy, \"loop\")\n"
                                                    u"    started++\n"
                                                    u"    return started\n"
                                                    u"  }\n"
                                                    u"}\n"
                                                    u"dim kept = new Server\n"
                                                    u"dim outer = new Server\n"
                                                    u"outer.init(new Outer, \"work\")\n"
                                                    u"function churn() {\n"
                                                    u"  dim dropped = new Server\n"
                                                    u"  dropped.init(new Busy, \"loop\")\n"
                                                    u"  kept = new Server\n"
                                                    u"  kept.init(new Outer, \"work\")\n"
                                                    u"  return started\n"
                                                    u"}\n");
        ASSERT_TRUE(context);
        for (int call = 0; call < 5; ++call) {
            EXPECT_GE(callFunction(context, u"churn"), 0);
            KVL_CallTimer(1);
        }
        KVL_ReleaseContext(context);
    });
}

// Two threads of the host ask for the same last error at once and read the record that they are
// answered: asking again, with no new error, leaves the record as it is.
TEST(ThreadsOfContexts, ReadsTheLastErrorOnTwoThreadsAtOnce)
{
    KVL_Context* const context = KVL_CreateContext();
    ASSERT_NE(KVL_Compile(context, u"function broken( {"), kvlOk);
    const uint32_t expected = KVL_GetError(context)->code;
    ASSERT_NE(expected, 0u);
    const auto readAgain = [&] {
        int wrong = 0;
        repeatFor(busyTime / 3, [&] {
            const tErrorReport* const error = KVL_GetError(context);
            wrong += error->code != expected || !error->message || error->position.line != 0;
        });
        EXPECT_EQ(wrong, 0);
    };
    std::thread other(readAgain);
    readAgain();
    other.join();
    KVL_ReleaseContext(context);
}

} // namespace
