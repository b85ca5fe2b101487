#pragma once

#include "engine/bridge/com/base/automation.h"
#include "engine/bridge/com/base/com_pointer.h"

#include <optional>
#include <string>

// Reads foreign type information. What cannot be read comes out null or empty.
namespace Korvane {

// A record that type information has lent out.
template <typename Record, auto release>
class TTypeRecord {
public:
    TTypeRecord(ITypeInfo& type, auto get, auto... index) : type(type)
    {
        if (FAILED((type.*get)(index..., &record)))
            record = nullptr;
    }

    TTypeRecord(const TTypeRecord&) = delete;
    TTypeRecord& operator=(const TTypeRecord&) = delete;

    ~TTypeRecord()
    {
        if (record)
            (type.*release)(record);
    }

    const Record* operator->() const { return record; }
    const Record& operator*() const { return *record; }
    explicit operator bool() const { return record != nullptr; }

private:
    ITypeInfo& type;
    Record* record = nullptr;
};

inline TTypeRecord<TYPEATTR, &ITypeInfo::ReleaseTypeAttr> attributesOf(ITypeInfo& type)
{
    return {type, &ITypeInfo::GetTypeAttr};
}

inline TTypeRecord<FUNCDESC, &ITypeInfo::ReleaseFuncDesc> functionOf(ITypeInfo& type, UINT index)
{
    return {type, &ITypeInfo::GetFuncDesc, index};
}

inline TTypeRecord<VARDESC, &ITypeInfo::ReleaseVarDesc> variableOf(ITypeInfo& type, UINT index)
{
    return {type, &ITypeInfo::GetVarDesc, index};
}

inline TComPointer<ITypeInfo> typeInfoOf(IDispatch& object)
{
    return obtain<ITypeInfo>(object, &IDispatch::GetTypeInfo, 0u, LOCALE_SYSTEM_DEFAULT);
}

inline TComPointer<ITypeLib> libraryOf(ITypeInfo& type)
{
    ITypeLib* library = nullptr;
    UINT index = 0;
    const bool succeeded = SUCCEEDED(type.GetContainingTypeLib(&library, &index));
    return TComPointer<ITypeLib>::adopt(succeeded ? library : nullptr);
}

// GUID_NULL for a type that has none.
inline GUID guidOf(ITypeInfo& type)
{
    const auto attributes = attributesOf(type);
    return attributes ? attributes->guid : GUID_NULL;
}

// The name of the member, or with MEMBERID_NIL that of the type.
inline std::optional<std::u16string> nameOf(ITypeInfo& type, MEMBERID member)
{
    TBstr name;
    if (FAILED(type.GetDocumentation(member, name.out(), nullptr, nullptr, nullptr)))
        return std::nullopt;
    return std::u16string(name.view());
}

} // namespace Korvane
