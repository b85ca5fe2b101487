#pragma once

#include "tests/support/deadline.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace support {

// Ends the process, naming what it watches, unless it is itself ended first. A thread that hangs
// in the engine cannot be stopped from outside, so this is the only way that a hang fails a test
// instead of stopping the whole run.
class Watchdog {
public:
    explicit Watchdog(std::string watched,
                      std::chrono::milliseconds bound = std::chrono::milliseconds(2 * patienceMs))
        : deadline(bound, [watched = std::move(watched), bound] { reportHang(watched, bound); })
    {}

private:
    [[noreturn]] static void reportHang(const std::string& watched, std::chrono::milliseconds bound)
    {
        std::fflush(stdout);
        std::fprintf(stderr, "\n%s has not ended within %lld s: it hangs\n", watched.c_str(),
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::seconds>(bound).count()));
        std::fflush(stderr);
        std::_Exit(1);
    }

    Deadline deadline;
};

// Watches every test of the program from its start to its end, the fixture's teardown included.
// Call it from an initialiser at namespace scope; a second call does nothing.
inline bool watchEachTest()
{
    class Listener final : public testing::EmptyTestEventListener {
        void OnTestStart(const testing::TestInfo& test) override
        {
            watchdog.emplace(std::string(test.test_suite_name()) + "." + test.name());
        }
        void OnTestEnd(const testing::TestInfo&) override { watchdog.reset(); }

        std::optional<Watchdog> watchdog;
    };
    static const bool listening = [] {
        testing::UnitTest::GetInstance()->listeners().Append(new Listener);
        return true;
    }();
    return listening;
}

} // namespace support
