#pragma once

#include "engine/core/value/value.h"

// Counts one level of a recursion that scripts can make as deep as they like. It is false when the
// level must not be entered, because there are too many on this thread or the stack is nearly full.
class [[nodiscard]] TNesting {
public:
    static constexpr int maxConversions = 64;

    // Into the elements of an array.
    static TNesting ofArrays();
    // From an object to the value that stands for it, which may be that object again.
    static TNesting ofConversions();

    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;
    ~TNesting() { --depth; }

    explicit operator bool() const { return allowed; }

private:
    TNesting(int& depth, int limit);

    int& depth;
    bool allowed;
};
