#pragma once

#include "engine/bridge/com/base/com_base.h"
#include "engine/bridge/com/hosting/host_window.h"

#include <ocidl.h>

namespace Korvane {

// The frame around a control, which has no menus or tool bars to offer.
class TControlFrame final : public TComPart<IOleInPlaceFrame> {
public:
    TControlFrame(IUnknown& whole, const THostWindow& window) : TComPart(whole), window(window) {}

    STDMETHODIMP GetWindow(HWND* out) override { return setOutput(out, window.parent()); }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_UNEXPECTED; }
    STDMETHODIMP GetBorder(RECT*) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return OLE_E_INVALIDRECT; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override
    {
        return E_UNEXPECTED;
    }
    STDMETHODIMP InsertMenus(HMENU, OLEMENUGROUPWIDTHS*) override { return E_UNEXPECTED; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return E_UNEXPECTED; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_UNEXPECTED; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return E_UNEXPECTED; }
    STDMETHODIMP EnableModeless(BOOL) override { return E_UNEXPECTED; }
    STDMETHODIMP TranslateAccelerator(MSG*, WORD) override { return S_FALSE; }

private:
    const THostWindow& window;
};

// The container of one ActiveX control. It is a part of the control's event sink.
class TControlSite final
    : public TComPart<IOleClientSite, IOleInPlaceSite, IOleControlSite, IOleContainer> {
public:
    explicit TControlSite(IDispatch& sink);

    // The interface of the site or of its frame, without a reference; null if they have none.
    IUnknown* findInterface(REFIID iid);

    // Makes this the site of the object, unless it is already. False if the object is no control.
    bool activateControl(IUnknown& object);
    // Closes the window and lets the control go.
    void deactivateControl();
    // Shows the control in a new window.
    HRESULT show(IUnknown& object, HWND parent, const RECT& place, const TString& title);
    const THostWindow& hostWindow() const { return window; }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_FAIL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override
    {
        return refuse(out, E_NOTIMPL);
    }
    STDMETHODIMP GetContainer(IOleContainer** out) override { return handOut(out, *this); }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP GetWindow(HWND* out) override { return setOutput(out, window.handle()); }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_UNEXPECTED; }
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** outFrame, IOleInPlaceUIWindow** document,
                                  RECT* position, RECT* clip, OLEINPLACEFRAMEINFO* info) override;
    STDMETHODIMP Scroll(SIZE) override { return E_UNEXPECTED; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return S_OK; }
    STDMETHODIMP OnPosRectChange(const RECT*) override { return S_OK; }

    // IOleControlSite
    STDMETHODIMP OnControlInfoChanged() override { return S_OK; }
    STDMETHODIMP LockInPlaceActive(BOOL) override { return S_OK; }
    STDMETHODIMP GetExtendedControl(IDispatch** out) override { return handOut(out, sink); }
    STDMETHODIMP TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP OnFocus(BOOL) override { return S_OK; }
    STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }

    // IOleContainer
    STDMETHODIMP ParseDisplayName(IBindCtx*, LPOLESTR, ULONG* eaten, IMoniker** out) override;
    STDMETHODIMP EnumObjects(DWORD, IEnumUnknown** out) override { return refuse(out, E_NOTIMPL); }
    STDMETHODIMP LockContainer(BOOL) override { return S_OK; }

private:
    void fitControl() const;

    IDispatch& sink;
    THostWindow window;
    TControlFrame frame;
    TComPointer<IOleObject> oleObject;
};

} // namespace Korvane
