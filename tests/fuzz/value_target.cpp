#include "engine/core/value/value.h"
#include "tests/fuzz/fuzz_target.h"

#include <algorithm>
#include <cstdlib>

// A serialised value, as a debugger or a stored file brings it. Whatever is read must be written
// again in a form that reads back to the same bytes.
namespace {

TBuffer rewritten(const TValue& value)
{
    TBuffer out;
    if (!value.serialize(out))
        out = TBuffer();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TBuffer input(data, size);
    TValue value;
    if (value.deserialize(input, 0) < 0)
        return 0;

    const TBuffer first = rewritten(value);
    TValue again;
    if (first.isEmpty() || again.deserialize(first, 0) != static_cast<int32_t>(first.size()))
        std::abort();
    if (!std::ranges::equal(rewritten(again).bytes(), first.bytes()))
        std::abort();
    return 0;
}
