/*
 * Prints a benchmark table to standard output and turns measured figures into its short texts. The
 * heading, its rule and each row end up in printCells, which pads and flushes them, so a run that
 * stops early leaves the rows already printed. A comparison is turned into texts first and then
 * printed as an ordinary row.
 */
#include "bench/table.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace bench {
namespace {

constexpr std::array columnWidths = {48, 24, 28, 5, 17, 3};
using Cells = std::array<std::string, columnWidths.size()>;

void printCells(const Cells& cells)
{
    for (size_t column = 0; column < cells.size(); ++column)
        std::printf("| %-*s ", columnWidths[column], cells[column].c_str());
    std::puts("|");
    std::fflush(stdout);
}

// Each unit is a thousand times the one before.
std::string scaled(double value, std::initializer_list<const char*> units)
{
    auto unit = units.begin();
    // From 999.5 on, three digits would round to 1000, so the next unit takes over; the last unit
    // keeps whatever is left. 0.00123 s enters as 1230000 ns and leaves as 1.23 ms.
    for (; std::abs(value) >= 999.5 && unit + 1 != units.end(); ++unit)
        value /= 1000;
    // The limits sit where rounding adds a digit: 9.996 prints as 10.0, not 10.00.
    const int decimals = value == 0 || value >= 99.95 ? 0 : value >= 9.995 ? 1 : 2;
    return numberText(value, decimals) + ' ' + *unit;
}

} // namespace

void printHeading()
{
    printCells({"work", "Korvane", "reference", "ratio", "goal", "met"});
    Cells rules;
    for (size_t column = 0; column < rules.size(); ++column)
        rules[column].assign(columnWidths[column], '-');
    printCells(rules);
}

void printRow(const tRow& row)
{
    printCells({row.work, row.figure, row.reference, row.ratio, row.goal, row.met ? "yes" : "NO"});
}

void printComparison(const std::string& work, tTimes times, const std::string& reference,
                     double limit)
{
    printRow({work, timeText(times.ours), reference + ": " + timeText(times.reference),
              numberText(times.ratio(), 2), "at most " + limitText(limit), times.ratio() <= limit});
}

std::string timeText(double seconds)
{
    return scaled(seconds * 1e9, {"ns", "us", "ms", "s"});
}

std::string sizeText(double bytes)
{
    return scaled(bytes, {"B", "kB", "MB"});
}

std::string limitText(double limit)
{
    return numberText(limit, limit == std::floor(limit) ? 0 : 1);
}

std::string numberText(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace bench
