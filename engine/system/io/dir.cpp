#include "engine/system/io/dir.h"

#include "engine/system/arguments.h"
#include "engine/system/io/folder_tree.h"
#include "engine/system/io/wildcard.h"
#include "platform/file.h"
#include "platform/file_operations.h"
#include "platform/folder.h"
#include "platform/path.h"

#include <algorithm>

namespace Korvane {
namespace {

// A full path that ends with a separator. The empty text stays empty.
TString normalizePath(std::u16string_view text)
{
    const std::u16string folder = platform::joinPath(platform::withNativeSeparators(text), {});
    return TString(platform::joinPath(platform::fullPath(folder), {}));
}

// A root that is nothing but its separator keeps it.
std::u16string_view withoutSeparator(std::u16string_view normalized)
{
    return normalized.size() > 1 ? normalized.substr(0, normalized.size() - 1) : normalized;
}

TString pathHome()
{
    return TString(platform::documentsFolder());
}

TString pathAppData()
{
    return TString(platform::applicationDataFolder());
}

} // namespace

template <TArray TSysDir::tListing::*names>
int32_t TSysDir::getCount()
{
    return static_cast<int32_t>((list().*names).count());
}

template <TArray TSysDir::tListing::*names>
TValue TSysDir::getNames(const TValue& index)
{
    const TValue all = list().*names;
    return index.isDefined() ? argumentAt(all, index.toInt()) : all;
}

TSystemClass& TSysDir::systemClass()
{
    using Self = TSysDir;
    using enum TValueType;
    static constexpr tSysPropertyEntry properties[] = {
        property<&Self::getCount<&tListing::dirs>>(u"dirCount", uint32),
        property<&Self::getNames<&tListing::dirs>>(u"dirs", string, MemberFlag::indexed),
        property<&Self::getExists>(u"exists", boolean),
        property<&Self::getCount<&tListing::files>>(u"fileCount", uint32),
        property<&Self::getNames<&tListing::files>>(u"files", string, MemberFlag::indexed),
        property<&Self::getFilter, &Self::setFilter>(u"filter", string),
        property<&Self::getName>(u"name", string),
        property<&Self::getValue, &Self::setPath>(
            u"path", string, MemberFlag::defaultMember | MemberFlag::constructor),
        property<pathAppData>(u"pathAppData", string),
        property<pathHome>(u"pathHome", string),
    };
    static constexpr tSysMethodEntry methods[] = {
        method<&Self::cd>(u"cd", u"( path as string )"),
        method<&Self::copy>(u"copy", u"( fileOrDirName as string, destName as string ) as bool",
                            boolean),
        method<&Self::mkdir>(u"mkdir", u"( dirName as string ) as bool", boolean),
        method<&Self::refresh>(u"refresh", u"()"),
        method<&Self::remove>(u"remove", u"( fileName as string ) as bool", boolean),
        method<&Self::rename>(u"rename", u"( fileOrDirName as string, newName as string ) as bool",
                              boolean),
        method<&Self::rmdir>(
            u"rmdir", u"( dirName as string, rmNoneEmptyDir as bool=false ) as bool", boolean),
    };
    static TImmortal<TSystemClass> described(
        tSysClassEntry{u"Dir", properties, methods, instanceOf<Self>});
    return *described;
}

TValue TSysDir::getValue()
{
    return TString(withoutSeparator(path));
}

bool TSysDir::setValue(const TValue& value)
{
    setPath(value);
    return true;
}

void TSysDir::setFilter(const TValue& value)
{
    filter = value.toString();
    refresh();
}

bool TSysDir::getExists() const
{
    return platform::isFolder(path);
}

TString TSysDir::getName() const
{
    return platform::parentOf(path).empty() ? u"" : platform::fileNameOf(withoutSeparator(path));
}

Error TSysDir::cd(const TValue& argument)
{
    if (!argument.isDefined())
        return Error::argumentsMismatch;
    const TString text = argument.toString();
    if (text == u".")
        return Error::ok;

    // Two dots go up even without a separator behind them: "..name" is a sibling.
    std::u16string_view folder = path;
    std::u16string_view rest = text;
    while (rest.starts_with(u"..")) {
        rest.remove_prefix(2);
        while (!rest.empty() && platform::isSeparator(rest.front()))
            rest.remove_prefix(1);
        if (const std::u16string_view parent = platform::parentOf(folder); !parent.empty())
            folder = parent;
    }
    moveTo(platform::isAbsolutePath(rest) ? TString(rest) : TString(folder) + rest);
    return Error::ok;
}

Error TSysDir::copy(const TValue& arguments, TValue& result)
{
    if (!hasTwoArguments(arguments))
        return Error::argumentsMismatch;
    const TString source = normalizePath(pathOf(argumentAt(arguments, 0)));
    const TString name = argumentAt(arguments, 1).toString();
    const TString destination = normalizePath(platform::isAbsolutePath(name) ? name : path + name);
    result = platform::isFolder(source)
                 ? copyTree(source, destination)
                 : platform::copyFile(withoutSeparator(source), withoutSeparator(destination),
                                      platform::IfExists::overwrite);
    return Error::ok;
}

Error TSysDir::mkdir(const TValue& name, TValue& result)
{
    if (!name.isDefined())
        return Error::argumentsMismatch;
    result = platform::createFolder(pathOf(name));
    return Error::ok;
}

Error TSysDir::remove(const TValue& name, TValue& result)
{
    if (!name.isDefined())
        return Error::argumentsMismatch;
    result = platform::removeFile(pathOf(name));
    return Error::ok;
}

Error TSysDir::rename(const TValue& arguments, TValue& result)
{
    if (!hasTwoArguments(arguments))
        return Error::argumentsMismatch;
    const TString source = pathOf(argumentAt(arguments, 0));
    result = platform::moveEntry(source, pathOf(argumentAt(arguments, 1)));
    return Error::ok;
}

// The empty name stands for this folder itself.
Error TSysDir::rmdir(const TValue& arguments, TValue& result)
{
    if (!arguments.isDefined())
        return Error::argumentsMismatch;
    const TString folder = normalizePath(pathOf(argumentAt(arguments, 0)));
    result = argumentAt(arguments, 1).toBool()
                 ? removeTree(folder)
                 : platform::removeFolder(folder) == platform::Removal::done;
    return Error::ok;
}

void TSysDir::moveTo(std::u16string_view folder)
{
    path = normalizePath(folder);
    refresh();
}

TString TSysDir::pathOf(const TValue& name) const
{
    // Converted first, since that may run script code which changes the path.
    const TString text = name.toString();
    return path + text;
}

const TSysDir::tListing& TSysDir::list()
{
    if (listing)
        return *listing;

    // The filter may lead into another folder, as "logs/*.txt" does.
    const TString pattern = path + filter;
    auto entries = platform::listFolder(platform::folderOf(pattern))
                       .value_or(std::vector<platform::FolderEntry>());
    std::erase_if(entries, [&](const platform::FolderEntry& entry) {
        return !matchesWildcard(entry.name, platform::fileNameOf(pattern));
    });
    std::ranges::stable_sort(entries, tLessIgnoringCase(), &platform::FolderEntry::name);

    listing.emplace();
    for (const platform::FolderEntry& entry : entries)
        (entry.isFolder ? listing->dirs : listing->files).append(TString(entry.name));
    return *listing;
}

} // namespace Korvane
