// Whether ten times the work takes about ten times as long.

#include "bench/interpreters.h"
#include "bench/rows/rows.h"
#include "bench/table.h"
#include "bench/workloads.h"

namespace bench {
namespace {

constexpr int smallest = 1000;
constexpr int largest = 1'000'000;
constexpr int factor = 10;
// The highest ratio allowed for a tenfold step. Linear work gives about 10 and quadratic work
// about 100, so 15 leaves room for noise and cache effects.
constexpr double limit = 15;

// Each answers its argument.
constexpr const char16_t* script = uR"(
    function elements(n) {
      dim list[]
      for (i = 0, i < n, i++) { list.pushBack(i) }
      return list.count
    }
    function characters(n) {
      dim text = ""
      for (i = 0, i < n, i++) { text += "x" }
      return text.length
    }
    class Link {
      dim next constructor
    }
    function objects(n) as int {
      dim chain
      for (i = 0, i < n, i++) {
        chain = new Link(chain)
        result++
      }
    })";

// Answers a trial that does the work for a size.
using Sized = std::function<Trial(int size)>;

// Shows the worst of the steps from one size to the next.
void measureSteps(const std::string& work, const Sized& trialOf, int rounds)
{
    tTimes worst{0, 1};
    int worstSize = 0;
    // Starts at 10,000, because each size is held against a tenth of itself; 1000 serves only as a
    // reference. The steps end at 10,000, 100,000 and 1,000,000.
    for (int size = smallest * factor; size <= largest; size *= factor) {
        const tTimes times = compare(trialOf(size), trialOf(size / factor), rounds);
        if (times.ratio() > worst.ratio()) {
            worst = times;
            worstSize = size;
        }
    }
    printComparison("growth: " + work + ", n = " + std::to_string(worstSize), worst, "n / 10",
                    limit);
}

void measureFunction(const std::string& work, const char16_t* name)
{
    constexpr int rounds = 9;
    CKorvane korvane(script);
    const Sized trialOf = [&](int size) {
        // A trial handles a million items at any size: 1000 calls for n = 1000, one call for n =
        // 1,000,000. The size is captured by value because the trial runs after this lambda has
        // returned.
        return repeated(largest / size,
                        [&, size] { expectResult(work, korvane.call(name, size), size); });
    };
    measureSteps(work, trialOf, rounds);
}

void measureCompiling()
{
    constexpr int rounds = 3;
    constexpr int fewestLinesPerTrial = 100'000;
    const Sized trialOf = [](int size) {
        // Gives 100 repetitions for 1000 lines and one for 100,000. For a million lines the
        // division gives 0, which is raised to 1. The text is built with the lambda, ahead of the
        // repetitions.
        return repeated(std::max(fewestLinesPerTrial / size, 1),
                        [text = korvaneLines(size)] { CKorvane{text}; });
    };
    measureSteps("compile and run n lines", trialOf, rounds);
}

} // namespace

void measureGrowth()
{
    measureFunction("append n elements", u"elements");
    measureFunction("append n characters", u"characters");
    measureFunction("make and drop n objects", u"objects");
    measureCompiling();
}

} // namespace bench
