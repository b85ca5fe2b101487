#include "engine/language/debug/connection.h"
#include "engine/language/parser/parser.h"
#include "engine/language/runtime/global_object.h"
#include "tests/fuzz/fuzz_target.h"

#include <sys/socket.h>
#include <thread>

// What a debugger sends, handed to one connection of the debug server in pieces as a socket
// delivers them. The client's end reads and forgets the replies, so that no send has to wait.
namespace {

using namespace Korvane;

// Lines in functions, in a class and at the top level, where breakpoints may go.
constexpr char16_t scriptText[] = u"dim total = 0\n"
                                  u"function add(n) {\n"
                                  u"  total = total + n\n"
                                  u"  return total\n"
                                  u"}\n"
                                  u"class C {\n"
                                  u"  function f() { return add(1) }\n"
                                  u"}\n"
                                  u"add(2)\n";

// The largest piece that one receive takes.
constexpr size_t receiveSize = 16384;

struct tDebugged {
    tDebugged()
    {
        compile(*global->script(), TString(scriptText));
        breakpoints.attach(&global->script()->globalClass());
    }

    const TUnknownPointerT<TObjectScriptGlobal> global = TObjectScriptGlobal::create();
    TBreakpoints breakpoints;
};

platform::Socket owned(int descriptor)
{
    return {descriptor, platform::Ownership::owned};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static tDebugged debugged;

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        std::abort();
    platform::Socket client = owned(ends[1]);
    tDebugConnection connection(owned(ends[0]), debugged.breakpoints);
    std::thread reader([&client] {
        uint8_t replies[receiveSize];
        while (client.receive(replies).count > 0) {
        }
    });

    for (std::span<const uint8_t> rest(data, size); !rest.empty();) {
        const std::span<const uint8_t> piece = rest.first(std::min(rest.size(), receiveSize));
        // A reply that could not be sent has ended the connection.
        if (client.sendAll(piece) != platform::IoStatus::done || !connection.serve(0))
            break;
        rest = rest.subspan(piece.size());
    }

    connection.close();
    reader.join();
    debugged.breakpoints.clearOf(&connection);
    return 0;
}
