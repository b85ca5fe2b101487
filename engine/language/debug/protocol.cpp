#include "engine/language/debug/protocol.h"

#include "engine/core/byte_order.h"
#include "engine/language/debug/snapshot.h"
#include "engine/language/source/source_registry.h"

namespace Korvane {
namespace {

constexpr uint64_t magic = 0x12CDAE45'E45A58E4;
constexpr size_t maxPayloadSize = UINT16_MAX;
constexpr uint32_t breakpointReplyPadding = 3;

// A reply has the number of its request.
enum class Command : uint16_t {
    stopOrResume = 0,
    source = 1,
    sourceList = 2,
    breakpoint = 3,
    contextEnded = 4,
    variable = 5,
};

tResumeRequest readResume(TByteReader& payload)
{
    payload.skip(sizeof(uint32_t));
    return {StepMode::fromBits(payload.big<uint32_t>()) & (Step::over | Step::into)};
}

tBreakpointRequest readBreakpoint(TByteReader& payload)
{
    return {{payload.big<int32_t>(), payload.big<int32_t>(), payload.big<int32_t>(),
             payload.big<int32_t>()},
            payload.byte() != 0};
}

tVariableRequest readVariable(TByteReader& payload)
{
    tVariableRequest request = {payload.big<uint32_t>()};
    while (const char16_t unit = payload.little<char16_t>())
        request.name += unit;
    return payload.ok() ? request : tVariableRequest();
}

DebugRequest readRequest(Command command, TByteReader payload)
{
    const auto ifWhole = [&](DebugRequest request) {
        return payload.ok() ? request : DebugRequest();
    };
    switch (command) {
    case Command::stopOrResume:
        return readResume(payload);
    case Command::source:
        return ifWhole(tSourceRequest{payload.big<int32_t>()});
    case Command::sourceList:
        return tSourceListRequest();
    case Command::breakpoint:
        return ifWhole(readBreakpoint(payload));
    case Command::variable:
        return readVariable(payload);
    case Command::contextEnded:
        break;
    }
    return {};
}

// Empty if the payload is too large.
template <typename WritePayload>
TBuffer makeMessage(Command command, WritePayload writePayload)
{
    TBuffer payload;
    TByteWriter fields(payload);
    writePayload(fields);
    if (!fields.ok() || payload.size() > maxPayloadSize)
        return {};

    TBuffer message;
    TByteWriter writer(message);
    writer.big(magic);
    writer.big(command);
    writer.big(static_cast<uint16_t>(payload.size()));
    writer.bytes(payload);
    return writer.ok() ? message : TBuffer();
}

TBuffer stoppedMessage(const tDebugSnapshot& snapshot, tDebugSnapshot::Detail detail)
{
    const TBuffer record = snapshot.writeStop(detail);
    if (record.isEmpty())
        return {};
    return makeMessage(Command::stopOrResume, [&](TByteWriter& payload) {
        payload.big(snapshot.reason);
        payload.big(snapshot.stepMode.bits());
        payload.bytes(record.compress());
    });
}

TBuffer withByteOrderMark(std::u16string_view text)
{
    return TValue(TString(text)).toBuffer();
}

TBuffer sourceMessage(int32_t id, const std::optional<tSource>& source)
{
    return makeMessage(Command::source, [&](TByteWriter& payload) {
        const TBuffer name = source ? withByteOrderMark(source->fileName) : TBuffer();
        payload.big(id);
        payload.big(static_cast<uint32_t>(name.size()));
        payload.bytes(name);
        if (source)
            payload.bytes(withByteOrderMark(source->text).compress());
    });
}

} // namespace

std::optional<DebugRequest> takeRequest(std::span<const uint8_t>& received)
{
    TByteReader reader(received);
    const bool hasMagic = reader.big<uint64_t>() == magic;
    const auto command = reader.big<Command>();
    const auto payloadSize = reader.big<uint16_t>();

    // What is no header costs the size of one, after which the stream may make sense again.
    DebugRequest request;
    if (hasMagic && command <= Command::variable)
        request = readRequest(command, TByteReader(reader.bytes(payloadSize)));
    if (!reader.ok())
        return std::nullopt;
    received = reader.rest();
    return request;
}

TBuffer stoppedMessage(const tDebugSnapshot& snapshot)
{
    const TBuffer whole = stoppedMessage(snapshot, tDebugSnapshot::Detail::withVariables);
    return whole.isEmpty() ? stoppedMessage(snapshot, tDebugSnapshot::Detail::framesOnly) : whole;
}

TBuffer sourceMessage(int32_t id)
{
    const TBuffer whole = sourceMessage(id, TSourceRegistry::instance().findById(id));
    return whole.isEmpty() ? sourceMessage(id, std::nullopt) : whole;
}

TBuffer sourceListMessage()
{
    constexpr size_t maxIds = (maxPayloadSize - sizeof(uint32_t)) / sizeof(int32_t);
    std::vector<int32_t> ids = TSourceRegistry::instance().ids();
    ids.resize(std::min(ids.size(), maxIds));
    return makeMessage(Command::sourceList, [&](TByteWriter& payload) {
        payload.big(static_cast<uint32_t>(ids.size()));
        for (const int32_t id : ids)
            payload.big(id);
    });
}

TBuffer breakpointMessage(const tSourcePos& position, bool isSet)
{
    return makeMessage(Command::breakpoint, [&](TByteWriter& payload) {
        const auto [offset, length, line, sourceId] = position;
        for (const int32_t field : {offset, length, line, sourceId})
            payload.big(field);
        payload.byte(isSet);
        payload.zeros(breakpointReplyPadding);
    });
}

TBuffer contextEndedMessage()
{
    return makeMessage(Command::contextEnded, [](TByteWriter&) {});
}

TBuffer variableMessage(std::span<const uint8_t> tree)
{
    return makeMessage(Command::variable, [&](TByteWriter& payload) {
        if (tree.size() <= maxPayloadSize)
            payload.bytes(tree);
    });
}

} // namespace Korvane
