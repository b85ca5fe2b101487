#include "engine/language/debug/connection.h"
#include "engine/language/debug/snapshot.h"
#include "engine/language/parser/parser.h"
#include "engine/language/program/global_object.h"
#include "tests/fuzz/fuzz_target.h"

#include <sys/socket.h>
#include <thread>

// What a debugger sends: first to one connection of the debug server, in pieces as a socket
// delivers them, with the client's end reading and forgetting the replies so that no send has to
// wait; then the variable requests among it once more, while the script stands at a breakpoint.
namespace {

using namespace Korvane;

// Objects, a cycle, a getter and nested arrays in several frames, and lines in functions, in a
// class and at the top level, where breakpoints may go.
constexpr char16_t scriptText[] = uR"(class Link {
    dim id constructor
    private dim next
    property doubled as int { get { return id * 2 } }
    function add() { next = new Link(id + 1) }
    function visit(depth as int) {
        const mine = 7
        dim map = (pear: mine, apple: (1, 2, (deep: "x")), self: this)
        if (depth == 0) next.visit(1)
        return map
    }
}
dim first = new Link(10)
first.add()
first.visit(0)
first = undef
)";
// That of "return map", counted from 0.
constexpr int32_t stopLine = 9;

// The largest piece that one receive takes.
constexpr size_t receiveSize = 16384;

// Answers the variable requests of the input at every stop.
class TInspector final : public IDebugger {
public:
    bool hasBreakpoint(const TExpScope&, const tSourcePos& position) override
    {
        return position.line == stopLine;
    }

    StepMode onStop(const tDebugSnapshot& snapshot) override
    {
        stoppedMessage(snapshot);
        for (std::span<const uint8_t> rest = requests;;) {
            const std::optional<DebugRequest> request = takeRequest(rest);
            if (!request)
                break;
            if (const auto* asked = std::get_if<tVariableRequest>(&*request))
                variableMessage(snapshot.findVariable(asked->frameIndex, asked->name));
        }
        return {};
    }

    void onContextEnded(const TExpClass&) override {}

    std::span<const uint8_t> requests;
};

struct tDebugged {
    tDebugged()
    {
        compile(*global->script(), TString(scriptText));
        breakpoints.attach(&global->script()->globalClass());
        global->setDebugger(inspector);
    }

    const TUnknownPointerT<TObjectScriptGlobal> global = TObjectScriptGlobal::create();
    TBreakpoints breakpoints;
    const std::shared_ptr<TInspector> inspector = std::make_shared<TInspector>();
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

    debugged.inspector->requests = {data, size};
    debugged.global->run({});
    return 0;
}
