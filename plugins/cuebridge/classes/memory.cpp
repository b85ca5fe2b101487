/*
 * Serves a device's memories as indexed properties. A property's number picks a view, which pairs
 * the device with one of the host's memory types, and the view reads or writes through the host
 * byte by byte. An index is either one address or a pair of address and length. A single byte that
 * fails refuses the access, while a range keeps what it got done. The type table is the exception:
 * it is read from the selected device, without a view.
 */
#include "plugins/cuebridge/classes/script_object.h"
#include "plugins/cuebridge/context_list.h"
#include "plugins/cuebridge/functions/host_functions.h"
#include "plugins/cuebridge/host.h"

#include <algorithm>
#include <vector>

namespace cuebridge {

namespace {

// These numbers are also places in `properties` and `views`, so all three must keep the same
// order. `memoryType` comes last because it has no view.
enum Property { mapped, debug, ram, chip, basic, characters, kernal, cartridge, memoryType };
enum Method { registerMethod, unregisterMethod };

constexpr unsigned readOnly = kvlIndexed | kvlConstant;

constexpr tPropertyRow properties[] = {
    {u"byte", mapped, kvlIndexed},
    {u"debug", debug, readOnly},
    {u"ram", ram, kvlIndexed},
    {u"chip", chip, kvlIndexed},
    {u"basic", basic, readOnly},
    {u"char", characters, readOnly},
    {u"kernal", kernal, readOnly},
    {u"cartridge", cartridge, kvlIndexed},
    {u"memoryType", memoryType, readOnly, emptyValue(kvlArray)},
};

constexpr tMethodRow methods[] = {
    {u"register", registerMethod, u"( address as int, length as int ) as bool"},
    {u"unregister", unregisterMethod, u"( address as int, length as int ) as bool"},
};

// The memory type that each view shows, by property.
constexpr struct {
    int ofComputer;
    // Nothing means that a drive has no such memory, and access to it is refused.
    std::optional<int> ofDrive;
} views[] = {
    {emxMemoryMapped, emxMemoryMapped},   {emxMemoryMapped, emxDriveMemoryRam},
    {emxMemoryRam, emxDriveMemoryRam},    {emxMemoryChips, emxDriveMemoryChips},
    {emxMemoryBasic, std::nullopt},       {emxMemoryCharacters, std::nullopt},
    {emxMemoryKernal, emxDriveMemoryRom}, {emxMemoryCartridge, std::nullopt},
};

std::optional<uint16_t> addressOf(const CContentView& index)
{
    // What is not a number becomes -1 and fails the test below, which lets the callers try the
    // index as a range next.
    const int32_t number = index.numberOr(-1);
    return number >= 0 && number < addressSpace ? std::optional<uint16_t>(number) : std::nullopt;
}

// The index [address, length].
struct tRange {
    static std::optional<tRange> of(const CContentView& index)
    {
        const auto start = addressOf(index[0]);
        if (!start || !index[1].isNumber())
            return std::nullopt;
        // A negative length becomes 0, and one beyond the address space is cut to its size.
        // Neither is refused.
        return tRange{*start, std::clamp(index[1].value(), 0, addressSpace)};
    }

    // A range does not wrap at the end of the memory.
    int32_t accessibleLength() const { return std::min(length, addressSpace - start); }

    uint16_t start;
    int32_t length;
};

// One memory of one device. The access to a range ends at the first byte that the host refuses, or
// once the host has ended the context.
struct tView {
    Answer read(const CContentView& index) const
    {
        if (const auto address = addressOf(index)) {
            uint8_t value = 0;
            return readByte(*address, value) ? Answer(value) : refused;
        }

        const auto range = tRange::of(index);
        if (!range)
            return refused;
        // The buffer has the length that was asked for, and bytes that are not reached stay 0. A
        // range of 32 that starts 16 bytes before the end of the memory answers 16 bytes read and
        // 16 zeros.
        std::vector<uint8_t> bytes(range->length);
        for (int32_t offset = 0; offset < range->accessibleLength(); ++offset) {
            if (!readByte(range->start + offset, bytes[offset]))
                break;
        }
        return CContent::buffer(bytes);
    }

    bool write(const CContentView& index, const CContentView& value) const
    {
        if (const auto address = addressOf(index)) {
            const uint32_t number = value.toUInt();
            // A negative number is refused like 256 is, since -1 arrives as 0xFFFFFFFF.
            return number <= 0xFF && writeByte(*address, static_cast<uint8_t>(number));
        }

        const auto range = tRange::of(index);
        // A buffer is repeated over the range. Any other value gives a pattern of one byte, its
        // lowest: 0x141 fills the range with 0x41.
        if (range && value.isBuffer())
            fill(*range, value.bytes());
        else if (range)
            fill(*range, {{static_cast<uint8_t>(value.toUInt())}});
        // A valid range counts as served even if the host stopped it early.
        return range.has_value();
    }

    void fill(tRange range, std::span<const uint8_t> pattern) const
    {
        // The test for an empty pattern also keeps the remainder below from dividing by zero.
        // Three bytes over a length of 7 are laid out as 1 2 3 1 2 3 1; a pattern longer than the
        // range is cut off.
        for (int32_t offset = 0; !pattern.empty() && offset < range.accessibleLength(); ++offset) {
            if (!writeByte(range.start + offset, pattern[offset % pattern.size()]))
                break;
        }
    }

    bool readByte(uint16_t address, uint8_t& value) const
    {
        // The context is asked anew for each byte, and before the host is called, so a long range
        // stops soon after the end.
        return !currentContextEnded() &&
               hostRecord.readByteTyped(address, &value, peek, device, type) == 0;
    }

    bool writeByte(uint16_t address, uint8_t value) const
    {
        return !currentContextEnded() &&
               hostRecord.writeByteTyped(address, value, device, type) == 0;
    }

    int device;
    int type;
    bool peek;
};

// The memories of a device. Each access names the device, which need not be selected for it.
class ScriptMemory final : public ScriptBase {
public:
    using ScriptBase::ScriptBase;

    Answer callMethod(int member, const CContentView& arguments) override
    {
        // A drive answers false here, which is no error in the script.
        if (!isComputer())
            return false;
        return member == registerMethod ? memRegister(arguments) : memUnregister(arguments);
    }

    Answer getProperty(int member, const CContentView& index) override
    {
        // This has to come before `viewOf`, which would read past the end of `views` for this
        // member.
        if (member == memoryType)
            return typeMappedAt(index);
        const auto view = viewOf(member);
        return view ? view->read(index) : refused;
    }

    bool setProperty(int member, const CContentView& value, const CContentView& index) override
    {
        // Besides protecting the constant views, this keeps `memoryType` away from `viewOf`.
        if (properties[member].flags & kvlConstant)
            return false;
        const auto view = viewOf(member);
        return view && view->write(index, value);
    }

private:
    std::optional<tView> viewOf(int member) const
    {
        const auto type = isComputer() ? views[member].ofComputer : views[member].ofDrive;
        // `debug` shares its type with `mapped` on the computer and with `ram` on a drive; the
        // peek flag is what sets it apart.
        return type ? std::optional(tView{device, *type, member == debug}) : std::nullopt;
    }

    Answer typeMappedAt(const CContentView& index) const
    {
        // The table is asked for without naming a device, so here the device does have to be
        // selected.
        const CDeviceGuard selected(device);
        if (!selected)
            return 0;
        const auto address = addressOf(index);
        if (!address)
            return refused;
        const int* table = hostRecord.getMemoryTypeTable();
        // One entry covers a block of addresses, whose size is 2 to the power of the shift.
        // Without a table the answer is 0.
        return table ? table[*address >> emxMemoryTypeShift] : 0;
    }
};

} // namespace

constinit tScriptClass memoryClass{u"memory", properties, methods, makeObject<ScriptMemory>};

} // namespace cuebridge
