#pragma once

#include "platform/socket.h"

#include <array>
#include <string>
#include <vector>

// A debugger, written from docs/debug-protocol.md alone. Whatever breaks that page's rules throws.
namespace debugger {

enum Command : uint16_t { resume, source, sourceList, breakpoint, contextEnded, variable };
enum Mode : uint32_t { run = 0, over = 0x10000, into = 0x20000 };

std::string bigEndian(uint32_t number, int size = 4);
std::string message(uint16_t command, const std::string& payload = {});

struct Position {
    int32_t offset, length, line, sourceId;
};

struct Node {
    const Node& operator[](std::string_view childName) const;
    // Such as "a=1 b=<Point>{x=2}".
    std::string list() const;

    // Texts are in quotes, objects are their class in angle brackets, arrays "[count]".
    std::string value;
    std::string name;
    uint32_t flags;
    std::vector<Node> children;
};

struct Frame {
    std::string name;
    Position position;
    Node locals;
    Node members;
};

struct Stop {
    // Such as "global.f:2 global.constructor:4".
    std::string stack() const;

    uint32_t reason;
    uint32_t stepMode;
    Position position;
    uint32_t errorCode;
    std::vector<Frame> frames;
};

struct Source {
    std::string name;
    std::string text;
};

class Client {
public:
    // Returns once the server has answered a request, and so knows of the client.
    explicit Client(uint16_t port);

    void send(const std::string& bytes);
    std::string receive(size_t count);
    // The payload of the next message, which has to be of the kind.
    std::string expect(Command command);
    bool hasInput(int64_t waitMicroseconds);
    // Reads on until the server has closed the connection; false if it does not.
    bool reachesEnd();
    void disconnect() { socket.close(); }

    std::vector<int32_t> listSources();
    std::optional<Source> getSource(int32_t id);
    int32_t findSource(const std::string& text);
    // Answers the state of the breakpoint afterwards. Any byte but 0 sets it.
    bool setBreakpoint(int32_t sourceId, int32_t line, uint8_t on = 1);
    Stop awaitStop();
    void goOn(uint32_t mode = run);
    std::optional<Node> getVariable(uint32_t frame, const std::string& name);

private:
    platform::Socket socket;
};

} // namespace debugger
