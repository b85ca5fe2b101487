#pragma once

#include "engine/language/runtime/binding.h"
#include "engine/language/runtime/call_context.h"

#include <cstddef>

namespace Korvane {

class TExpFunction;

// How a local function sees the call that it was declared in.
struct tOuterLink {
    tFrame* frame = nullptr;
    // The locals below this slot had been declared when the local function was called.
    uint32_t declared = 0;
};

// A function, together with what it is to run on.
struct tCallee {
    const TExpFunction* function = nullptr;
    tBinding binding;
    tOuterLink outer = {};
};

// One run of a function or class body.
//
// Its local variables form a stack: a declaration pushes one, and the end of a block pops what the
// block has pushed. Nothing jumps into a block, so the slot of each is known before it runs.
struct tFrame {
    // The callee has to outlive the frame.
    tFrame(tCallContext& context, const tCallee& callee, uint32_t capacity)
        : context(context), callee(callee), locals(reinterpret_cast<TValue*>(inlineRoom))
    {
        if (capacity > inlineCapacity) [[unlikely]]
            locals = static_cast<TValue*>(::operator new(capacity * sizeof(TValue)));
    }

    tFrame(tCallContext&, tCallee&&, uint32_t) = delete;
    tFrame(const tFrame&) = delete;
    tFrame& operator=(const tFrame&) = delete;

    ~tFrame()
    {
        // Nobody sees the frame any more, so its count need not follow.
        for (TValue* local = locals + declared; local != locals;)
            (--local)->~TValue();
        if (locals != reinterpret_cast<TValue*>(inlineRoom)) [[unlikely]]
            ::operator delete(locals);
    }

    bool failed() const { return context.failed(); }
    TObjectScript& self() const { return *callee.binding.self; }

    // Pushes what the callable answers, made in its place.
    template <typename Make>
    void pushMade(Make make)
    {
        new (locals + declared) TValue(make());
        ++declared;
    }

    void push(TValue value)
    {
        pushMade([&] { return std::move(value); });
    }

    void popTo(uint32_t slot)
    {
        while (declared > slot)
            locals[--declared].~TValue();
    }

    tCallContext& context;
    const tCallee& callee;
    TValue* locals;
    uint32_t declared = 0;
    // The frame that called this one in the same context, and where. Set while this one runs.
    tFrame* caller;
    const tSourcePos* callPosition;
    // In a class body, the arguments of `new`.
    const TValue* arguments = nullptr;

    // A frame of up to so many locals takes no memory of its own.
    static constexpr uint32_t inlineCapacity = 12;

private:
    alignas(TValue) std::byte inlineRoom[inlineCapacity * sizeof(TValue)];
};

} // namespace Korvane
