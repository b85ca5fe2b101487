#pragma once

#include <type_traits>
#include <utility>

// Runs a callable when the scope is left, whichever way that happens.
template <typename Action>
class [[nodiscard]] TScopeExit {
public:
    explicit TScopeExit(Action action) : action(std::move(action)) {}
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    ~TScopeExit() { action(); }

private:
    Action action;
};

// Gives a variable another value for the rest of the scope, then puts the old one back.
template <typename T>
class [[nodiscard]] TScopedValue {
public:
    TScopedValue(T& variable, std::type_identity_t<T> value)
        : variable(variable), saved(std::exchange(variable, std::move(value)))
    {}
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;
    ~TScopedValue() { variable = std::move(saved); }

    const T& previous() const { return saved; }

private:
    T& variable;
    T saved;
};
