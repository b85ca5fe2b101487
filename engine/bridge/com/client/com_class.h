#pragma once

#include "engine/bridge/com/client/class_node.h"
#include "engine/bridge/com/client/com_scope.h"

namespace Korvane {

// A COM class as scripts see it, under the name of its type information and with the members that
// one of its objects has shown. Scripts on all threads may share it.
class TComClass final : public TClassCom,
                        public std::enable_shared_from_this<TComClass>,
                        private TComScope {
public:
    // Makes one object at once. Null if the factory refuses.
    static std::shared_ptr<TComClass> ofFactory(TComPointer<IClassFactory> factory);

    // A class that only describes the object and makes none. The type may be null.
    TComClass(IDispatch& example, ITypeInfo* type);
    ~TComClass() override;

    // GUID_NULL if the type has none.
    const GUID& typeGuid() const { return guid; }
    const tComMembers& members() const override { return table; }

    TObjectPointer createInstance(const TValue& arguments, const tEventTarget& events) override;
    IScope* staticScope() override { return this; }
    std::vector<tMemberDecl> ownMethods() override;
    std::vector<tMember> ownProperties() override;
    std::optional<tMemberDecl> findMethod(std::u16string_view name) override;
    std::optional<tMember> findProperty(std::u16string_view name) override;
    std::shared_ptr<const void> retain() override { return shared_from_this(); }

private:
    void readEvents(IDispatch& example, ITypeInfo& type);
    TComPointer<IDispatch> takeFirstObject();

    TComPointer<IDispatch> target() const override { return firstObject; }
    TObjectCom* instance() override { return nullptr; }

    const GUID guid;
    tComMembers table;
    TComPointer<IClassFactory> classFactory;
    // It serves the static members for good if there are any, and otherwise the first instance.
    TComPointer<IDispatch> firstObject;
    std::mutex firstObjectLock;
};

} // namespace Korvane
