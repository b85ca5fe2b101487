#include "plugins/loopshot/lzw.h"

#include "plugins/loopshot/palette.h"

#include <algorithm>
#include <array>

namespace loopshot {
namespace {

constexpr uint8_t clearCode = 1 << lzwMinimumCodeSize;
constexpr uint8_t endCode = clearCode + 1;
constexpr unsigned firstStringCode = endCode + 1;
constexpr unsigned codeCount = 256;
constexpr unsigned stringCapacity = codeCount - firstStringCode;

// The strings known to the compressor, as a tree: each code leads to the codes of the strings that
// are one index longer. A single index is its own code.
class CLzwDictionary {
public:
    struct tMatch {
        uint8_t code;
        size_t length;
    };

    // The longest known string that `input`, which is not empty, begins with.
    tMatch longestMatch(std::span<const uint8_t> input) const
    {
        tMatch match{input[0], 1};
        for (; match.length < input.size(); ++match.length) {
            const uint8_t code = longer[match.code][input[match.length]];
            if (code == none)
                break;
            match.code = code;
        }
        return match;
    }

    void insert(uint8_t prefix, uint8_t index)
    {
        longer[nextCode].fill(none);
        longer[prefix][index] = static_cast<uint8_t>(nextCode++);
    }

    bool full() const { return nextCode == codeCount; }

    void clear()
    {
        std::fill_n(longer.begin(), colourCount, tBranches{});
        nextCode = firstStringCode;
    }

private:
    using tBranches = std::array<uint8_t, colourCount>;
    static constexpr uint8_t none = 0;

    std::array<tBranches, codeCount> longer{};
    unsigned nextCode = firstStringCode;
};

} // namespace

std::vector<uint8_t> lzwCompress(std::span<const uint8_t> indices)
{
    std::vector<uint8_t> codes;
    codes.reserve(indices.size() + indices.size() / stringCapacity + 2);
    codes.push_back(clearCode);

    CLzwDictionary dictionary;
    while (!indices.empty()) {
        // One more string would make the reader switch to codes of nine bits.
        if (dictionary.full()) {
            codes.push_back(clearCode);
            dictionary.clear();
        }
        const auto [code, length] = dictionary.longestMatch(indices);
        codes.push_back(code);
        indices = indices.subspan(length);
        if (!indices.empty())
            dictionary.insert(code, indices.front());
    }

    codes.push_back(endCode);
    return codes;
}

} // namespace loopshot
