// Every script in bench/programs against its Lua twin. Both have a main() that answers a checksum.

#include "bench/interpreters.h"
#include "bench/rows/rows.h"
#include "bench/table.h"
#include "platform/encoding.h"
#include "tests/support/files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace bench {
namespace {

using std::filesystem::path;

constexpr double limitOfEach = 1.5;
constexpr double limitOfMean = 1;

std::set<path> findPrograms()
{
    std::set<path> programs;
    for (const path& file :
         std::filesystem::directory_iterator(KORVANE_SOURCE_DIR "/bench/programs")) {
        if (file.extension() == ".kvx")
            programs.insert(file);
    }
    return programs;
}

// Each run is timed from an empty state to its release, so that neither side leaves garbage behind.
double measureProgram(path file)
{
    std::string name = file.stem();
    std::ranges::replace(name, '_', ' ');
    const std::u16string script = platform::fromUtf8(support::readFile(file.native()));
    const std::string twin = support::readFile(file.replace_extension(".lua").native());

    int64_t checksum = 0;
    const tTimes times =
        compare(repeated(1, [&] { checksum = CKorvane(script).call(u"main"); }),
                repeated(1, [&] { expectResult(name, checksum, CLua(twin).call("main")); }));
    printComparison("script: " + name, times, "Lua", limitOfEach);
    return times.ratio();
}

} // namespace

void measurePrograms()
{
    const std::set<path> programs = findPrograms();
    double product = 1;
    for (const path& file : programs)
        product *= measureProgram(file);

    const double mean = std::pow(product, 1.0 / static_cast<double>(programs.size()));
    printRow({.work = "scripts: geometric mean",
              .ratio = numberText(mean, 2),
              .goal = "at most " + limitText(limitOfMean),
              .met = mean <= limitOfMean});
}

} // namespace bench
