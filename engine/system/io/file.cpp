#include "engine/system/io/file.h"

#include "engine/system/arguments.h"
#include "platform/file_operations.h"
#include "platform/path.h"

#include <algorithm>

namespace Korvane {
namespace {

constexpr int32_t toTheEnd = -1;

// The order of the letters matters, and scripts rely on it: "rw" only writes, "wr" also reads.
platform::OpenMode parseMode(std::u16string_view letters)
{
    platform::OpenMode mode;
    for (const char16_t letter : letters) {
        switch (letter) {
        case u'r':
            mode.read = mode.write;
            break;
        case u'a':
            mode.append = true;
            [[fallthrough]];
        case u'w':
            mode.write = true;
            mode.truncate = false;
            break;
        case u'c':
            mode.truncate = mode.truncate || !mode.write;
            mode.create = mode.write = true;
            break;
        case u'b':
        case u't':
            mode.text = letter == u't';
            break;
        }
    }
    return mode;
}

// Room for what is left and a byte more, so that one read usually finds the end.
uint64_t firstStep(const platform::File& file, uint64_t wanted)
{
    constexpr uint64_t small = 4096;
    if (wanted <= small)
        return wanted;
    const uint64_t size = file.size().value_or(0);
    return size - std::min(size, file.position().value_or(0)) + 1;
}

// Undef on failure, and if the file ends before the size is reached; those bytes are consumed. The
// buffer grows with what arrives, so an absurd size costs nothing.
TValue readBytes(platform::File& file, int32_t size)
{
    const uint64_t wanted = static_cast<uint32_t>(size);
    TBuffer bytes;
    for (uint64_t step = firstStep(file, wanted); bytes.size() < wanted; step = bytes.size()) {
        const size_t held = bytes.size();
        if (!bytes.resize(std::min(held + step, wanted)))
            return {};
        const size_t room = bytes.size() - held;
        const std::optional<size_t> count = file.read({bytes.writableData() + held, room});
        if (!count || (*count < room && size != toTheEnd))
            return {};
        if (*count < room) {
            bytes.resize(held + *count);
            break;
        }
    }
    return bytes;
}

} // namespace

TSystemClass& TSysFile::systemClass()
{
    using Self = TSysFile;
    using enum TValueType;
    static constexpr tSysPropertyEntry properties[] = {
        property<&Self::getExists>(u"exists", boolean),
        property<&Self::getName>(u"name", string),
        property<&Self::getValue, &Self::setPath>(
            u"path", string, MemberFlag::defaultMember | MemberFlag::constructor),
        property<&Self::getPosition, &Self::setPosition>(u"position", uint32),
        property<&Self::getSize>(u"size", uint32),
    };
    static constexpr tSysMethodEntry methods[] = {
        method<&Self::close>(u"close", u"()"),
        method<&Self::copy>(u"copy", u"( newNameOrPath as string ) as bool", boolean),
        method<&Self::flush>(u"flush", u"()"),
        method<&Self::load>(u"load", u"( filePath as string, size as uint=undef ) as buffer",
                            buffer),
        method<&Self::open>(u"open", u"( mode as string=\"r\" ) as bool", boolean),
        method<&Self::read>(u"read", u"( size as uint=undef ) as buffer", buffer),
        method<&Self::remove>(u"remove", u"() as bool", boolean),
        method<&Self::rename>(u"rename", u"( newName as string ) as bool", boolean),
        method<&Self::save>(u"save", u"( filePath as string, data as buffer ) as bool", boolean),
        method<&Self::write>(u"write", u"( data as buffer ) as bool", boolean),
    };
    static TImmortal<TSystemClass> described(
        tSysClassEntry{u"File", properties, methods, instanceOf<Self>});
    return *described;
}

bool TSysFile::setValue(const TValue& value)
{
    setPath(value);
    return true;
}

void TSysFile::setPath(const TValue& value)
{
    fullPath = TString(platform::fullPath(platform::withNativeSeparators(value.toString())));
    close();
}

TString TSysFile::getName() const
{
    return platform::fileNameOf(fullPath);
}

// Declared uint, but an int as far as that reaches.
TValue TSysFile::getSize() const
{
    const std::optional<platform::FileStatus> status = platform::fileStatus(fullPath);
    if (!status)
        return {};
    const auto size = static_cast<int64_t>(status->size);
    return size <= INT32_MAX ? TValue(static_cast<int32_t>(size)) : TValue(size);
}

TValue TSysFile::getPosition() const
{
    const std::optional<uint64_t> offset = file.position();
    if (!offset)
        return {};
    return *offset <= UINT32_MAX ? TValue(static_cast<uint32_t>(*offset))
                                 : TValue(static_cast<int64_t>(*offset));
}

bool TSysFile::open(const TValue& mode)
{
    close();
    file = platform::File(fullPath, parseMode(mode.toString()));
    return file.isOpen();
}

TValue TSysFile::read(const TValue& size)
{
    return file.isOpen() ? readBytes(file, size.isDefined() ? size.toInt() : toTheEnd) : TValue();
}

bool TSysFile::write(const TValue& data)
{
    const TBuffer bytes = data.toBuffer();
    return !bytes.isEmpty() && file.write(bytes);
}

bool TSysFile::remove()
{
    close();
    return platform::removeFile(fullPath);
}

// The object goes on naming the old path.
Error TSysFile::rename(const TValue& newName, TValue& result)
{
    if (!newName.isDefined())
        return Error::argumentsMismatch;
    const TString target = sibling(newName.toString());
    result = platform::moveEntry(fullPath, target);
    return Error::ok;
}

Error TSysFile::copy(const TValue& newNameOrPath, TValue& result)
{
    if (!newNameOrPath.isDefined())
        return Error::argumentsMismatch;
    const TString name = newNameOrPath.toString();
    const TString target = platform::isAbsolutePath(name) ? name : sibling(name);
    result = platform::copyFile(fullPath, target, platform::IfExists::fail);
    return Error::ok;
}

Error TSysFile::load(const TValue& arguments, TValue& result)
{
    if (!arguments.isDefined())
        return Error::argumentsMismatch;
    // A size that is given as undef is 0.
    const int32_t size = arguments.isArray() ? argumentAt(arguments, 1).toInt() : toTheEnd;
    platform::File source(argumentAt(arguments, 0).toString(), platform::forReading);
    if (source.isOpen())
        result = readBytes(source, size);
    return Error::ok;
}

Error TSysFile::save(const TValue& arguments, TValue& result)
{
    if (!hasTwoArguments(arguments))
        return Error::argumentsMismatch;
    const TBuffer bytes = argumentAt(arguments, 1).toBuffer();
    platform::File target(argumentAt(arguments, 0).toString(), platform::forReplacing);
    result = target.write(bytes);
    return Error::ok;
}

TString TSysFile::sibling(std::u16string_view name) const
{
    return TString(platform::folderOf(fullPath)) + name;
}

} // namespace Korvane
