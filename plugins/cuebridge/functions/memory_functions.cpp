/*
 * Gives scripts access to the emulated memory, to watches on it and to the cartridge image. memGet
 * and memSet share one target object, which picks the host's plain or typed access by the number
 * of arguments. Addresses are 16 bits wide and wrap around, and both loops stop early if a
 * callback has ended the context.
 */
#include "plugins/cuebridge/context_list.h"
#include "plugins/cuebridge/functions/host_functions.h"
#include "plugins/cuebridge/host.h"

#include <algorithm>

namespace cuebridge {

namespace {

// Where memGet and memSet go: the computer's bus or, given four arguments, one memory of a device.
class CMemoryTarget {
public:
    // With three arguments, `device` takes up what is memGet's length, but `typed` is false then
    // and the field is not used.
    explicit CMemoryTarget(const CContentView& arguments)
        : typed(arguments.size() >= 4), device(arguments[2].numberOr(emxDeviceComputer)),
          memoryType(arguments[3].numberOr(emxMemoryMapped))
    {}

    void read(uint16_t address, uint8_t& value, bool peek) const
    {
        if (typed)
            hostRecord.readByteTyped(address, &value, peek, device, memoryType);
        else
            hostRecord.readByte(address, &value, peek);
    }

    bool write(uint16_t address, uint8_t value) const
    {
        return (typed ? hostRecord.writeByteTyped(address, value, device, memoryType)
                      : hostRecord.writeByte(address, value)) == 0;
    }

    const bool typed;

private:
    const int device;
    const int memoryType;
};

uint16_t wordOf(const CContentView& number)
{
    return static_cast<uint16_t>(number.numberOr(0));
}

} // namespace

// Where a read fails, the byte before it stands in.
CContent memGet(const CContentView& arguments)
{
    // A bare number is an address to read one byte from. An array needs at least two elements, so
    // [0xD020] alone gives undef.
    if (!arguments.isNumber() && arguments.size() < 2)
        return {};
    uint16_t address = wordOf(arguments.isNumber() ? arguments : arguments[0]);
    const bool peek = arguments[1].numberOr(0) == 1;
    const CMemoryTarget source(arguments);
    // Device and memory type take places 2 and 3 in a typed read, which moves the length from 2 to
    // 4.
    const CContentView length = arguments[source.typed ? 4 : 2];

    uint8_t value = 0;
    // Without a length the answer is a number; with one it is a buffer, even for a single byte.
    if (!length.isNumber()) {
        source.read(address, value, peek);
        return value;
    }

    // A length of -5 gives an empty buffer, and 0x20000 is cut to 0x10000, one full pass through
    // the address space.
    std::vector<uint8_t> bytes(std::clamp(length.value(), 0, addressSpace));
    for (uint8_t& byte : bytes) {
        // The host can end the context while it serves a read. The bytes not yet read then stay 0,
        // and the buffer keeps its full length.
        if (currentContextEnded())
            break;
        source.read(address++, value, peek);
        byte = value;
    }
    return CContent::buffer(bytes);
}

// Only the last write decides the answer.
CContent memSet(const CContentView& arguments)
{
    const CMemoryTarget target(arguments);
    uint16_t address = wordOf(arguments[0]);
    const CContentView value = arguments[1];
    if (value.isNumber())
        return target.write(address, static_cast<uint8_t>(value.value()));
    if (!value.isString() && !value.isBuffer())
        return false;

    // Text becomes bytes through the engine's conversion. The converted copy is held in a variable
    // because the loop runs over its memory. An empty one writes nothing and answers false.
    const CContent buffer = CContent::converted(value, kvlBuffer);
    bool written = false;
    for (const uint8_t byte : buffer.bytes()) {
        if (currentContextEnded())
            break;
        written = target.write(address++, byte);
    }
    return written;
}

CContent memRegister(const CContentView& arguments)
{
    return arguments.size() >= 2 &&
           hostRecord.addMemoryWatch(wordOf(arguments[0]), wordOf(arguments[1])) == 0;
}

CContent memUnregister(const CContentView& arguments)
{
    return arguments.size() >= 2 &&
           hostRecord.removeMemoryWatch(wordOf(arguments[0]), wordOf(arguments[1])) == 0;
}

// Scripts get only the first half of the table.
CContent getMemoryTypes(const CContentView&)
{
    const int* table = hostRecord.getMemoryTypeTable();
    if (!table)
        return {};

    // These records live on the stack and the view merely borrows them, so copyOf has to move them
    // into the engine's memory before the return.
    std::array<tContent, 16> types;
    for (tContent& type : types)
        type = CContentView(*table++).record();
    return CContent::copyOf(CContentView(types));
}

CContent setCartridge(const CContentView& arguments)
{
    tBridgeContext* context = currentContext();
    if (!context)
        return {};
    CCartridgeImage& image = context->cartridgeImage;

    if (arguments.isBuffer()) {
        // The old bytes are copied first, since overwrite() changes the memory that bytes() shows.
        // If the overwrite is refused, the script gets undef and the copy is freed.
        CContent previous = CContent::buffer(image.bytes());
        return image.overwrite(arguments) ? std::move(previous) : CContent();
    }

    const int32_t mode = arguments[1].numberOr(-1);
    // The host has to accept the mode before the image is touched, so a refusal leaves the old
    // image and its size in place.
    if (!CCartridgeImage::isMode(mode) || !setHostInt("cartridgeMode", mode))
        return {};
    CContent previous = CContent::buffer(image.bytes());
    image.resizeFor(mode);
    image.overwrite(arguments[0]);
    return previous;
}

} // namespace cuebridge
