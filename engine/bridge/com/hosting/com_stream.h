#pragma once

#include "engine/bridge/com/base/com_base.h"
#include "engine/core/buffer.h"

namespace Korvane {

// A stream in memory, whose position is never beyond its end. It shares its bytes with no buffer of
// a script, so an object may keep it and use it on any thread.
class TComStream final : public TComBase<IStream> {
public:
    explicit TComStream(TBuffer::Bytes content = {}) : data(content) {}

    TBuffer::Bytes bytes() const { return data; }

    STDMETHODIMP Read(void* target, ULONG size, ULONG* read) override;
    STDMETHODIMP Write(const void* source, ULONG size, ULONG* written) override;
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* reached) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override;
    STDMETHODIMP Stat(STATSTG* status, DWORD) override;
    // The clone has bytes of its own and starts at the beginning.
    STDMETHODIMP Clone(IStream** clone) override;
    STDMETHODIMP Commit(DWORD) override { return S_OK; }

    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_FAIL;
    }

    STDMETHODIMP Revert() override { return E_FAIL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_FAIL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_FAIL; }

private:
    TBuffer data;
    size_t position = 0;
};

} // namespace Korvane
