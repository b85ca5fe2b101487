#include "tests/support/temp_folder.h"

#include "platform/encoding.h"
#include "tests/support/files.h"

#include <filesystem>
#include <random>

namespace support {
namespace {

namespace fs = std::filesystem;

std::string toText(fs::path path)
{
    return platform::toUtf8(path.make_preferred().u16string());
}

fs::path toPath(std::string_view text)
{
    return platform::fromUtf8(text);
}

} // namespace

TempFolder::TempFolder()
{
    std::random_device random;
    do {
        root = toText(fs::temp_directory_path() / ("korvane-" + std::to_string(random())));
    } while (!fs::create_directory(toPath(root)));
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    fs::remove_all(toPath(root), ignored);
}

std::string TempFolder::path(std::string_view name) const
{
    return name.empty() ? root : toText(toPath(root) / toPath(name));
}

std::u16string TempFolder::widePath(std::string_view name) const
{
    return platform::fromUtf8(path(name));
}

std::string TempFolder::write(std::string_view name, std::string_view content) const
{
    const std::string file = path(name);
    fs::create_directories(toPath(file).parent_path());
    writeFile(file, content);
    return file;
}

std::string TempFolder::read(std::string_view name) const
{
    return readFile(path(name));
}

std::string TempFolder::makeFolder(std::string_view name) const
{
    fs::create_directories(toPath(path(name)));
    return path(name);
}

CurrentFolder::CurrentFolder(std::string_view path) : previous(toText(fs::current_path()))
{
    fs::current_path(toPath(path));
}

CurrentFolder::~CurrentFolder()
{
    std::error_code ignored;
    fs::current_path(toPath(previous), ignored);
}

} // namespace support
