#include "engine/system/native/system_object.h"

namespace Korvane {

void TObjectSystem::destroy()
{
    // No link may lead to an object whose members are being destroyed.
    notifyLinks();
    TInstancePool& pool = ownClass.instancePool();
    void* storage = dynamic_cast<void*>(this);
    this->~TObjectSystem();
    pool.give(storage);
}

tReading TObjectSystem::getProperty(const TString& name, const TValue& index, tCaller caller)
{
    return ownClass.read(this, name, index, caller);
}

Error TObjectSystem::setProperty(const TString& name, const TValue& value, const TValue& index,
                                 tCaller caller)
{
    return ownClass.write(this, name, value, index, caller);
}

tErrorInfo TObjectSystem::call(const TString& name, const TValue& arguments, TValue& result,
                               tCaller caller)
{
    return ownClass.invoke(this, name, arguments, result, caller);
}

} // namespace Korvane
