#include "plugins/dialbox/snapshot.h"

#include "engine/core/byte_order.h"
#include "plugins/common/reu.h"

#include <cstring>

namespace dialbox {
namespace {

constexpr uint32_t snapshotMagic = 0xDE4B7A8A;

// It is followed by the REU's state, the RAM slice and the three records whose lengths it states.
struct tModemSnapshotHeader {
    uint32_t magic = snapshotMagic;
    int16_t version = 1;
    uint16_t versionPadding = 0;
    uint32_t reuLength = 0;
    uint32_t sliceLength = 0;
    uint32_t sliceStart = 0;
    uint32_t pluginFlags = 0;
    uint32_t aciaLength = sizeof(tAciaState);
    uint32_t userPortLength = sizeof(tUserPortState);
    uint32_t outputLength = sizeof(tOutputSettings);
    uint16_t aciaBase = 0;
    uint16_t aciaInterrupt = 0;
};

// Records are stored as they lie in memory, which is the same on every build.
template <typename Record, size_t size>
constexpr bool isStoredAs = std::endian::native ==
                                std::endian::little&&
                                    std::has_unique_object_representations_v<Record> &&
                            sizeof(Record) == size;

static_assert(isStoredAs<tModemSnapshotHeader, 40>);
static_assert(isStoredAs<tAciaState, 1064>);
static_assert(offsetof(tAciaState, receiveBuffer) == 8);
static_assert(offsetof(tAciaState, transmitBuffer) == 532);
static_assert(offsetof(tAciaState, cycleAccumulator) == 1056);
static_assert(isStoredAs<tUserPortState, 1100>);
static_assert(offsetof(tUserPortState, fromComputer) == 40);
static_assert(offsetof(tUserPortState, toComputer) == 572);
static_assert(offsetof(tUserPortState, txShift) == 1096);
static_assert(isStoredAs<tOutputSettings, 580>);
static_assert(offsetof(tOutputSettings, filePath) == 68);

template <typename Record>
std::span<const uint8_t> bytesOf(const Record& record)
{
    return {reinterpret_cast<const uint8_t*>(&record), sizeof record};
}

// Leaves the record alone if the bytes are of another length.
template <typename Record>
void load(Record& record, std::span<const uint8_t> bytes)
{
    if (bytes.size() == sizeof record)
        std::memcpy(&record, bytes.data(), sizeof record);
}

// Other writers leave anything in the padding; ours is always zero.
void clearPadding(tModemState& modem)
{
    std::ranges::fill(modem.acia.receivePadding, 0);
    std::ranges::fill(modem.acia.transmitPadding, 0);
    modem.userPort.rxPadding = 0;
    modem.userPort.txPadding = 0;
}

bool isSoundQueue(const tModemBuffer& buffer)
{
    return buffer.position <= buffer.length && buffer.length <= tModemBuffer::fillLimit;
}

bool isSoundBitCount(int32_t count)
{
    return count >= 0 && count < tUserPortState::shiftWidth;
}

bool isTerminated(std::span<const char> text)
{
    return std::ranges::find(text, '\0') != text.end();
}

bool isSound(const tAciaWiring& wiring)
{
    return isAciaBase(wiring.aciaBase) &&
           (wiring.aciaInterrupt == emxLineIrq || wiring.aciaInterrupt == emxLineNmi);
}

bool isSound(const tAciaState& acia)
{
    return isSoundQueue(acia.receiveBuffer) &&
           acia.transmitBuffer.length <= tModemBuffer::capacity && acia.cyclesPerByte >= 0;
}

bool isSound(const tUserPortState& line)
{
    return isSoundQueue(line.toComputer) && line.fromComputer.length <= tModemBuffer::fillLimit &&
           line.parity <= Parity::space && line.stopBits <= line.maxStopBits &&
           line.dataBits >= line.minDataBits && line.dataBits <= line.maxDataBits &&
           isSoundBitCount(line.rxBitCount) && isSoundBitCount(line.txBitsLeft) &&
           line.cyclesPerBit >= 0;
}

bool isSound(const tOutputSettings& outputs)
{
    return isTerminated(outputs.netIp) && isTerminated(outputs.filePath) &&
           isTerminated(outputs.fileArgs);
}

bool isSound(const tSnapshot& snapshot)
{
    const tModemState& modem = snapshot.modem;
    return plugin::CRamImage::holds(snapshot.sliceStart,
                                    static_cast<uint32_t>(snapshot.slice.size())) &&
           !plugin::CReu::isDamagedState(snapshot.reuState) && isSound(modem.wiring) &&
           isSound(modem.acia) && isSound(modem.userPort) && isSound(modem.outputs);
}

} // namespace

uint32_t writeSnapshot(const tSnapshot& snapshot, std::span<uint8_t> buffer)
{
    const tModemState& modem = snapshot.modem;
    const tModemSnapshotHeader header = {
        .reuLength = static_cast<uint32_t>(snapshot.reuState.size()),
        .sliceLength = static_cast<uint32_t>(snapshot.slice.size()),
        .sliceStart = snapshot.sliceStart,
        .pluginFlags = snapshot.pluginFlags,
        .aciaBase = static_cast<uint16_t>(modem.wiring.aciaBase),
        .aciaInterrupt = static_cast<uint16_t>(modem.wiring.aciaInterrupt),
    };
    const std::span<const uint8_t> pieces[] = {bytesOf(header),         snapshot.reuState,
                                               snapshot.slice,          bytesOf(modem.acia),
                                               bytesOf(modem.userPort), bytesOf(modem.outputs)};

    size_t needed = 0;
    for (const auto piece : pieces)
        needed += piece.size();
    if (needed <= buffer.size()) {
        auto end = buffer.begin();
        for (const auto piece : pieces)
            end = std::ranges::copy(piece, end).out;
    }
    return static_cast<uint32_t>(needed);
}

std::optional<tSnapshot> readSnapshot(std::span<const uint8_t> block, const tModemState& current)
{
    TByteReader reader(block);
    tModemSnapshotHeader header;
    load(header, reader.bytes(sizeof header));
    if (reader.atEnd() || header.magic != snapshotMagic || header.version < 1)
        return std::nullopt;

    tSnapshot snapshot = {.pluginFlags = header.pluginFlags,
                          .reuState = reader.bytes(header.reuLength),
                          .sliceStart = header.sliceStart,
                          .slice = reader.bytes(header.sliceLength),
                          .modem = current};
    snapshot.modem.wiring = {header.aciaBase, header.aciaInterrupt};
    load(snapshot.modem.acia, reader.bytes(header.aciaLength));
    load(snapshot.modem.userPort, reader.bytes(header.userPortLength));
    load(snapshot.modem.outputs, reader.bytes(header.outputLength));
    if (!reader.ok() || !isSound(snapshot))
        return std::nullopt;

    clearPadding(snapshot.modem);
    return snapshot;
}

} // namespace dialbox
