#include "engine/system/delegate.h"

#include "engine/core/value/nesting.h"
#include "engine/language/runtime/call_context.h"
#include "engine/system/arguments.h"
#include "engine/system/events.h"

namespace Korvane {

TSystemClass& TSysDelegate::systemClass()
{
    static constexpr tSysPropertyEntry properties[] = {
        property<&TSysDelegate::getMethod, &TSysDelegate::setMethod>(u"method", TValueType::string,
                                                                     MemberFlag::constructor),
        property<&TSysDelegate::getReceiver, &TSysDelegate::setReceiver>(
            u"receiver", TValueType::object, MemberFlag::defaultMember | MemberFlag::constructor),
    };
    static constexpr tSysMethodEntry methods[] = {
        method<&TSysDelegate::signal>(u"signal", u"( ... )"),
    };
    static TImmortal<TSystemClass> described(
        tSysClassEntry{u"Delegate", properties, methods, instanceOf<TSysDelegate>});
    return *described;
}

TValue TSysDelegate::getValue()
{
    return leadsBackToItself() ? TValue() : getReceiver();
}

bool TSysDelegate::setValue(const TValue& value)
{
    setReceiver(value);
    return true;
}

void TSysDelegate::init(const TValue& arguments)
{
    if (hasTwoArguments(arguments)) {
        setReceiver(argumentAt(arguments, 0));
        setMethod(argumentAt(arguments, 1));
    } else if (arguments.isObject()) {
        setReceiver(arguments);
    } else if (!arguments.isArray()) {
        setMethod(arguments);
    }
}

tErrorInfo TSysDelegate::signal(const TValue& arguments, TValue& result, tCaller caller)
{
    const TObjectPointer target = receiver.get();
    if (!target)
        return {};

    // Delegates can signal each other in a ring without any script code to notice the depth.
    std::optional<tCallContext> ownContext;
    const tCallContext& context = caller.context ? *caller.context : ownContext.emplace(nullptr);
    if (platform::stackPosition() < context.thread.stackLimit)
        return Error::generalRuntime;

    // A copy, since the method may give this Delegate another name.
    const TString name = methodName;
    return target->scope().call(name, arguments, result, onBehalfOf(caller));
}

// No conversion follows a chain any further than this does.
bool TSysDelegate::leadsBackToItself() const
{
    const TSysDelegate* link = this;
    for (int length = 0; link && length < TNesting::maxConversions; ++length) {
        link = dynamic_cast<const TSysDelegate*>(link->receiver.get());
        if (link == this)
            return true;
    }
    return false;
}

} // namespace Korvane
