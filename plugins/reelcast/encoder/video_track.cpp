#include "plugins/reelcast/encoder/video_track.h"

#include <algorithm>
#include <limits>

namespace reelcast {
namespace {

constexpr uint32_t fpsDenominator = 1000;
constexpr uint32_t aspectNumerator = 1094;
constexpr uint32_t aspectDenominator = 1000;
constexpr int targetBitrate = 395935;
constexpr int keyframeGranuleShift = 4;
constexpr uint32_t keyframeFrequency = 12;
constexpr uint32_t rateBufferSeconds = 5;
constexpr int speedLevel = 5;

th_info describe(const tSettings& settings, const tFrameLayout& layout)
{
    th_info info;
    th_info_init(&info);
    info.frame_width = layout.frameWidth;
    info.frame_height = layout.frameHeight;
    info.pic_width = layout.pictureWidth;
    info.pic_height = layout.pictureHeight;
    info.pic_x = layout.left;
    info.pic_y = layout.top;
    info.fps_numerator = settings.fps * fpsDenominator;
    info.fps_denominator = fpsDenominator;
    info.aspect_numerator = aspectNumerator;
    info.aspect_denominator = aspectDenominator;
    info.colorspace = TH_CS_ITU_REC_470BG;
    info.pixel_fmt = TH_PF_444;
    info.target_bitrate = targetBitrate;
    info.quality = settings.videoQuality;
    info.keyframe_granule_shift = keyframeGranuleShift;
    return info;
}

// Theora writes the value that it really uses back.
template <typename T>
bool control(th_enc_ctx* context, int request, T& value)
{
    return th_encode_ctl(context, request, &value, sizeof value) == 0;
}

void tune(th_enc_ctx* context, uint32_t fps)
{
    uint32_t frequency = keyframeFrequency;
    control(context, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, frequency);

    int rateFlags = TH_RATECTL_CAP_UNDERFLOW;
    control(context, TH_ENCCTL_SET_RATE_FLAGS, rateFlags);

    int bufferedFrames = static_cast<int>(std::max(frequency * 7 / 2, fps * rateBufferSeconds));
    control(context, TH_ENCCTL_SET_RATE_BUFFER, bufferedFrames);

    int speed = speedLevel;
    if (!control(context, TH_ENCCTL_SET_SPLEVEL, speed) &&
        control(context, TH_ENCCTL_GET_SPLEVEL_MAX, speed))
        control(context, TH_ENCCTL_SET_SPLEVEL, speed);
}

} // namespace

std::unique_ptr<CVideoTrack> CVideoTrack::create(const tSettings& settings, int serialNumber,
                                                 CPageMux& mux)
{
    // Theora divides by the numerator without a look, so that must not wrap round to 0.
    if (settings.fps > std::numeric_limits<uint32_t>::max() / fpsDenominator)
        return nullptr;

    const auto layout = tFrameLayout::around(settings.pixelWidth, settings.pixelHeight);
    const th_info info = describe(settings, layout);
    tContext context(th_encode_alloc(&info), th_encode_free);
    if (!context)
        return nullptr;

    tune(context.get(), settings.fps);
    return std::unique_ptr<CVideoTrack>(
        new CVideoTrack(std::move(context), layout, serialNumber, mux));
}

// Theora tells the time of a granule position by its own rule, with the granule shift that it
// really uses, and so that of the stream's header. Like that of Vorbis, it is the end of the last
// frame.
CVideoTrack::CVideoTrack(tContext context, const tFrameLayout& layout, int serialNumber,
                         CPageMux& mux)
    : context(std::move(context)), layout(layout),
      stream(serialNumber, mux,
             [encoder = this->context.get()](ogg_int64_t granulePosition) {
                 return th_granule_time(encoder, granulePosition);
             }),
      current(layout), previous(layout)
{}

void CVideoTrack::writeIdentification()
{
    addHeader();
    stream.flush();
}

void CVideoTrack::writeRemainingHeaders()
{
    while (addHeader()) {
    }
    stream.flush();
}

void CVideoTrack::encode(const plugin::tPicture& picture)
{
    current.draw(picture);

    th_ycbcr_buffer frame;
    for (size_t i = 0; i < CPlanes::count; ++i) {
        frame[i].width = frame[i].stride = static_cast<int>(layout.frameWidth);
        frame[i].height = static_cast<int>(layout.frameHeight);
        frame[i].data = current.plane(i).data();
    }

    if (th_encode_ycbcr_in(context.get(), frame) == 0) {
        for (ogg_packet packet; th_encode_packetout(context.get(), 0, &packet) > 0;) {
            if (held.present)
                addHeldPacket(false);
            held.bytes.assign(packet.packet, packet.packet + packet.bytes);
            held.granulePosition = packet.granulepos;
            held.present = true;
        }
        stream.writeFullPages();
    }
    std::swap(current, previous);
}

void CVideoTrack::finish()
{
    // Without any picture this is an empty packet, which ends the stream just as well.
    addHeldPacket(true);
    stream.flush();
}

bool CVideoTrack::addHeader()
{
    th_comment noComments{};
    ogg_packet packet;
    if (th_encode_flushheader(context.get(), &noComments, &packet) <= 0)
        return false;
    stream.add(packet);
    return true;
}

void CVideoTrack::addHeldPacket(bool endOfStream)
{
    ogg_packet packet{};
    packet.packet = held.bytes.data();
    packet.bytes = static_cast<long>(held.bytes.size());
    packet.granulepos = held.granulePosition;
    packet.e_o_s = endOfStream;

    // A key frame ends its page, which so tells it by its granule position, and has it to itself,
    // or a player takes the other frames there for key frames too.
    const bool keyFrame = th_packet_iskeyframe(&packet) == 1;
    if (keyFrame)
        stream.flush();
    stream.add(packet);
    if (keyFrame)
        stream.flush();
}

} // namespace reelcast
