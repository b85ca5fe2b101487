#pragma once

#include "tests/support/posix/command.h"

#include <gtest/gtest.h>

// The programs that read our recordings back.
namespace recording {

// Answers what a program prints. The test fails if the program does, or if it complains.
inline std::string outputOf(const std::vector<std::string>& arguments)
{
    const support::CommandResult result = support::run(arguments);
    EXPECT_EQ(result.exitCode, 0) << arguments[0];
    EXPECT_EQ(result.errors, "") << arguments[0];
    return result.output;
}

// As 16-bit samples.
inline std::string decodeSound(const std::string& path)
{
    return outputOf({"ffmpeg", "-v", "error", "-i", path, "-vn", "-f", "s16le", "-"});
}

// The frames one after another, top row first, each pixel as 0x00RRGGBB.
inline std::vector<uint32_t> decodeFrames(const std::string& path)
{
    // A left offset of the picture is only cropped with "unaligned".
    const std::string bytes =
        outputOf({"ffmpeg", "-v", "error", "-flags", "unaligned", "-i", path, "-fps_mode",
                  "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    std::vector<uint32_t> pixels(bytes.size() / 3);
    for (size_t i = 0; i < bytes.size(); ++i)
        pixels.at(i / 3) = pixels.at(i / 3) << 8 | static_cast<uint8_t>(bytes[i]);
    return pixels;
}

} // namespace recording
