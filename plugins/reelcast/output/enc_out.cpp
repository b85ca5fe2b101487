#include "plugins/reelcast/output/enc_out.h"

#include "engine/core/encoding.h"

namespace reelcast {
namespace {

constexpr uint32_t writeTimeoutMs = 500;

} // namespace

CEncOut::CEncOut() : handle(platform::standardOutput(), platform::Ownership::borrowed)
{
    handle.write(asBytes("Content-type: video/ogg\n\n"), platform::waitForever);
}

void CEncOut::writePage(std::span<const uint8_t> header, std::span<const uint8_t> body)
{
    write(header);
    write(body);
}

void CEncOut::write(std::span<const uint8_t> data)
{
    if (handle.write(data, writeTimeoutMs) != platform::IoStatus::timedOut)
        return;

    // Letting go of the borrowed handle makes all further writes fail at once.
    if (hurried)
        handle.close();
    else
        handle.cancel();
}

} // namespace reelcast
