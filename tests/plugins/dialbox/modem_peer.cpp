// The program that the modem's tests have it start. Its first argument says what it does.

#include "platform/encoding.h"
#include "platform/environment.h"
#include "platform/handle.h"
#include "platform/path.h"
#include "tests/plugins/dialbox/peer_system.h"

#include <cstdio>
#include <thread>

namespace {

using namespace platform;

// The borrowed handle leaves standard output open, so this can be called again.
void say(std::span<const uint8_t> bytes)
{
    Handle(standardOutput(), Ownership::borrowed).write(bytes, waitForever);
}

// The exclamation mark tells the test that it has heard everything.
void report(const std::string& text)
{
    const std::string whole = text + '!';
    say(std::vector<uint8_t>(whole.begin(), whole.end()));
}

void echo()
{
    Handle input(standardInput(), Ownership::borrowed);
    uint8_t bytes[256];
    // Each read is passed on at once, however short; the loop ends when a read fails or the input
    // closes.
    for (IoResult read; (read = input.read(bytes, waitForever)).done();)
        say({bytes, read.count});
}

std::string listed(std::span<const std::u16string> texts)
{
    std::string list;
    // Brackets make blanks and empty texts visible: "a b" and "" give [a b][].
    for (const std::u16string& text : texts)
        list += '[' + toUtf8(text) + ']';
    return list;
}

} // namespace

int main()
{
    std::vector<std::u16string> arguments = commandLineArguments().value();
    const std::u16string task = arguments.at(0);
    // What remains are the task's own arguments, so at(0) below is the first of those.
    arguments.erase(arguments.begin());

    if (task == u"echo") {
        echo();
    } else if (task == u"arguments") {
        report(listed(arguments));
    } else if (task == u"variables") {
        // Each name gives way to its value, and listed then shows the values in the order asked
        // for.
        for (std::u16string& name : arguments)
            name = environmentVariable(name).value_or(u"unset");
        report(listed(arguments));
    } else if (task == u"locate") {
        // A relative name resolves against the current folder, which reveals where the program was
        // started.
        report(toUtf8(fullPath(arguments.at(0))));
    } else if (task == u"handles") {
        report(describeHandles());
    } else if (task == u"complain") {
        std::fputs("error!", stderr);
    } else {
        // Words not matched above end up here, "stubborn" among them. The report comes after these
        // preparations, so whoever hears "here!" knows that they are done. The process then reads
        // nothing and ends by itself after ten minutes.
        ignoreInterrupts();
        if (task == u"deaf")
            closeInput();
        report("here");
        std::this_thread::sleep_for(std::chrono::minutes(10));
    }
}
