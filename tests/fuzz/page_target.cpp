#include "plugins/dialbox/web/conversation.h"
#include "tests/fuzz/fuzz_target.h"

#include <string_view>

// What a browser sends the modem's configuration page: first in one piece, then again to a fresh
// state in small pieces, as a slow connection delivers it.
namespace {

constexpr size_t smallPiece = 7;

void converse(std::string_view received, size_t pieceSize)
{
    dialbox::tModemState state;
    dialbox::CConversation conversation(state, [] {});
    while (!received.empty() && !conversation.isOver()) {
        conversation.receive(received.substr(0, pieceSize));
        received.remove_prefix(std::min(pieceSize, received.size()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view received(reinterpret_cast<const char*>(data), size);
    converse(received, received.size());
    converse(received, smallPiece);
    return 0;
}
