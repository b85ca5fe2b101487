/*
 * Reads and writes whole files in binary mode and makes repeatable noise; failures to open or
 * write throw.
 */
#include "tests/support/files.h"

#include "platform/encoding.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace support {

std::string readFile(std::string_view path)
{
    std::ifstream file(std::filesystem::path(platform::fromUtf8(path)), std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + std::string(path));
    std::ostringstream content;
    content << file.rdbuf();
    return std::move(content).str();
}

void writeFile(std::string_view path, std::string_view content)
{
    std::ofstream file(std::filesystem::path(platform::fromUtf8(path)), std::ios::binary);
    // Flushing here brings a failed write to light, as the destructor would swallow it.
    if (!(file << content << std::flush))
        throw std::runtime_error("cannot write " + std::string(path));
}

std::string noise(size_t size)
{
    // The generator has its default seed, so each call starts the same sequence.
    std::minstd_rand random;
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() >> 8);
    return bytes;
}

} // namespace support
