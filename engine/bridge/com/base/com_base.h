#pragma once

#include "engine/bridge/com/base/com_pointer.h"
#include "engine/core/io/engine_lock.h"

#include <atomic>
#include <mutex>
#include <new>

// For the COM objects that we implement ourselves.
namespace Korvane {

// Runs the body of a method that may throw, which nothing may do towards a COM client. A client may
// call on any of its threads, and the body runs under the engine's lock.
HRESULT answerCom(auto body) noexcept
{
    try {
        const std::lock_guard entered(TEngineLock::engine());
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// Fills an output that the caller may have left out.
template <typename T>
void setOptional(T* out, std::type_identity_t<T> value)
{
    if (out)
        *out = value;
}

// Fills an output that the caller has to give.
template <typename T>
HRESULT setOutput(T* out, std::type_identity_t<T> value)
{
    setOptional(out, value);
    return out ? S_OK : E_POINTER;
}

// Likewise, with a reference for the caller.
template <typename Out, typename T>
HRESULT handOut(Out** out, T& object)
{
    if (out)
        object.AddRef();
    return setOutput(out, &object);
}

// Empties an output and answers the failure.
template <typename T>
HRESULT refuse(T* out, HRESULT failure)
{
    setOptional(out, {});
    return failure;
}

// The system's interfaces have no virtual destructor, and nothing is deleted through them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// An object on the heap that answers for IUnknown and one interface. It starts with one reference.
template <typename Interface>
class TComBase : public Interface {
public:
    TComBase() = default;
    TComBase(const TComBase&) = delete;
    TComBase& operator=(const TComBase&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (iid != IID_IUnknown && iid != __uuidof(Interface))
            return refuse(out, E_NOINTERFACE);
        return handOut<void, Interface>(out, *this);
    }

    STDMETHODIMP_(ULONG) AddRef() final { return ++comRefCount; }

    // What the object holds of the engine goes with it, under the engine's lock.
    STDMETHODIMP_(ULONG) Release() final
    {
        const ULONG remaining = --comRefCount;
        if (remaining == 0) {
            const std::lock_guard entered(TEngineLock::engine());
            delete this;
        }
        return remaining;
    }

protected:
    virtual ~TComBase() = default;

private:
    std::atomic<ULONG> comRefCount = 1;
};

template <typename T, typename... Arguments>
TComPointer<T> makeCom(Arguments&&... arguments)
{
    return TComPointer<T>::adopt(new T(std::forward<Arguments>(arguments)...));
}

// A member of a COM object that gives it further interfaces, with the same identity and count.
template <typename... Interfaces>
class TComPart : public Interfaces... {
public:
    explicit TComPart(IUnknown& whole) : whole(whole) {}
    TComPart(const TComPart&) = delete;
    TComPart& operator=(const TComPart&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) final
    {
        return whole.QueryInterface(iid, out);
    }

    STDMETHODIMP_(ULONG) AddRef() final { return whole.AddRef(); }
    STDMETHODIMP_(ULONG) Release() final { return whole.Release(); }

protected:
    virtual ~TComPart() = default;

private:
    IUnknown& whole;
};

#pragma GCC diagnostic pop

} // namespace Korvane
