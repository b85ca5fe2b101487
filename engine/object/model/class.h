#pragma once

#include "engine/object/model/member.h"
#include "engine/object/model/object.h"

#include <memory>
#include <optional>
#include <vector>

namespace Korvane {

// A class of any origin, or a name under which classes are found, such as "sys".
class IClass {
public:
    virtual std::u16string_view name() const = 0;
    // Null if the class makes no instances or refuses this one. `new` goes on to run its scope.
    virtual TObjectPointer createInstance(const TValue& /*arguments*/, const tEventTarget&)
    {
        return nullptr;
    }

    virtual IClass* findSubClass(std::u16string_view /*name*/) { return nullptr; }
    virtual IClass* baseClass() { return nullptr; }
    // Where the static members live, if there are any.
    virtual IScope* staticScope() { return nullptr; }
    // The script object that holds the static members of a script class.
    virtual tBoundObject staticBinding() { return {}; }

    // What this class adds to its base class, in the order of their names.
    virtual std::vector<tMemberDecl> ownMethods() { return {}; }
    virtual std::vector<tMember> ownProperties() { return {}; }
    // The inherited ones first. A member that is redefined is listed twice.
    std::vector<tMemberDecl> methods();
    std::vector<tMember> properties();
    virtual std::optional<tMemberDecl> findMethod(std::u16string_view /*name*/) { return {}; }
    virtual std::optional<tMember> findProperty(std::u16string_view /*name*/) { return {}; }

    // Keeps the class alive for as long as the answer is held. The default is for a class that
    // lives as long as the library, and so may be used by several threads.
    virtual std::shared_ptr<const void> retain() { return nullptr; }

protected:
    virtual ~IClass() = default;
};

// Points at a class and keeps it alive.
class TClassPointer {
public:
    TClassPointer() = default;
    TClassPointer(IClass* target) : pointer(target ? target->retain() : nullptr, target) {}

    IClass* get() const { return pointer.get(); }
    IClass* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::shared_ptr<IClass> pointer;
};

} // namespace Korvane
