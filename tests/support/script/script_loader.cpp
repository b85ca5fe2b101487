#include "tests/support/script/script_case.h"

#include "tests/support/files.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

namespace support {
namespace {

constexpr std::string_view headingMark = "## ";
constexpr std::string_view exampleStart = "```kvx";
constexpr std::string_view exampleEnd = "```";

// Gathers the cases of one file.
class CaseCollector {
public:
    CaseCollector(const std::filesystem::path& file, std::vector<ScriptCase>& cases)
        : fileName(file.filename().string()), cases(cases)
    {}

    void begin(int line, std::string newHeading = {})
    {
        end();
        heading = std::move(newHeading);
        open = {fileName + ':' + std::to_string(line) + ' ' + heading, {}, files};
    }

    void addLine(int number, const std::string& line)
    {
        if (!open)
            return;
        if (line.starts_with(headingMark))
            return begin(number, line.substr(headingMark.size()));
        open->text += line + '\n';
        const size_t first = line.find_first_not_of(' ');
        hasCode |= first != line.npos && line[first] != '#';
    }

    void end()
    {
        if (open && heading.ends_with(".kvx"))
            files[heading] = open->text;
        else if (open && (hasCode || !heading.empty()))
            cases.push_back(*open);
        open.reset();
        hasCode = false;
    }

private:
    const std::string fileName;
    std::vector<ScriptCase>& cases;
    std::map<std::string, std::string> files;
    std::optional<ScriptCase> open;
    std::string heading;
    bool hasCode = false;
};

void loadFile(const std::filesystem::path& file, std::vector<ScriptCase>& cases)
{
    const bool isPage = file.extension() == ".md";
    if (!isPage && file.extension() != ".kvx")
        return;

    CaseCollector collector(file, cases);
    if (!isPage)
        collector.begin(1);
    std::istringstream lines(readFile(file.string()));
    int number = 1;
    for (std::string line; std::getline(lines, line); ++number) {
        if (isPage && line == exampleStart)
            collector.begin(number);
        else if (isPage && line == exampleEnd)
            collector.end();
        else
            collector.addLine(number, line);
    }
    collector.end();
}

} // namespace

std::vector<ScriptCase> loadScriptCases(std::string_view path)
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(path))
        files.assign(std::filesystem::directory_iterator(path), {});
    else
        files.emplace_back(path);
    std::ranges::sort(files);

    std::vector<ScriptCase> cases;
    for (const std::filesystem::path& file : files)
        loadFile(file, cases);
    if (cases.empty())
        throw std::runtime_error("no scripts in " + std::string(path));
    return cases;
}

} // namespace support
