#pragma once

#include "engine/object/model/class.h"

namespace Korvane {

// A script as a whole, for those who supply it with classes and listen to it.
class IGlobal {
public:
    // Holds the global variables and functions. Its class finds the script's classes and the added
    // ones, and running its scope runs the top level.
    virtual IObject& object() = 0;

    // False if a class of that name has been added before. Added classes outlast a reset.
    virtual bool addClass(IClass& added) = 0;
    virtual void removeClass(std::u16string_view name) = 0;
    // Makes the static members of the class known by their bare names. False if there is none.
    virtual bool addUsing(std::u16string_view path) = 0;

    // Names separated by ";". Those after a "-" are refused, the others and only they allowed.
    virtual void setClassAccessFilter(TString filter) = 0;
    virtual bool admitsClass(std::u16string_view name) const = 0;

    // The events of the top level call the sink's scope. The sink is not kept alive.
    virtual void setEventSink(IObject* sink, TString name) = 0;
    virtual void setErrorHandler(IErrorHandler* handler) = 0;

    // Forgets all code and variables. Code of the script that is running ends with Error::stopped,
    // and objects of its classes that are still held answer Error::missingObject.
    virtual void reset() = 0;
    // Ends the running top level with Error::stopped. Any thread may call it.
    virtual void abort() = 0;

protected:
    virtual ~IGlobal() = default;
};

// The class that a dotted path names, seen from the top level or from inside a class, if the
// script may use it.
IClass* resolveClassPath(std::u16string_view path, IClass* contextClass, IGlobal& global);

} // namespace Korvane
