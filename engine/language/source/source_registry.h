#pragma once

#include "engine/core/md5.h"
#include "engine/core/string.h"
#include "engine/object/model/error.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Korvane {

class IGlobal;

struct tSource {
    // The last part of the path; empty for a text that did not come from a file.
    std::u16string fileName;
    std::u16string text;
};

// Numbers all the texts that the process compiles and keeps them for debuggers, also after their
// scripts have gone. Any thread may use it.
class TSourceRegistry {
public:
    static TSourceRegistry& instance();

    // Equal texts have the same id.
    int32_t registerSource(std::u16string_view text);

    // Reads the file, or failing that the one with ".kvx" added, and hands it to `compile`, unless
    // the owner has loaded it before or is loading it now. A load that fails is forgotten. A file
    // that has vanished is taken as it was read last.
    using Compile = std::function<tErrorInfo(const TString& text, int32_t sourceId)>;
    tErrorInfo loadFile(std::u16string_view name, const IGlobal& owner, const Compile& compile);
    // Forgets which files the owner has loaded.
    void releaseOwner(const IGlobal& owner);

    std::optional<tSource> findById(int32_t id) const;
    // In the order of the texts' digests.
    std::vector<int32_t> ids() const;

    // Frees everything. No id is given out a second time.
    void clear();

private:
    struct tEntry {
        int32_t id;
        std::u16string text;
        // That of the first file that had this text.
        std::u16string path = {};
    };
    using Entries = std::map<Md5Digest, tEntry>;

    struct tFile {
        std::u16string path;
        TString text;
    };

    std::optional<tFile> fetchFile(const std::u16string& path) const;
    bool hasLoaded(const IGlobal& owner, const std::u16string& path) const;
    int32_t registerFile(const tFile& file, const IGlobal& owner);
    void forgetFile(const std::u16string& path, const IGlobal& owner);

    // These two are called with the lock held.
    tEntry& entryFor(const Md5Digest& digest, std::u16string_view text);
    Entries::const_iterator findByPath(std::u16string_view path) const;

    mutable std::mutex lock;
    Entries entries;
    std::map<const IGlobal*, std::vector<std::u16string>> loadedPaths;
    int32_t nextId = 0;
};

} // namespace Korvane
