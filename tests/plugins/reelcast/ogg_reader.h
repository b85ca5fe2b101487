#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One logical stream of an Ogg file.
struct tOggTrack {
    static constexpr int headerPackets = 3;

    std::string identification; // The body of its first page.
    int dataPackets = -headerPackets;
    int64_t lastGranule = 0;
    bool ended = false;
};

struct tOggFile {
    // Reads the complete pages, so the file may still be growing. Bytes that are no page are
    // skipped, as a player does.
    explicit tOggFile(std::string_view bytes);

    std::vector<tOggTrack> tracks;
    std::vector<size_t> trackOfPage;
    size_t strayBytes;
};
