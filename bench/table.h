#pragma once

#include "bench/timing.h"

#include <string>

// The table goes to standard output as Markdown, each row as soon as it is known.
namespace bench {

struct tRow {
    std::string work;
    std::string figure = "";
    std::string reference = "";
    std::string ratio = "";
    std::string goal;
    bool met;
};

void printHeading();
void printRow(const tRow& row);

// A row whose goal is to take at most `limit` times as long as the reference.
void printComparison(const std::string& work, tTimes times, const std::string& reference,
                     double limit);

// With three digits and a unit.
std::string timeText(double seconds);
std::string sizeText(double bytes);

std::string numberText(double value, int decimals);
// A goal's factor, with its tenths if it has any.
std::string limitText(double limit);

} // namespace bench
