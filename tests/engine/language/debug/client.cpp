#include "tests/engine/language/debug/client.h"

#include "tests/support/files.h"
#include "tests/support/wait_until.h"

#include <algorithm>
#include <stdexcept>
#include <zlib.h>

namespace debugger {
namespace {

const std::string magic = "\x12\xCD\xAE\x45\xE4\x5A\x58\xE4";
constexpr int64_t patience = platform::toMicroseconds(support::patienceMs);

void require(bool holds, const std::string& what)
{
    if (!holds)
        throw std::runtime_error("the debugger expected " + what);
}

std::string unpack(const std::string& stream)
{
    std::string plain(1 << 20, '\0');
    uLongf size = plain.size();
    require(uncompress(reinterpret_cast<Bytef*>(plain.data()), &size,
                       support::asBytes(stream).data(), stream.size()) == Z_OK,
            "a zlib stream");
    return plain.substr(0, size);
}

// The tests keep to ASCII.
std::string narrow(const std::string& marked)
{
    require(marked.starts_with("\xFF\xFE"), "a byte-order mark");
    std::string text;
    for (size_t i = 2; i < marked.size(); i += 2)
        text += marked[i];
    return text;
}

class Fields {
public:
    explicit Fields(std::string bytes) : bytes(std::move(bytes)) {}

    std::string take(size_t count)
    {
        require(count <= bytes.size() - at, "more bytes");
        return bytes.substr(std::exchange(at, at + count), count);
    }

    std::string rest() { return take(bytes.size() - at); }
    void finish() { require(rest().empty(), "no more bytes"); }

    uint32_t big(size_t size = 4)
    {
        uint32_t number = 0;
        for (const uint8_t byte : take(size))
            number = number << 8 | byte;
        return number;
    }

    uint32_t little() { return __builtin_bswap32(big()); }

    Position position()
    {
        const auto field = [this] { return static_cast<int32_t>(little()); };
        return {field(), field(), field(), field()};
    }

    std::string name()
    {
        require(big(1) == 6, "a string");
        return text();
    }

    std::string value()
    {
        switch (big(1)) {
        case 0:
            return "undef";
        case 1:
            return big(1) ? "true" : "false";
        case 2:
            return std::to_string(static_cast<int32_t>(big()));
        case 3:
            return std::to_string(big());
        case 6:
            return '"' + text() + '"';
        case 8:
            return '<' + text() + '>';
        case 10:
            return array();
        case 11:
            return "buffer of " + std::to_string(take(little()).size());
        }
        throw std::runtime_error("a type that the tests do not use");
    }

    Node node()
    {
        Node read = {value(), name(), little(), {}};
        for (uint32_t left = little(); left > 0; --left)
            read.children.push_back(node());
        return read;
    }

    Node root()
    {
        Node read = node();
        require(read.value == "undef" && read.name.empty() && read.flags == 0, "a blank root");
        return read;
    }

private:
    std::string text()
    {
        const uint32_t size = little();
        return size ? narrow(take(size)) : "";
    }

    std::string array()
    {
        const uint32_t count = little();
        for (uint32_t i = 0; i < count; ++i) {
            name();
            value();
        }
        return '[' + std::to_string(count) + ']';
    }

    const std::string bytes;
    size_t at = 0;
};

} // namespace

std::string bigEndian(uint32_t number, int size)
{
    std::string bytes;
    while (size-- > 0)
        bytes += static_cast<char>(number >> 8 * size);
    return bytes;
}

std::string message(uint16_t command, const std::string& payload)
{
    return magic + bigEndian(command, 2) + bigEndian(payload.size(), 2) + payload;
}

const Node& Node::operator[](std::string_view childName) const
{
    for (const Node& child : children) {
        if (child.name == childName)
            return child;
    }
    throw std::runtime_error("no " + std::string(childName) + " among " + list());
}

std::string Node::list() const
{
    std::string text;
    for (const Node& child : children) {
        text += (text.empty() ? "" : " ") + child.name + '=' + child.value;
        if (!child.children.empty())
            text += '{' + child.list() + '}';
    }
    return text;
}

std::string Stop::stack() const
{
    std::string text;
    for (const Frame& frame : frames)
        text += (text.empty() ? "" : " ") + frame.name + ':' + std::to_string(frame.position.line);
    return text;
}

Client::Client(uint16_t port)
{
    require(socket.open(platform::AddressFamily::ipv4, platform::Protocol::tcp) &&
                socket.connect({.port = port, .host = {127, 0, 0, 1}}) && socket.setNoDelay(),
            "a server");
    listSources();
}

void Client::send(const std::string& bytes)
{
    require(socket.sendAll(support::asBytes(bytes)) == platform::IoStatus::done, "to be heard");
}

bool Client::hasInput(int64_t waitMicroseconds)
{
    return socket.wait(platform::Socket::readable, waitMicroseconds) > 0;
}

std::string Client::receive(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (std::span<uint8_t> missing = bytes; !missing.empty();) {
        const size_t got = hasInput(patience) ? socket.receive(missing).count : 0;
        require(got > 0, "a message");
        missing = missing.subspan(got);
    }
    return support::asText(bytes);
}

bool Client::reachesEnd()
{
    for (uint8_t ignored[4096]; hasInput(patience);) {
        if (socket.receive(ignored).count == 0)
            return true;
    }
    return false;
}

std::string Client::expect(Command command)
{
    Fields header(receive(12));
    require(header.take(8) == magic, "the magic number");
    const uint32_t sent = header.big(2);
    require(sent == command,
            "command " + std::to_string(command) + ", not " + std::to_string(sent));
    return receive(header.big(2));
}

std::vector<int32_t> Client::listSources()
{
    send(message(sourceList));
    Fields reply(expect(sourceList));
    std::vector<int32_t> ids(reply.big());
    for (int32_t& id : ids)
        id = reply.big();
    reply.finish();
    return ids;
}

std::optional<Source> Client::getSource(int32_t id)
{
    send(message(source, bigEndian(id)));
    Fields reply(expect(source));
    require(reply.take(4) == bigEndian(id), "the id of the request");
    if (const uint32_t nameSize = reply.big())
        return Source{narrow(reply.take(nameSize)), narrow(unpack(reply.rest()))};
    reply.finish();
    return std::nullopt;
}

// The sources of a process stay listed, so the newest, with the highest ids, are the likeliest.
int32_t Client::findSource(const std::string& text)
{
    std::vector<int32_t> ids = listSources();
    std::ranges::sort(ids, std::greater());
    for (const int32_t id : ids) {
        if (const std::optional<Source> found = getSource(id); found && found->text == text)
            return id;
    }
    throw std::runtime_error("the server does not list " + text);
}

bool Client::setBreakpoint(int32_t sourceId, int32_t line, uint8_t on)
{
    const std::string place = bigEndian(7) + bigEndian(9) + bigEndian(line) + bigEndian(sourceId);
    send(message(breakpoint, place + static_cast<char>(on)));
    Fields reply(expect(breakpoint));
    require(reply.take(16) == place, "the position of the request");
    const uint32_t state = reply.big(1);
    require(state <= 1, "a state of 0 or 1");
    require(reply.rest() == std::string(3, '\0'), "three zeros");
    return state == 1;
}

Stop Client::awaitStop()
{
    Fields payload(expect(resume));
    Stop stop = {payload.big(), payload.big(), {}, 0, {}};
    Fields record(unpack(payload.rest()));
    require(record.big(1) == 2, "format 2");
    stop.position = record.position();
    stop.errorCode = record.little();
    require(record.little() == 0, "four zeros");
    for (uint32_t i = 0, count = record.little(); i < count; ++i) {
        require(record.little() == i, "the frames in order");
        stop.frames.push_back({record.name(), record.position(), record.root(), record.root()});
    }
    record.finish();
    return stop;
}

void Client::goOn(uint32_t mode)
{
    send(message(resume, bigEndian(0) + bigEndian(mode)));
}

std::optional<Node> Client::getVariable(uint32_t frame, const std::string& name)
{
    std::string request = bigEndian(frame);
    for (const char letter : name + '\0')
        request += {letter, '\0'};
    send(message(variable, request));
    const std::string payload = expect(variable);
    if (payload.empty())
        return std::nullopt;
    Fields reply(payload);
    const Node root = reply.root();
    reply.finish();
    require(root.children.size() == 1, "one variable");
    return root[name];
}

} // namespace debugger
