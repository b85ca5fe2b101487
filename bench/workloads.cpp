/*
 * Builds scripts of a chosen length in two languages, and a machine set up to run a watcher
 * script. Both script makers put one opening line before stanzas that repeatStanza numbers, so the
 * pair stays comparable only while the two stanzas do the same work line by line.
 */
#include "bench/workloads.h"

#include "platform/encoding.h"

#include <filesystem>

namespace bench {
namespace {

constexpr int linesPerStanza = 10;

// Each "@" becomes the number of the stanza.
std::string repeatStanza(std::string_view stanza, int lineCount)
{
    std::string text;
    // Whole stanzas only: 25 lines give two, numbered 0 and 1, and fewer than ten give none.
    for (int number = 0; number < lineCount / linesPerStanza; ++number) {
        for (const char character : stanza) {
            if (character == '@')
                text += std::to_string(number);
            else
                text += character;
        }
    }
    return text;
}

} // namespace

std::u16string korvaneLines(int count)
{
    constexpr std::string_view stanza = R"(
dim sprite@ = (x: @, y: 7, name: "sprite @")
function move@(steps, limit) {
  dim position = sprite@["x"]
  for (i = 0, i < steps, i++) {
    position = (position * 3 + sprite@["y"]) % limit
  }
  if (position > 100) { return position - 100 }
  return position + sprite@["name"].length
}
total += move@(4, 320))";
    return platform::fromUtf8("dim total = 0; function sum() { return total }" +
                              repeatStanza(stanza, count));
}

std::string luaLines(int count)
{
    // Lua's loop includes its upper bound, so steps - 1 gives as many turns as i < steps in the
    // other stanza.
    constexpr std::string_view stanza = R"(
sprite@ = {x = @, y = 7, name = "sprite @"}
function move@(steps, limit)
  local position = sprite@.x
  for i = 0, steps - 1 do
    position = (position * 3 + sprite@.y) % limit
  end
  if position > 100 then return position - 100 end
  return position + #sprite@.name
end
total = total + move@(4, 320))";
    return "total = 0; function sum() return total end" + repeatStanza(stanza, count);
}

tQuietMachine::tQuietMachine()
{
    trace = emuhost::Trace::off;
    commandLine = "--script-file ";
    commandLine +=
        std::filesystem::relative(KORVANE_SOURCE_DIR "/bench/watcher.kvx", KORVANE_BINARY_DIR);
}

} // namespace bench
