#include "tests/fuzz/fuzz_target.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Stands in for the fuzzer where there is none: feeds the target every file that is named, and
// every file in the folders that are named, and says how many it took.
namespace {

void feed(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(stream), {}};
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

// Only some targets define it.
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int* argumentCount, char*** arguments);

int main(int argumentCount, char** arguments)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argumentCount, &arguments);
    int fed = 0;
    for (int index = 1; index < argumentCount; ++index) {
        const std::filesystem::path named(arguments[index]);
        if (!std::filesystem::is_directory(named)) {
            feed(named);
            ++fed;
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(named)) {
            if (entry.is_regular_file()) {
                feed(entry.path());
                ++fed;
            }
        }
    }
    std::printf("%d inputs replayed\n", fed);
    return fed > 0 ? 0 : 1;
}
