#include "engine/bridge/com/hosting/control_site.h"

namespace Korvane {

TControlSite::TControlSite(IDispatch& sink)
    : TComPart(sink), sink(sink), window([this] { fitControl(); }), frame(sink, window)
{}

IUnknown* TControlSite::findInterface(REFIID iid)
{
    if (iid == IID_IOleClientSite)
        return static_cast<IOleClientSite*>(this);
    if (iid == IID_IOleInPlaceSite)
        return static_cast<IOleInPlaceSite*>(this);
    if (iid == IID_IOleControlSite)
        return static_cast<IOleControlSite*>(this);
    if (iid == IID_IOleContainer || iid == IID_IParseDisplayName)
        return static_cast<IOleContainer*>(this);
    if (iid == IID_IOleInPlaceFrame || iid == IID_IOleInPlaceUIWindow)
        return &frame;
    return nullptr;
}

bool TControlSite::activateControl(IUnknown& object)
{
    if (oleObject)
        return true;
    oleObject = queryInterface<IOleObject>(object);
    if (!oleObject)
        return false;
    if (!queryInterface<IOleWindow>(object) || FAILED(oleObject->SetClientSite(this))) {
        std::exchange(oleObject, nullptr)->SetClientSite(nullptr);
        return false;
    }
    oleObject->SetHostNames(L"KorvaneContainer", L"Korvane");
    return true;
}

void TControlSite::deactivateControl()
{
    window.close();
    if (const TComPointer<IOleObject> control = std::move(oleObject))
        control->SetClientSite(nullptr);
}

HRESULT TControlSite::show(IUnknown& object, HWND parent, const RECT& place, const TString& title)
{
    if (!window.open(parent, place, title))
        return HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
    if (!activateControl(object))
        return DISP_E_MEMBERNOTFOUND;
    // Controls ask the site for the window to live in; this one only owns their dialogs.
    return oleObject->DoVerb(OLEIVERB_SHOW, nullptr, this, 0, parent, &place);
}

void TControlSite::fitControl() const
{
    if (!oleObject)
        return;
    const RECT area = window.clientArea();
    if (const auto inPlace = queryInterface<IOleInPlaceObject>(*oleObject))
        inPlace->SetObjectRects(&area, &area);
}

STDMETHODIMP TControlSite::GetWindowContext(IOleInPlaceFrame** outFrame,
                                            IOleInPlaceUIWindow** document, RECT* position,
                                            RECT* clip, OLEINPLACEFRAMEINFO* info)
{
    setOptional(document, nullptr);
    setOptional(position, window.clientArea());
    setOptional(clip, window.clientArea());
    if (info)
        *info = {info->cb, FALSE, window.parent(), nullptr, 0};
    return handOut(outFrame, frame);
}

STDMETHODIMP TControlSite::ParseDisplayName(IBindCtx*, LPOLESTR, ULONG* eaten, IMoniker** out)
{
    setOptional(eaten, 0);
    return refuse(out, MK_E_NOOBJECT);
}

} // namespace Korvane
