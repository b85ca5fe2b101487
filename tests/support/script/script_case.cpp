#include "tests/support/script/script_case.h"

#include "platform/encoding.h"
#include "tests/support/script/script_host.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <regex>
#include <sstream>

namespace support {
namespace {

struct Place {
    size_t line;
    size_t offset;
    size_t length;
};

struct Outcome {
    std::vector<std::string> output;
    // Such as "run error 7".
    std::string error;
    std::optional<Place> place;
};

std::string describe(const Outcome& outcome, bool withPlace)
{
    std::ostringstream text;
    for (const std::string& line : outcome.output)
        text << "  [" << line << "]\n";
    if (!outcome.error.empty())
        text << "  " << outcome.error;
    if (withPlace && outcome.place) {
        text << " in line " << outcome.place->line + 1 << ", offset " << outcome.place->offset
             << ", length " << outcome.place->length;
    }
    return text.str();
}

size_t unitsIn(const std::string& text)
{
    return platform::fromUtf8(text).size();
}

// Answers the text to compile.
std::string readExpectations(const std::string& script, Outcome& expected)
{
    static const std::regex outputNote("# expect: ?(.*)");
    static const std::regex errorNote(R"( *# *(\^*) *((?:compile|run) error \d+).*)");

    std::string text;
    Place lastLine{};
    size_t lineCount = 0;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        std::smatch note;
        if (std::regex_match(line, note, errorNote)) {
            expected.error = note[2];
            if (const size_t carets = note.length(1))
                expected.place = {lastLine.line, lastLine.offset + note.position(1), carets};
            continue;
        }
        if (std::regex_search(line, note, outputNote))
            expected.output.push_back(note[1]);
        lastLine = {lineCount++, unitsIn(text), 0};
        text += line + '\n';
    }

    text.erase(text.find_last_not_of('\n') + 1);
    // The end of the text has no length.
    if (expected.place && expected.place->offset == unitsIn(text))
        expected.place->length = 0;
    return text;
}

// The timers get the time that they ask for at once. Threads that they wait for take real time,
// and may start a timer after a while without one.
void runTimers(const ScriptHost& host, size_t awaitedLines, uint32_t earlierCode)
{
    constexpr auto idleLimit = std::chrono::seconds(2);
    auto idleSince = std::chrono::steady_clock::now();
    int due = 0;
    std::ignore = waitUntil([&] {
        if (host.output().size() >= awaitedLines || host.error().code != earlierCode)
            return true;
        due = KVL_CallTimer(std::max(due, 0));
        if (due >= 0)
            idleSince = std::chrono::steady_clock::now();
        return std::chrono::steady_clock::now() - idleSince > idleLimit;
    });
}

Outcome run(const std::string& text, size_t awaitedLines, bool awaitsError)
{
    ScriptHost host;
    Outcome outcome;
    if (!host.compile(text)) {
        outcome.error = "compile error ";
    } else if (!host.run()) {
        outcome.error = "run error ";
    } else if (host.output().size() < awaitedLines || awaitsError) {
        const uint32_t earlierCode = host.error().code;
        runTimers(host, awaitsError ? SIZE_MAX : awaitedLines, earlierCode);
        if (host.error().code != earlierCode)
            outcome.error = "run error ";
    }

    outcome.output = host.output();
    if (!outcome.error.empty()) {
        const tErrorReport& report = host.error();
        outcome.error += std::to_string(report.code);
        outcome.place = {size_t(report.position.line), size_t(report.position.offset),
                         size_t(report.position.length)};
    }
    return outcome;
}

} // namespace

std::string checkScriptCase(const ScriptCase& script)
{
    const TempFolder folder;
    for (const auto& [name, content] : script.files)
        folder.write(name, content);
    const CurrentFolder inside(folder.path());

    Outcome expected;
    const std::string text = readExpectations(script.text, expected);
    const Outcome actual = run(text, expected.output.size(), !expected.error.empty());
    const bool withPlace = expected.place.has_value();
    if (describe(actual, withPlace) == describe(expected, withPlace))
        return {};
    return script.name + "\nexpected:\n" + describe(expected, true) + "\nbut got:\n" +
           describe(actual, true);
}

} // namespace support
