#pragma once

#include <new>
#include <utility>

// Holds a process-wide object whose destructor never runs, so that it can be used whatever the
// order of the static destructors is. What it owns has to be given back in some other way.
template <typename T>
class TImmortal {
public:
    template <typename... Arguments>
    explicit TImmortal(Arguments&&... arguments)
        : object(*new (storage) T(std::forward<Arguments>(arguments)...))
    {}

    TImmortal(const TImmortal&) = delete;
    TImmortal& operator=(const TImmortal&) = delete;

    T& operator*() const { return object; }
    T* operator->() const { return &object; }

private:
    alignas(T) unsigned char storage[sizeof(T)];
    T& object;
};
