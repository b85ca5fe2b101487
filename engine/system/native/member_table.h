#pragma once

#include "engine/object/model/member.h"
#include "engine/object/model/scope.h"

#include <type_traits>
#include <variant>

// The rows by which a class written in C++ lists its members. property() and method() make them
// from functions that take only what they need:
//
//     getter   Result get(const TValue& index)
//     setter   Error set(const TValue& value, const TValue& index)
//     method   Result run(const TValue& arguments)
//              tErrorInfo run(const TValue& arguments, TValue& result)
//
// Parameters may be left off from the right, and a tCaller may follow the last. A Result is
// anything that makes a TValue; a getter may also answer a tReading, and the others nothing, an
// Error or a tErrorInfo. A static function makes a static member.
namespace Korvane {

class TObjectSystem;

// The type that listings show for a member: a type of value, or the name of a class.
struct tSysType {
    constexpr tSysType(TValueType type = TValueType::undef) : type(type) {}
    constexpr tSysType(const char16_t* className) : type(TValueType::object), className(className)
    {}

    TValueType type;
    std::u16string_view className;
};

// In both kinds of row, `self` may be null if the member is static.
struct tSysPropertyEntry {
    using Getter = tReading(TObjectSystem* self, const TValue& index, tCaller);
    using Setter = Error(TObjectSystem* self, const TValue& value, const TValue& index, tCaller);

    std::u16string_view name;
    tSysType type;
    TFlags<MemberFlag> flags;
    Getter* getter;
    // Null exactly if the flags say that the property is constant.
    Setter* setter = nullptr;
};

struct tSysMethodEntry {
    using Method = tErrorInfo(TObjectSystem* self, const TValue& arguments, TValue& result,
                              tCaller);

    std::u16string_view name;
    // Such as "( count as int ) as buffer". It is only shown.
    std::u16string_view signature;
    tSysType result;
    TFlags<MethodFlag> flags;
    Method* method;
};

namespace handlers {

template <auto handler>
constexpr bool isStatic = !std::is_member_pointer_v<decltype(handler)>;

template <typename Function>
Function* bind(Function* handler, TObjectSystem*)
{
    return handler;
}

template <typename Function, typename Class>
auto bind(Function Class::*handler, TObjectSystem* self)
{
    Class* object = static_cast<Class*>(self);
    return [=](auto&... arguments) -> decltype((object->*handler)(arguments...)) {
        return (object->*handler)(arguments...);
    };
}

// Passes as many of the two arguments as the function takes, and the caller if it takes that.
template <typename Function, typename Second>
auto invoke(Function function, const TValue& first, Second& second, tCaller caller)
{
    if constexpr (requires { function(first, second, caller); })
        return function(first, second, caller);
    else if constexpr (requires { function(first, second); })
        return function(first, second);
    else if constexpr (requires { function(first, caller); })
        return function(first, caller);
    else if constexpr (requires { function(first); })
        return function(first);
    else if constexpr (requires { function(caller); })
        return function(caller);
    else
        return function();
}

template <auto getter>
tReading get(TObjectSystem* self, const TValue& index, tCaller caller)
{
    std::monostate none;
    auto answer = handlers::invoke(handlers::bind(getter, self), index, none, caller);
    if constexpr (std::is_same_v<decltype(answer), tReading>)
        return answer;
    else
        return TValue(std::move(answer));
}

template <auto setter>
Error set(TObjectSystem* self, const TValue& value, const TValue& index, tCaller caller)
{
    const auto run = [&] {
        return handlers::invoke(handlers::bind(setter, self), value, index, caller);
    };
    if constexpr (std::is_void_v<decltype(run())>) {
        run();
        return Error::ok;
    } else {
        return run();
    }
}

template <auto method>
tErrorInfo call(TObjectSystem* self, const TValue& arguments, TValue& result, tCaller caller)
{
    const auto run = [&] {
        return handlers::invoke(handlers::bind(method, self), arguments, result, caller);
    };
    using Answer = decltype(run());
    if constexpr (std::is_void_v<Answer>)
        run();
    else if constexpr (std::is_convertible_v<Answer, tErrorInfo>)
        return run();
    else
        result = TValue(run());
    return {};
}

} // namespace handlers

template <auto getter>
constexpr tSysPropertyEntry property(std::u16string_view name, tSysType type,
                                     TFlags<MemberFlag> flags = {})
{
    flags.set(MemberFlag::isStatic, handlers::isStatic<getter>);
    return {name, type, flags | MemberFlag::constant, handlers::get<getter>};
}

template <auto getter, auto setter>
constexpr tSysPropertyEntry property(std::u16string_view name, tSysType type,
                                     TFlags<MemberFlag> flags = {})
{
    static_assert(handlers::isStatic<getter> == handlers::isStatic<setter>);
    flags.set(MemberFlag::isStatic, handlers::isStatic<getter>);
    return {name, type, flags, handlers::get<getter>, handlers::set<setter>};
}

template <auto handler>
constexpr tSysMethodEntry method(std::u16string_view name, std::u16string_view signature,
                                 tSysType result = {}, TFlags<MethodFlag> flags = {})
{
    flags.set(MethodFlag::isStatic, handlers::isStatic<handler>);
    return {name, signature, result, flags, handlers::call<handler>};
}

} // namespace Korvane
