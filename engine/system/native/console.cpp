#include "engine/system/native/console.h"

#include "engine/core/immortal.h"
#include "platform/console.h"
#include "platform/environment.h"

#include <mutex>

namespace Korvane {
namespace {

class TProcessConsole final : public IConfigCallback {
public:
    void print(std::u16string_view text) override { platform::writeConsole(text); }
    void log(std::u16string_view text) override { print(text); }

    // The line is read by pieces, so two readers at once would tear it: they take turns.
    TString getString() override
    {
        const std::lock_guard turn(readingLock);
        return TString(platform::readConsoleLine(maxLineLength).value_or(u""));
    }

    TValue cmdLine() override
    {
        const auto arguments = platform::commandLineArguments();
        if (!arguments)
            return {};
        TArray texts;
        for (const std::u16string& argument : *arguments)
            texts.append(TString(argument));
        return texts;
    }

    TString getEnv(std::u16string_view name) override
    {
        return TString(platform::environmentVariable(name).value_or(u""));
    }

    void setEnv(std::u16string_view name, std::u16string_view value) override
    {
        platform::setEnvironmentVariable(name, value);
    }

    tStdHandles stdHandles() override
    {
        return {platform::standardInput(), platform::standardOutput()};
    }

private:
    static constexpr size_t maxLineLength = 8191;

    std::mutex readingLock;
};

} // namespace

IConfigCallback& console()
{
    static TImmortal<TProcessConsole> instance;
    return *instance;
}

} // namespace Korvane
