#pragma once

#include "engine/core/string.h"

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

class TUnknown;
class TValue;
enum class Operator : int32_t;

// Owns one reference to a TUnknown, or is null. It is one pointer and may be moved bytewise.
template <typename T>
class TUnknownPointerT {
public:
    constexpr TUnknownPointerT() = default;
    constexpr TUnknownPointerT(std::nullptr_t) {}

    // Takes a reference of its own, so it also serves for an object fresh from `new`.
    TUnknownPointerT(T* object) : object(object)
    {
        if (object)
            object->addRef();
    }

    TUnknownPointerT(const TUnknownPointerT& other) : TUnknownPointerT(other.object) {}
    TUnknownPointerT(TUnknownPointerT&& other) noexcept : object(other.detach()) {}

    template <typename Derived>
    requires std::convertible_to<Derived*, T*> TUnknownPointerT(TUnknownPointerT<Derived> other)
        : object(other.detach())
    {}

    // The old object is released last, when this pointer already holds the new one.
    TUnknownPointerT& operator=(TUnknownPointerT other) noexcept
    {
        std::swap(object, other.object);
        return *this;
    }

    ~TUnknownPointerT() { reset(); }

    // Takes over a reference that the caller holds.
    static TUnknownPointerT adopt(T* object)
    {
        TUnknownPointerT pointer;
        pointer.object = object;
        return pointer;
    }

    // Hands the reference to the caller.
    [[nodiscard]] T* detach() { return std::exchange(object, nullptr); }

    void reset()
    {
        if (T* held = detach())
            held->release();
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

    bool operator==(const T* other) const { return object == other; }

    template <typename Other>
    bool operator==(const TUnknownPointerT<Other>& other) const
    {
        return object == other.get();
    }

private:
    T* object = nullptr;
};

template <typename T, typename... Arguments>
TUnknownPointerT<T> makeUnknown(Arguments&&... arguments)
{
    return new T(std::forward<Arguments>(arguments)...);
}

// Is told when the object that it is linked to goes away. An observer watches one object at a
// time, and unlinks itself when it is destroyed first.
class TUnknownDelete {
public:
    TUnknownDelete(const TUnknownDelete&) = delete;
    TUnknownDelete& operator=(const TUnknownDelete&) = delete;

    // The observer is already unlinked, and may unlink or destroy any observer, itself included.
    // Of the object only the address is left to use.
    virtual void onDelete(TUnknown* object) = 0;

    // Does nothing when the observer is not linked.
    void unlink();

protected:
    TUnknownDelete() = default;
    virtual ~TUnknownDelete() { unlink(); }

private:
    friend class TUnknown;

    TUnknownDelete* next = nullptr;
    // The pointer that leads to this observer: the object's own, or the previous observer's.
    TUnknownDelete** incoming = nullptr;
};

// The base of everything that is shared by counting references. A new object has none. Neither the
// count nor the observers are guarded here: whoever changes them holds the engine's lock.
class TUnknown {
public:
    TUnknown() = default;
    // References and observers stay with the object that they were made for.
    TUnknown(const TUnknown&) {}
    TUnknown& operator=(const TUnknown&) = delete;
    virtual ~TUnknown();

    // The object as the named interface, with a reference for the caller, or null.
    virtual void* queryInterface(std::string_view name);
    // Empty for an object that has no class.
    virtual TString className() const;
    // Null for an object that cannot be copied.
    virtual TUnknownPointerT<TUnknown> clone();
    // The value that stands for the object in conversions; undef unless it has one.
    virtual TValue getValue();
    // False for an object that has no such value.
    virtual bool setValue(const TValue& value);
    // False when the object leaves the operator to the rules for values.
    virtual bool callOperator(Operator code, const TValue& argument, TValue& answer);

    int32_t refCount() const { return references; }
    // Answers the new count.
    int32_t addRef() const { return ++references; }

    // Destroys the object when the count is 1 or 0. Answers the count before the call.
    int32_t release() const { return dropReference(1); }
    // Leaves the object alive when the count falls to 0, and destroys it only when it was 0
    // already. Answers the count before the call.
    int32_t unref() const { return dropReference(0); }

    // The observer stops watching whatever it watched before.
    void link(TUnknownDelete& observer);
    // Tells and unlinks every observer, as the destructor does.
    void notifyLinks();

protected:
    // Ends the object's life, by default with `delete`. The count is 1 meanwhile, so that a
    // passing reference does not end it twice. A pooled object calls recycle() instead.
    virtual void destroy();
    // Makes the object like new: observers are told and the count is 0.
    void recycle();

private:
    int32_t dropReference(int32_t lowestCount) const
    {
        const int32_t before = references;
        if (before > lowestCount)
            --references;
        else
            expire();
        return before;
    }

    void expire() const;

    TUnknownDelete* firstObserver = nullptr;
    mutable int32_t references = 0;
};

// Points at a TUnknown without keeping it alive, and turns null when the object goes away.
template <typename T>
class TUnknownLinkPointerT final : private TUnknownDelete {
public:
    TUnknownLinkPointerT() = default;
    TUnknownLinkPointerT(T* target) { reset(target); }
    TUnknownLinkPointerT(const TUnknownLinkPointerT& other) : TUnknownLinkPointerT(other.object) {}

    TUnknownLinkPointerT& operator=(const TUnknownLinkPointerT& other)
    {
        reset(other.object);
        return *this;
    }

    void reset(T* target = nullptr)
    {
        object = target;
        if (target)
            static_cast<TUnknown*>(target)->link(*this);
        else
            unlink();
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }

    bool operator==(const T* other) const { return object == other; }

private:
    void onDelete(TUnknown*) override { object = nullptr; }

    T* object = nullptr;
};
