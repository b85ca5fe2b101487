#pragma once

#include <string>
#include <string_view>

namespace support {

// A fresh folder that goes, with all that is in it, when this object does. Narrow paths are UTF-8.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // The full path, with native separators, of a name in the folder or of the folder itself.
    std::string path(std::string_view name = {}) const;
    std::u16string widePath(std::string_view name = {}) const;

    // Writes a file, making the folders on the way, and answers its full path.
    std::string write(std::string_view name, std::string_view content) const;
    std::string read(std::string_view name) const;
    std::string makeFolder(std::string_view name) const;

private:
    std::string root;
};

// Makes a folder the current one for as long as it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(std::string_view path);
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    ~CurrentFolder();

private:
    std::string previous;
};

} // namespace support
