#pragma once

#include "engine/bridge/com/base/ole_session.h"

#include <utility>

namespace Korvane {

// Owns one reference to a COM interface, or is null.
template <typename T>
class TComPointer {
public:
    TComPointer() = default;
    TComPointer(std::nullptr_t) {}

    // Takes a reference of its own.
    explicit TComPointer(T* shared) : pointer(shared)
    {
        if (pointer)
            pointer->AddRef();
    }

    TComPointer(const TComPointer& other) : TComPointer(other.pointer) {}
    TComPointer(TComPointer&& other) noexcept : pointer(other.detach()) {}

    TComPointer& operator=(TComPointer other) noexcept
    {
        std::swap(pointer, other.pointer);
        return *this;
    }

    ~TComPointer()
    {
        if (pointer && !isProcessEnding())
            pointer->Release();
    }

    // Takes over a reference that the caller holds.
    static TComPointer adopt(T* owned)
    {
        TComPointer adopted;
        adopted.pointer = owned;
        return adopted;
    }

    // Hands the reference to the caller.
    [[nodiscard]] T* detach() { return std::exchange(pointer, nullptr); }

    T* get() const { return pointer; }
    T* operator->() const { return pointer; }
    T& operator*() const { return *pointer; }
    explicit operator bool() const { return pointer != nullptr; }

private:
    T* pointer = nullptr;
};

// What `(object.*method)(arguments..., &out)` hands out; null if it fails.
template <typename T, typename Object, typename Method, typename... Arguments>
TComPointer<T> obtain(Object& object, Method method, const Arguments&... arguments)
{
    T* out = nullptr;
    return TComPointer<T>::adopt(SUCCEEDED((object.*method)(arguments..., &out)) ? out : nullptr);
}

// What `request(iid, &out)` hands out for the interface; null if it fails.
template <typename T>
TComPointer<T> obtainById(auto request)
{
    void* out = nullptr;
    const bool succeeded = SUCCEEDED(request(__uuidof(T), &out));
    return TComPointer<T>::adopt(succeeded ? static_cast<T*>(out) : nullptr);
}

// Null if the object does not have the interface.
template <typename T>
TComPointer<T> queryInterface(IUnknown& object)
{
    return obtainById<T>([&](REFIID iid, void** out) { return object.QueryInterface(iid, out); });
}

} // namespace Korvane
