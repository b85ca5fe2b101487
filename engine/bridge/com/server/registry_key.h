#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace Korvane {

// An open key of the registry, or none. Paths start at HKEY_LOCAL_MACHINE.
class TRegistryKey {
public:
    struct tValue {
        std::u16string name;
        std::u16string text;
    };

    // For reading.
    static TRegistryKey open(const std::u16string& path);
    // For writing. Makes the key and those above it unless they exist.
    static TRegistryKey create(const std::u16string& path);

    TRegistryKey(const TRegistryKey&) = delete;
    TRegistryKey& operator=(const TRegistryKey&) = delete;
    ~TRegistryKey();

    explicit operator bool() const { return key != nullptr; }

    // The empty name is that of the default value. Without a key these fail and find nothing.
    bool setText(const std::u16string& name, const std::u16string& text) const;
    // Empty unless the value is a text of at most MAX_PATH units.
    std::u16string text(const std::u16string& name) const;
    // Those that text() can read.
    std::vector<tValue> texts() const;
    // Gives up at the first that has subkeys itself.
    void deleteSubkeys() const;

private:
    explicit TRegistryKey(HKEY key) : key(key) {}

    const HKEY key;
};

// Deletes the key and one level below it. A key that someone has built upon further stays.
void deleteRegistryTree(const std::u16string& path);

} // namespace Korvane
