#include "engine/bridge/com/client/com_site.h"

#include "engine/bridge/com/client/type_reader.h"
#include "engine/bridge/com/conversion/variant.h"
#include "engine/core/scope_guard.h"
#include "engine/object/model/class.h"

namespace Korvane {

TComPointer<IConnectionPoint> findConnectionPoint(IConnectionPointContainer& container, REFIID iid)
{
    return obtain<IConnectionPoint>(container, &IConnectionPointContainer::FindConnectionPoint,
                                    iid);
}

void TComSite::connectEvents(IDispatch& source, const tEventTarget& target)
{
    if (const auto container = queryInterface<IConnectionPointContainer>(source)) {
        const TComPointer<ITypeInfo> type = typeInfoOf(source);
        const TScopedValue connecting(typeLib, type ? libraryOf(*type) : nullptr);
        adviseAll(*container);
    }
    eventTarget = target;
    ready = true;
}

void TComSite::adviseAll(IConnectionPointContainer& container)
{
    const auto points =
        obtain<IEnumConnectionPoints>(container, &IConnectionPointContainer::EnumConnectionPoints);
    if (!points)
        return;
    points->Reset();
    IConnectionPoint* next = nullptr;
    for (ULONG fetched = 0; points->Next(1, &next, &fetched) == S_OK && fetched && next;)
        advise(*TComPointer<IConnectionPoint>::adopt(std::exchange(next, nullptr)));
}

void TComSite::advise(IConnectionPoint& point)
{
    tComConnection connection = {};
    if (FAILED(point.Advise(this, &connection.cookie)))
        return;
    if (SUCCEEDED(point.GetConnectionInterface(&connection.iid)))
        connections.push_back(connection);
    else
        point.Unadvise(connection.cookie);
}

// The last release of the site may come on any thread, so it keeps nothing of the script's.
void TComSite::silence()
{
    ready = false;
    eventTarget = {};
}

void TComSite::disconnectEvents(IDispatch& source)
{
    const std::vector<tComConnection> advised = std::exchange(connections, {});
    const auto container =
        advised.empty() ? nullptr : queryInterface<IConnectionPointContainer>(source);
    if (!container)
        return;
    for (const auto& [cookie, iid] : advised) {
        if (const auto point = findConnectionPoint(*container, iid))
            point->Unadvise(cookie);
    }
}

STDMETHODIMP TComSite::QueryInterface(REFIID iid, void** out)
{
    setOptional(out, nullptr);
    if (IUnknown* part = controlSite.findInterface(iid))
        return handOut(out, *part);
    return answerCom(
        [&] { return servesAsSink(iid) ? handOut<void, IDispatch>(out, *this) : E_NOINTERFACE; });
}

bool TComSite::servesAsSink(REFIID iid)
{
    if (iid == IID_IUnknown || (eventIid && iid == *eventIid))
        return true;
    return typeLib ? !eventIid && bindEventInterface(iid) : iid == IID_IDispatch;
}

bool TComSite::bindEventInterface(REFIID iid)
{
    const auto type = obtain<ITypeInfo>(*typeLib, &ITypeLib::GetTypeInfoOfGuid, iid);
    if (!type)
        return false;
    const auto attributes = attributesOf(*type);
    if (attributes && (iid == IID_IDispatch || attributes->typekind == TKIND_DISPATCH))
        events.readEvents(*type);
    if (!events.methods.empty())
        eventIid = iid;
    return eventIid.has_value();
}

STDMETHODIMP TComSite::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters,
                              VARIANT* result, EXCEPINFO*, UINT*)
{
    if (!ready)
        return E_UNEXPECTED;
    // The handler may release the script's last reference to the object, and that the site.
    const TComPointer keptAlive(this);
    return answerCom([&] {
        for (const auto& [name, event] : events.methods) {
            if (event.dispid == id) {
                deliver(name, event.resultType, parameters, result);
                return S_OK;
            }
        }
        return DISP_E_MEMBERNOTFOUND;
    });
}

// A handler that is missing or fails is no concern of the source, which then gets no result.
void TComSite::deliver(std::u16string_view event, VARTYPE resultType, const DISPPARAMS* parameters,
                       VARIANT* result) const
{
    const TObjectPointer owner = eventTarget.owner.get();
    if (!owner)
        return;
    const TString handler = eventHandlerName(eventTarget.memberName, event);
    if (IClass* ownerClass = owner->getClass(); ownerClass && !ownerClass->findMethod(handler))
        return;

    TValue answer;
    const TValue arguments = comArgumentsToValue(argumentsOf(parameters));
    if (!owner->scope().call(handler, arguments, answer) && resultType != VT_VOID && result)
        *result = comValueToVariant(answer, resultType).detach();
}

} // namespace Korvane
