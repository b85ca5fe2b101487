#include "engine/system/math.h"

#include "engine/core/immortal.h"

#include <numbers>

namespace Korvane {
namespace {

double pi()
{
    return std::numbers::pi;
}

double radiansPerDegree()
{
    return std::numbers::pi / 180;
}

double degreesPerRadian()
{
    return 180 / std::numbers::pi;
}

// Never seeded: every thread draws the same numbers on every run.
int32_t nextRandom()
{
    static constinit thread_local uint32_t state = 1;
    state = state * 214013 + 2531011;
    return state >> 16 & 0x7FFF;
}

} // namespace

TSystemClass& TSysMath::systemClass()
{
    static constexpr tSysPropertyEntry properties[] = {
        property<radiansPerDegree>(u"deg_rad", TValueType::real, MemberFlag::hasValue),
        property<pi>(u"pi", TValueType::real, MemberFlag::hasValue),
        property<degreesPerRadian>(u"rad_deg", TValueType::real, MemberFlag::hasValue),
        property<nextRandom>(u"rand", TValueType::int32),
    };
    static TImmortal<TSystemClass> described(tSysClassEntry{u"Math", properties});
    return *described;
}

} // namespace Korvane
