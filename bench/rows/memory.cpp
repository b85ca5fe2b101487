// How much of the heap a script holds.

#include "bench/counters.h"
#include "bench/interpreters.h"
#include "bench/rows/rows.h"
#include "bench/table.h"
#include "tests/support/process_usage.h"

namespace bench {
namespace {

constexpr const char16_t* script = uR"(
    dim list[]
    function fill(n) {
      for (i = 0, i < n, i++) { list.pushBack(i) }
      return list.count
    }
    function empty() {
      list.clear()
    }
    class Box {
      dim content constructor
    }
    function work(n) {
      dim box = new Box("number " + n)
      dim pair = (box: box, n: n)
      return pair["box"].content.length
    }
    class TreeNode {
      dim left
      dim right
      dim item constructor
      dim weight = 1
    }
    dim kept
    function build(item, depth) {
      dim node = new TreeNode(item)
      if (depth > 0) {
        node.left = build(2 * item - 1, depth - 1)
        node.right = build(2 * item, depth - 1)
      }
      return node
    }
    function grow(depth) {
      kept = build(0, depth)
      return kept.item
    }
    function drop() {
      kept = undef
    })";

constexpr const char* twin = R"(
    list = {}
    function fill(n)
      list = list or {}
      for i = 0, n - 1 do list[#list + 1] = i end
      return #list
    end
    function empty()
      list = nil
    end
    function work(n)
      local box = {content = "number " .. n}
      local pair = {box = box, n = n}
      return #pair.box.content
    end
    local TreeNode = {}
    TreeNode.__index = TreeNode
    local function build(item, depth)
      local node = setmetatable({left = nil, right = nil, item = item, weight = 1}, TreeNode)
      if depth > 0 then
        node.left = build(2 * item - 1, depth - 1)
        node.right = build(2 * item, depth - 1)
      end
      return node
    end
    function grow(depth)
      kept = build(0, depth)
      return kept.item
    end
    function drop()
      kept = nil
    end)";

template <typename Gauge, typename Work>
double growthOf(Gauge bytes, Work work)
{
    const int64_t before = bytes();
    work();
    return static_cast<double>(bytes() - before);
}

// A row of bytes that we hold against those that Lua holds for the same work.
void printHeapRow(const std::string& work, int64_t ours, int64_t reference)
{
    printRow({work, sizeText(ours), "Lua: " + sizeText(reference),
              numberText(static_cast<double>(ours) / reference, 2), "at most Lua's",
              ours <= reference});
}

// The functions of the script and its twin that make what is measured and let it go again.
struct tHeldWork {
    const char16_t* make;
    const char16_t* drop;
    const char* twinMake;
    const char* twinDrop;
    // The argument of the first round.
    int32_t warmUp;
};

// What each language holds once the work has run with the argument, and the most that it held
// meanwhile. Both take their memory from the C library here, so the same count serves both.
void measureHeld(const tHeldWork& work, int32_t argument, const std::string& heldRow,
                 const std::string& peakRow)
{
    CKorvane korvane(script);
    CLua lua(twin);

    // A first round leaves out what each language keeps once it has run the code, such as the
    // places where names were found. Then each counts what the work makes anew.
    korvane.call(work.make, work.warmUp);
    korvane.call(work.drop);
    lua.call(work.twinMake, work.warmUp);
    lua.call(work.twinDrop);
    const auto collect = [&] { lua_gc(lua.get(), LUA_GCCOLLECT); };
    collect();

    const tHeapUse ours = measureHeapUse([&] { korvane.call(work.make, argument); });
    const tHeapUse reference = measureHeapUse([&] { lua.call(work.twinMake, argument); }, collect);
    printHeapRow(heldRow, ours.held, reference.held);
    printHeapRow(peakRow, ours.peak, reference.peak);
}

// A whole list: a new table in Lua, and here the block that takes the place of the one that the
// first round left.
void measureArray()
{
    measureHeld({u"fill", u"empty", "fill", "empty", 1}, 1'000'000,
                "memory: an array of a million ints", "memory: its peak while it grows");
}

// A tree of objects that the script keeps, as a whole and at its peak while it is built.
void measureTree()
{
    measureHeld({u"grow", u"drop", "grow", "drop", 2}, 16, "memory: a tree of 131071 objects",
                "memory: its peak while it is built");
}

// Answers the growth over the calls, after a few for the caches to fill.
template <typename Gauge, typename Call>
double growthOverCalls(Gauge bytes, Call call)
{
    constexpr int warmUpCalls = 10'000;
    constexpr int calls = 10'000'000;
    const auto callUpTo = [&](int count) {
        for (int turn = 0; turn < count; ++turn)
            call(turn);
    };
    callUpTo(warmUpCalls);
    return growthOf(bytes, [&] { callUpTo(calls); });
}

void measureSteadiness()
{
    CKorvane korvane(script);
    CLua lua(twin);

    const double ours =
        growthOverCalls(support::heapBytes, [&](int n) { korvane.call(u"work", n); });
    const double reference =
        growthOverCalls([&] { return lua.heldBytes(); }, [&](int n) { lua.call("work", n); });
    printRow({.work = "memory: growth over ten million calls",
              .figure = sizeText(ours),
              .reference = "Lua: " + sizeText(reference),
              .goal = "none",
              .met = ours <= 0});
}

} // namespace

void measureMemory()
{
    measureArray();
    measureTree();
    measureSteadiness();
}

} // namespace bench
