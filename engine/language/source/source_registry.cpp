#include "engine/language/source/source_registry.h"

#include "engine/core/encoding.h"
#include "engine/core/immortal.h"
#include "engine/language/source/source_file.h"
#include "platform/path.h"

#include <algorithm>

namespace Korvane {
namespace {

constexpr std::u16string_view scriptExtension = u".kvx";

// The paths that a path may stand for, the likelier first.
std::vector<std::u16string> candidatesFor(const std::u16string& path)
{
    const size_t stem = path.size() - std::min(path.size(), scriptExtension.size());
    if (equalsIgnoringCase(std::u16string_view(path).substr(stem), scriptExtension))
        return {path};
    return {path, path + std::u16string(scriptExtension)};
}

} // namespace

TSourceRegistry& TSourceRegistry::instance()
{
    static TImmortal<TSourceRegistry> registry;
    return *registry;
}

int32_t TSourceRegistry::registerSource(std::u16string_view text)
{
    const Md5Digest digest = md5(asBytes(text));
    const std::lock_guard guard(lock);
    return entryFor(digest, text).id;
}

tErrorInfo TSourceRegistry::loadFile(std::u16string_view name, const IGlobal& owner,
                                     const Compile& compile)
{
    const std::u16string path = platform::fullPath(name);
    if (hasLoaded(owner, path))
        return {};
    const std::optional<tFile> file = fetchFile(path);
    if (!file)
        return {{}, Error::openingInclude};

    const tErrorInfo error = compile(file->text, registerFile(*file, owner));
    if (error)
        forgetFile(file->path, owner);
    return error;
}

void TSourceRegistry::releaseOwner(const IGlobal& owner)
{
    const std::lock_guard guard(lock);
    loadedPaths.erase(&owner);
}

std::optional<tSource> TSourceRegistry::findById(int32_t id) const
{
    const std::lock_guard guard(lock);
    for (const auto& [digest, entry] : entries) {
        if (entry.id == id)
            return tSource{std::u16string(platform::fileNameOf(entry.path)), entry.text};
    }
    return std::nullopt;
}

std::vector<int32_t> TSourceRegistry::ids() const
{
    const std::lock_guard guard(lock);
    std::vector<int32_t> list;
    for (const auto& [digest, entry] : entries)
        list.push_back(entry.id);
    return list;
}

void TSourceRegistry::clear()
{
    const std::lock_guard guard(lock);
    entries.clear();
    loadedPaths.clear();
}

auto TSourceRegistry::fetchFile(const std::u16string& path) const -> std::optional<tFile>
{
    const auto candidates = candidatesFor(path);
    for (const std::u16string& candidate : candidates) {
        if (std::optional<TString> text = readTextFile(candidate))
            return tFile{candidate, std::move(*text)};
    }

    const std::lock_guard guard(lock);
    for (const std::u16string& candidate : candidates) {
        if (const auto known = findByPath(candidate); known != entries.end())
            return tFile{candidate, TString(known->second.text)};
    }
    return std::nullopt;
}

bool TSourceRegistry::hasLoaded(const IGlobal& owner, const std::u16string& path) const
{
    const std::lock_guard guard(lock);
    const auto loaded = loadedPaths.find(&owner);
    if (loaded == loadedPaths.end())
        return false;
    const std::vector<std::u16string>& paths = loaded->second;
    return std::ranges::find_first_of(paths, candidatesFor(path), platform::samePath) !=
           paths.end();
}

int32_t TSourceRegistry::registerFile(const tFile& file, const IGlobal& owner)
{
    const Md5Digest digest = md5(asBytes(file.text.view()));
    const std::lock_guard guard(lock);

    // A file keeps its id when its text changes.
    if (const auto known = findByPath(file.path);
        known != entries.end() && known->first != digest) {
        tEntry changed{known->second.id, std::u16string(file.text.view()), file.path};
        entries.erase(known);
        entries.insert_or_assign(digest, std::move(changed));
    }

    tEntry& entry = entryFor(digest, file.text);
    if (entry.path.empty())
        entry.path = file.path;
    loadedPaths[&owner].push_back(file.path);
    return entry.id;
}

void TSourceRegistry::forgetFile(const std::u16string& path, const IGlobal& owner)
{
    const std::lock_guard guard(lock);
    if (const auto loaded = loadedPaths.find(&owner); loaded != loadedPaths.end())
        std::erase(loaded->second, path);
}

auto TSourceRegistry::entryFor(const Md5Digest& digest, std::u16string_view text) -> tEntry&
{
    if (const auto known = entries.find(digest); known != entries.end())
        return known->second;
    return entries.emplace(digest, tEntry{nextId++, std::u16string(text)}).first->second;
}

auto TSourceRegistry::findByPath(std::u16string_view path) const -> Entries::const_iterator
{
    return std::ranges::find_if(entries, [path](const Entries::value_type& entry) {
        return !entry.second.path.empty() && platform::samePath(entry.second.path, path);
    });
}

} // namespace Korvane
