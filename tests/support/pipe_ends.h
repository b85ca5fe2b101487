#pragma once

#include "platform/handle.h"

#include <gtest/gtest.h>

#include <string>

namespace support {

// The end of a pipe that a test keeps, for a suite that runs once with each.
inline auto eitherPipeEnd()
{
    return testing::Values(platform::PipeEnd::read, platform::PipeEnd::write);
}

inline std::string pipeEndName(const testing::TestParamInfo<platform::PipeEnd>& info)
{
    return info.param == platform::PipeEnd::read ? "ReadEnd" : "WriteEnd";
}

} // namespace support
