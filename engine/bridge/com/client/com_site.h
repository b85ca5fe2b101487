#pragma once

#include "engine/bridge/com/client/member_table.h"
#include "engine/bridge/com/hosting/control_site.h"
#include "engine/object/model/object.h"

#include <vector>

namespace Korvane {

// Null if the object has no such outgoing interface.
TComPointer<IConnectionPoint> findConnectionPoint(IConnectionPointContainer& container, REFIID iid);

// What a COM object sees of the script that holds it: the sink of its events and, if it is a
// control, its container. The object may hold on to the site for longer than the script does.
class TComSite final : public TComBase<IDispatch> {
public:
    TControlSite& control() { return controlSite; }

    // Events reach the target from when this returns. Of several outgoing interfaces, only the
    // first that the type library describes is served.
    void connectEvents(IDispatch& source, const tEventTarget& target);
    // Refuses all further events.
    void silence();
    void disconnectEvents(IDispatch& source);

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return refuse(count, E_NOTIMPL); }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override
    {
        return refuse(out, E_NOTIMPL);
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT* result,
                        EXCEPINFO*, UINT*) override;

private:
    struct tComConnection {
        DWORD cookie;
        IID iid;
    };

    void adviseAll(IConnectionPointContainer& container);
    void advise(IConnectionPoint& point);
    bool servesAsSink(REFIID iid);
    bool bindEventInterface(REFIID iid);
    void deliver(std::u16string_view event, VARTYPE resultType, const DISPPARAMS* parameters,
                 VARIANT* result) const;

    TControlSite controlSite{*this};
    tEventTarget eventTarget;
    bool ready = false;
    // Held only while connecting, which is the only time that an interface can be bound.
    TComPointer<ITypeLib> typeLib;
    std::optional<IID> eventIid;
    tComMembers events;
    std::vector<tComConnection> connections;
};

} // namespace Korvane
