#pragma once

#include "platform/handle.h"

#include <string_view>
#include <vector>

namespace platform {

struct OpenMode {
    bool read = false;
    bool write = false;
    // Every write goes to the end.
    bool append = false;
    bool create = false;
    bool truncate = false;
    // On every system: CR LF reads as LF, LF is written as CR LF, and a byte 0x1A ends the input.
    bool text = false;
};

inline constexpr OpenMode forReading{.read = true};
inline constexpr OpenMode forReplacing{.write = true, .create = true, .truncate = true};

// An open file, unbuffered. Others may read and write it meanwhile; no child process inherits it.
class File {
public:
    File() = default;
    // Ask isOpen() for the outcome. A folder does not open.
    File(std::u16string_view path, OpenMode mode);

    bool isOpen() const { return handle.isOpen(); }
    NativeHandle native() const { return handle.native(); }
    void close() { *this = File(); }

    // Answers fewer bytes than there is room for only at the end of the file.
    std::optional<size_t> read(std::span<uint8_t> into);
    // True when all bytes were written.
    bool write(std::span<const uint8_t> bytes);

    // Positions and sizes count the stored bytes, in text mode too.
    bool seek(uint64_t offset);
    std::optional<uint64_t> position() const;
    std::optional<uint64_t> size() const;

    // Ends the file at the current position.
    bool truncate();

    // Commits what was written to the storage device.
    bool sync();

private:
    // These three and the constructor are the system's part.
    std::optional<size_t> readSome(std::span<uint8_t> into);
    bool seekStored(uint64_t offset);
    std::optional<uint64_t> storedPosition() const;

    std::optional<size_t> readBinary(std::span<uint8_t> into);
    std::optional<size_t> readText(std::span<uint8_t> into);

    Handle handle;
    bool text = false;
    // Bytes that a text read has fetched but not delivered.
    std::vector<uint8_t> heldBack;
};

enum class FileKind { regular, folder, other };

struct FileStatus {
    FileKind kind = FileKind::other;
    uint64_t size = 0;
};

// What the path leads to, following links; nothing when there is no such thing.
std::optional<FileStatus> fileStatus(std::u16string_view path);

// Whether the path leads to something that is not a folder.
bool isFile(std::u16string_view path);
bool isFolder(std::u16string_view path);

// The content of a regular file. Folders, pipes and devices give nothing, and so does a file that
// exceeds the limit or the memory.
std::optional<std::vector<uint8_t>> readFile(std::u16string_view path, size_t limit = INT32_MAX);

} // namespace platform
