#include "engine/bridge/com/hosting/com_stream.h"

#include <algorithm>

namespace Korvane {

STDMETHODIMP TComStream::Read(void* target, ULONG size, ULONG* read)
{
    const size_t count = std::min<size_t>(size, data.size() - position);
    std::copy_n(data.data() + position, count, static_cast<uint8_t*>(target));
    position += count;
    setOptional(read, static_cast<ULONG>(count));
    return S_OK;
}

STDMETHODIMP TComStream::Write(const void* source, ULONG size, ULONG* written)
{
    const uint64_t end = uint64_t{position} + size;
    if (end > data.size() && !data.resize(end))
        return refuse(written, STG_E_MEDIUMFULL);
    std::copy_n(static_cast<const uint8_t*>(source), size, data.writableData() + position);
    position += size;
    setOptional(written, size);
    return S_OK;
}

// Only the lower half of an offset counts, except in a step back.
STDMETHODIMP TComStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* reached)
{
    int64_t target = position;
    if (origin == STREAM_SEEK_SET) {
        target = move.LowPart;
    } else if (origin == STREAM_SEEK_CUR || origin == STREAM_SEEK_END) {
        target = origin == STREAM_SEEK_CUR ? position : data.size();
        target += move.QuadPart < 0 ? move.QuadPart : move.LowPart;
    }
    if (target < 0)
        return E_FAIL;
    position = static_cast<size_t>(std::min<int64_t>(target, data.size()));
    setOptional(reached, {.QuadPart = position});
    return S_OK;
}

STDMETHODIMP TComStream::SetSize(ULARGE_INTEGER size)
{
    if (!data.resize(size.QuadPart))
        return STG_E_MEDIUMFULL;
    position = std::min(position, data.size());
    return S_OK;
}

STDMETHODIMP TComStream::Stat(STATSTG* status, DWORD)
{
    STATSTG known = {};
    known.type = STGTY_STREAM;
    known.cbSize.QuadPart = data.size();
    return setOutput(status, known);
}

STDMETHODIMP TComStream::Clone(IStream** clone)
{
    setOptional(clone, nullptr);
    return answerCom([&] {
        const auto copy = makeCom<TComStream>(bytes());
        return copy->data.size() == data.size() ? handOut(clone, *copy) : E_OUTOFMEMORY;
    });
}

} // namespace Korvane
