// The server of gadget.idl. Its type library is a resource of the module, and it is loaded by file,
// never registered. gadgetObjects() and gadgetHeldInterfaces() tell a test what is still alive.

#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>

#include <atomic>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr GUID eventsId = {
    0x824A33AA, 0xE264, 0x4FF5, {0x9D, 0xEE, 0x30, 0xF3, 0x80, 0x5F, 0x75, 0x12}};
// typeOf() looks up this id and the impostor's in the type library, so a change here needs the
// same change in gadget.idl.
constexpr GUID gadgetId = {
    0x34EF1953, 0xE038, 0x43F4, {0xA7, 0x38, 0xD7, 0xFD, 0xEA, 0x8F, 0x26, 0xBC}};
constexpr GUID impostorId = {
    0xBF649B2E, 0x7F7B, 0x4A96, {0x8C, 0x5D, 0x5A, 0xE1, 0x91, 0xBF, 0xB8, 0x72}};
constexpr GUID classId = {
    0xFE330400, 0x4427, 0x49A3, {0xBD, 0x14, 0x82, 0x94, 0x39, 0x0F, 0x40, 0xAD}};
// A meter's type is made when it is first needed, since only that way can it have a constant and a
// static variable.
constexpr GUID meterClassId = {
    0x6969D29F, 0xECF8, 0x40C5, {0x98, 0x5A, 0xD2, 0x07, 0x20, 0x15, 0x77, 0xE5}};
constexpr GUID meterId = {
    0xBB5BCA4A, 0x3EFB, 0x42B4, {0xBB, 0xE4, 0x70, 0xCE, 0xC2, 0x2E, 0x9E, 0x57}};

// DispGetIDsOfNames takes its numbers from the type library and Gadget::Invoke switches on these,
// so both lists must agree. The order fixes them, from fire as 1 to impostor as 13.
enum Member : DISPID {
    fire = 1,
    label,
    cell,
    echo,
    echoedType,
    fail,
    count,
    pair,
    answer,
    placement,
    sibling,
    hostWindowNumber,
    impostor
};
// The numbers that raise() passes to the sink's Invoke: clicked is 1, named 2 and asked 3.
enum Event : DISPID { clicked = 1, named, asked };

// Counts gadgets alone; meters and impostors do not touch it.
std::atomic<LONG> liveObjects = 0;
// Sinks and sites that the gadgets hold.
std::atomic<LONG> heldInterfaces = 0;
// Set by DllMain when the module is loaded. typeOf() needs it to find the file that carries the
// type library.
HMODULE thisModule = nullptr;

// Returns a new reference that the caller owns, or null if the library cannot be loaded or has no
// such type. The library is loaded at the first call and kept. A failed load is kept as well, so
// later calls do not try again.
ITypeInfo* typeOf(REFGUID id)
{
    static ITypeLib* library = [] {
        wchar_t path[MAX_PATH];
        GetModuleFileNameW(thisModule, path, MAX_PATH);
        ITypeLib* loaded = nullptr;
        return SUCCEEDED(LoadTypeLibEx(path, REGKIND_NONE, &loaded)) ? loaded : nullptr;
    }();
    ITypeInfo* found = nullptr;
    if (library)
        library->GetTypeInfoOfGuid(id, &found);
    return found;
}

// Keeps one reference for good, so whoever hands the pointer out must add another, as GetTypeInfo
// does.
ITypeInfo* gadgetType()
{
    static ITypeInfo* type = typeOf(gadgetId);
    return type;
}

// Replaces what a slot holds and keeps heldInterfaces in step with it. Giving null empties the
// slot, and emptying an empty slot does nothing.
void hold(IUnknown*& slot, IUnknown* given)
{
    // The new reference is taken before the old one is given back, so setting the same object
    // again cannot destroy it in between.
    if (given) {
        given->AddRef();
        ++heldInterfaces;
    }
    // The slot changes before Release is called, so code that runs inside Release already finds
    // the new value there.
    if (IUnknown* old = std::exchange(slot, given)) {
        old->Release();
        --heldInterfaces;
    }
}

// Left, top, right and bottom, as in "0,0,100,50".
std::wstring rectText(const RECT& place)
{
    return std::to_wstring(place.left) + L"," + std::to_wstring(place.top) + L"," +
           std::to_wstring(place.right) + L"," + std::to_wstring(place.bottom);
}

#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// An object of one interface beside IUnknown, which lasts while it is referred to.
template <typename Interface, const IID& interfaceId>
class Counted : public Interface {
public:
    // Virtual because Release deletes through this base, while a derived object such as PointList
    // has work to do in its own destructor.
    virtual ~Counted() = default;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_IUnknown || iid == interfaceId ? this : nullptr;
        return *out ? (AddRef(), S_OK) : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override
    {
        // A local copy, since the member may not be read any more once the object is deleted.
        const ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }

private:
    // Starts at one, which is the reference of whoever called new. That one must be released or
    // passed on.
    std::atomic<ULONG> references = 1;
};

// An object that scripts reach by its type information alone.
class Described : public Counted<IDispatch, IID_IDispatch> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
};

// Hands out the one connection point, once.
class PointList final : public Counted<IEnumConnectionPoints, IID_IEnumConnectionPoints> {
public:
    // A point passes its references on to its gadget, so a list that is still in use keeps the
    // gadget alive too.
    explicit PointList(IConnectionPoint* point) : point(point) { point->AddRef(); }
    ~PointList() { point->Release(); }

    // Asked for one, the first call gives 1 with S_OK and the next gives 0 with S_FALSE. Asked for
    // three, the first call gives 1 with S_FALSE, since fewer came than were wanted.
    STDMETHODIMP Next(ULONG wanted, IConnectionPoint** out, ULONG* fetched) override
    {
        const ULONG given = wanted > 0 && !done ? 1 : 0;
        if (given) {
            // This reference belongs to the caller; the one from the constructor stays with the
            // list.
            point->AddRef();
            out[0] = point;
            done = true;
        }
        if (fetched)
            *fetched = given;
        return given == wanted ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG) override { return E_NOTIMPL; }
    STDMETHODIMP Reset() override
    {
        done = false;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumConnectionPoints**) override { return E_NOTIMPL; }

private:
    IConnectionPoint* const point;
    bool done = false;
};

// The source of a gadget's events. Like some stock objects, it asks the sink for the outgoing
// interface.
class EventPoint final : public IConnectionPoint {
public:
    // The point is a member of its gadget and counts nothing itself. AddRef and Release go to the
    // owner, so a client that holds just the point still keeps the whole gadget alive.
    explicit EventPoint(IConnectionPointContainer& owner) : owner(owner) {}
    // A sink that is still connected when the gadget dies is given back here, which also brings
    // heldInterfaces down again.
    ~EventPoint() { hold(sink, nullptr); }

    // Null while nobody is connected. The cast rests on Advise, which stores what the sink
    // answered for eventsId, and raise() calls that as a dispatch interface.
    IDispatch* events() const { return static_cast<IDispatch*>(sink); }

    // Answers for the point alone. The way back to the gadget is GetConnectionPointContainer.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_IUnknown || iid == IID_IConnectionPoint ? this : nullptr;
        return *out ? (AddRef(), S_OK) : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return owner.AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner.Release(); }
    STDMETHODIMP GetConnectionInterface(IID* iid) override
    {
        *iid = eventsId;
        return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** out) override
    {
        owner.AddRef();
        *out = &owner;
        return S_OK;
    }
    STDMETHODIMP Advise(IUnknown* offered, DWORD* cookie) override
    {
        IUnknown* given = nullptr;
        // There is one sink at a time, so a second Advise fails until Unadvise has emptied the
        // slot. A sink that answers just for IDispatch and not for eventsId is refused.
        if (sink || FAILED(offered->QueryInterface(eventsId, reinterpret_cast<void**>(&given))))
            return CONNECT_E_CANNOTCONNECT;
        hold(sink, given);
        // QueryInterface gave one reference and hold() took another, so the first goes back.
        given->Release();
        *cookie = onlyCookie;
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD cookie) override
    {
        // Refuses a foreign cookie, and also the right one when nothing is connected, as on a
        // second Unadvise.
        if (cookie != onlyCookie || !sink)
            return CONNECT_E_NOCONNECTION;
        hold(sink, nullptr);
        return S_OK;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    // One fixed number is enough, since there is at most one connection to tell apart.
    static constexpr DWORD onlyCookie = 7;

    IConnectionPointContainer& owner;
    IUnknown* sink = nullptr;
};

// makeMeterType() writes these numbers into the type and Meter::Invoke compares with them, so both
// sides follow a change here.
enum MeterMember : MEMBERID { reading = 1, limit, scale };

// Reading() answers the number of the meter, Limit is the constant 3, and the static Scale answers
// the number of the meter that serves it.
ITypeInfo* makeMeterType()
{
    ICreateTypeLib2* library = nullptr;
    ICreateTypeInfo* made = nullptr;
    // The file name is needed for the call, but nothing is written to disk without SaveAllChanges.
    if (FAILED(CreateTypeLib2(SYS_WIN64, L"meter.tlb", &library)))
        return nullptr;
    library->CreateTypeInfo(const_cast<LPOLESTR>(L"DMeter"), TKIND_DISPATCH, &made);
    library->Release();
    if (!made)
        return nullptr;
    made->SetGuid(meterId);
    made->SetTypeFlags(TYPEFLAG_FDISPATCHABLE);

    // The fields left at zero say that the function has no parameters and no flags.
    FUNCDESC function = {};
    function.memid = reading;
    function.funckind = FUNC_DISPATCH;
    function.invkind = INVOKE_FUNC;
    function.callconv = CC_STDCALL;
    function.elemdescFunc.tdesc.vt = VT_I4;
    // The 0 is a place in the list of functions, and SetFuncAndParamNames below names the function
    // by the same place.
    made->AddFuncDesc(0, &function);
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"Reading")};
    made->SetFuncAndParamNames(0, names, 1);
    VARIANT three;
    three.vt = VT_I4;
    three.lVal = 3;
    VARDESC constant = {};
    constant.memid = limit;
    constant.varkind = VAR_CONST;
    constant.lpvarValue = &three;
    constant.elemdescVar.tdesc.vt = VT_I4;
    // Variables have places of their own, apart from the functions, so the constant takes 0 and
    // the static variable takes 1.
    made->AddVarDesc(0, &constant);
    made->SetVarName(0, const_cast<LPOLESTR>(L"Limit"));
    VARDESC shared = {};
    shared.memid = scale;
    shared.varkind = VAR_STATIC;
    shared.elemdescVar.tdesc.vt = VT_I4;
    made->AddVarDesc(1, &shared);
    made->SetVarName(1, const_cast<LPOLESTR>(L"Scale"));
    // Comes after the last member, since it settles the layout of all that has been added.
    made->LayOut();

    ITypeInfo* type = nullptr;
    // If this fails, type stays null and Meter::GetTypeInfo answers E_FAIL.
    made->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&type));
    made->Release();
    return type;
}

// Numbers the meters: the first one made gets 1, the second 2. It never goes down when a meter
// dies, so a test can tell a new meter from an old one.
std::atomic<LONG> metersMade = 0;

class Meter final : public Described {
public:
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override
    {
        // Made once for all meters, and a failure is kept as well. The static holds a reference of
        // its own, so each caller gets one added.
        static ITypeInfo* type = makeMeterType();
        *out = type;
        if (!type)
            return E_FAIL;
        type->AddRef();
        return S_OK;
    }
    // The constant is never asked for.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                        UINT*) override
    {
        // Reading and Scale lead to the same answer; what differs is the meter that a caller
        // chooses to ask. A call that wants no result is refused too.
        if ((id != reading && id != scale) || !result)
            return DISP_E_MEMBERNOTFOUND;
        result->vt = VT_I4;
        result->lVal = number;
        return S_OK;
    }

private:
    const LONG number = ++metersMade;
};

// An object whose only member is Marker.
class Impostor final : public Described {
public:
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override
    {
        *out = typeOf(impostorId);
        // typeOf() has already made a new reference for the caller, so none is added here, unlike
        // in Meter and Gadget.
        return *out ? S_OK : E_FAIL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                        UINT*) override
    {
        // A caller learns the number of Marker from the type library, so 77 must be its number
        // there.
        if (id != 77 || !result)
            return DISP_E_MEMBERNOTFOUND;
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString(L"impostor");
        return S_OK;
    }
};

// Scripts find members through GetTypeInfo or GetIDsOfNames and call them through Invoke. A sink
// connects through a connection point and is then called by raise(). A container sets the site and
// the host names and calls DoVerb(), whose findings the placement member gives back as text. All
// five bases and the event point share one reference count.
class Gadget final : public IDispatch,
                     public IConnectionPointContainer,
                     public IPersistStream,
                     public IOleObject,
                     public IOleInPlaceObject {
public:
    Gadget() { ++liveObjects; }
    // The body gives the site back; the sink follows when the member point is destroyed.
    ~Gadget()
    {
        hold(site, nullptr);
        --liveObjects;
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        // COM tells objects apart by the pointer answered for IUnknown, so one base has to stand
        // for all five here. The casts are needed because each base lies at an address of its own
        // within the object.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == gadgetId)
            *out = static_cast<IDispatch*>(this);
        else if (iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(this);
        else if (iid == IID_IPersistStream || iid == IID_IPersist)
            *out = static_cast<IPersistStream*>(this);
        else if (iid == IID_IOleObject)
            *out = static_cast<IOleObject*>(this);
        else if (iid == IID_IOleInPlaceObject || iid == IID_IOleWindow)
            *out = static_cast<IOleInPlaceObject*>(this);
        else
            *out = nullptr;
        return *out ? (AddRef(), S_OK) : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override
    {
        const ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }

    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** out) override
    {
        *out = gadgetType();
        if (!*out)
            return E_FAIL;
        (*out)->AddRef();
        return S_OK;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        return DispGetIDsOfNames(gadgetType(), names, count, ids);
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                        VARIANT* result, EXCEPINFO* exception, UINT*) override;

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** out) override
    {
        *out = new PointList(&point);
        return S_OK;
    }
    // The AddRef is the gadget's own, which is where a reference to the point counts anyway.
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override
    {
        *out = iid == eventsId ? &point : nullptr;
        return *out ? (AddRef(), S_OK) : CONNECT_E_NOCONNECTION;
    }

    // IPersistStream: the label, as its length and its characters.
    STDMETHODIMP GetClassID(CLSID* id) override
    {
        *id = classId;
        return S_OK;
    }
    // S_OK means that there are changes, so a container that asks before saving will save.
    STDMETHODIMP IsDirty() override { return S_OK; }
    // Reads what Save() wrote. The label "ab" takes 4 bytes for the length 2 and 4 for its
    // characters. The label is replaced after both reads have succeeded, so a stream that ends
    // early leaves the old one in place.
    STDMETHODIMP Load(IStream* stream) override
    {
        ULONG length = 0;
        ULONG read = 0;
        if (FAILED(stream->Read(&length, sizeof length, &read)) || read != sizeof length)
            return E_FAIL;
        std::wstring text(length, L'\0');
        const ULONG size = length * sizeof(wchar_t);
        if (FAILED(stream->Read(text.data(), size, &read)) || read != size)
            return E_FAIL;
        labelText = text;
        return S_OK;
    }
    STDMETHODIMP Save(IStream* stream, BOOL) override
    {
        // Counts characters, not bytes, and has the type that Load() reads back.
        const ULONG length = labelText.size();
        stream->Write(&length, sizeof length, nullptr);
        return stream->Write(labelText.data(), length * sizeof(wchar_t), nullptr);
    }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* given) override
    {
        // A container lets go of the gadget by passing null, which empties the slot.
        hold(site, given);
        return S_OK;
    }
    // Without a site the answer is null, still with S_OK. The cast back is right because
    // SetClientSite alone fills the slot, from a pointer of this very type.
    STDMETHODIMP GetClientSite(IOleClientSite** out) override
    {
        *out = static_cast<IOleClientSite*>(site);
        if (site)
            site->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR application, LPCOLESTR) override
    {
        // A std::wstring cannot be assigned from a null pointer, so null becomes the empty name.
        hostName = application ? application : L"";
        return S_OK;
    }
    STDMETHODIMP Close(DWORD) override { return S_OK; }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* given, LONG, HWND parent,
                        LPCRECT place) override;
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* id) override { return GetClassID(id); }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override
    {
        *status = 0;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* out) override
    {
        *out = hostWindow;
        return hostWindow ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    // Kept apart from what DoVerb() noted, so that the placement member can show both.
    STDMETHODIMP SetObjectRects(LPCRECT place, LPCRECT) override
    {
        fitted = rectText(*place);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

private:
    void raise(Event event, std::initializer_list<VARIANT> arguments, VARIANT* result);

    std::atomic<ULONG> references = 1;
    // Lives exactly as long as the gadget, which is why it can lend out its address and leave the
    // counting to its owner.
    EventPoint point{*this};
    IUnknown* site = nullptr;
    std::wstring labelText;
    std::map<std::pair<LONG, LONG>, VARIANT> cells;
    // The type in which the last echo or the last put to a cell arrived, before any conversion.
    VARTYPE echoed = VT_EMPTY;
    // What the asked event answered at the last fire, or -1 if no VT_I4 came back. It is 0 before
    // the first fire.
    LONG answerValue = 0;
    std::wstring hostName;
    std::wstring placed;
    std::wstring fitted;
    HWND hostWindow = nullptr;
};

VARIANT longVariant(LONG value)
{
    VARIANT variant;
    variant.vt = VT_I4;
    variant.lVal = value;
    return variant;
}

// The length is passed along, so a null character within the text does not end it. Whoever
// receives the variant has to clear it.
VARIANT textVariant(const std::wstring& text)
{
    VARIANT variant;
    variant.vt = VT_BSTR;
    variant.bstrVal = SysAllocStringLen(text.data(), text.size());
    return variant;
}

// The arguments are given first to last.
void Gadget::raise(Event event, std::initializer_list<VARIANT> arguments, VARIANT* result)
{
    // Fetched anew for each event, since a handler may have disconnected the sink during the event
    // before. With no sink, result is left as it was.
    IDispatch* sink = point.events();
    if (!sink)
        return;
    // Has room for three arguments, so an event with more needs a larger array. COM wants the last
    // argument first: 1 and 2 are stored as 2 and 1. The values stay the caller's to clear.
    VARIANT lastFirst[3];
    UINT count = 0;
    for (auto argument = std::rbegin(arguments); argument != std::rend(arguments); ++argument)
        lastFirst[count++] = *argument;
    DISPPARAMS parameters = {lastFirst, nullptr, count, 0};
    sink->Invoke(event, IID_NULL, 0, DISPATCH_METHOD, &parameters, result, nullptr, nullptr);
}

// The value of argument i, counted from the first; VT_ERROR for one that is missing.
VARIANT argumentAt(const DISPPARAMS* parameters, UINT i)
{
    VARIANT copy;
    VariantInit(&copy);
    // An argument that a caller leaves out between others arrives by convention as this same
    // VT_ERROR, so both kinds of missing look alike.
    if (i >= parameters->cArgs) {
        copy.vt = VT_ERROR;
        copy.scode = DISP_E_PARAMNOTFOUND;
    } else {
        // With two arguments, argument 0 lies at rgvarg[1] and argument 1 at rgvarg[0].
        // VariantCopyInd follows a reference to its value, and the copy is the caller's to clear.
        VariantCopyInd(&copy, &parameters->rgvarg[parameters->cArgs - 1 - i]);
    }
    return copy;
}

// A text "12" gives 12. What cannot become a number, such as "abc" or a missing argument, keeps
// its type in VariantChangeType and counts as 0.
LONG longAt(const DISPPARAMS* parameters, UINT i)
{
    VARIANT value = argumentAt(parameters, i);
    VariantChangeType(&value, &value, 0, VT_I4);
    const LONG number = value.vt == VT_I4 ? value.lVal : 0;
    VariantClear(&value);
    return number;
}

// A put carries its new value as the one named argument, which therefore lies at rgvarg[0].
bool isPut(const DISPPARAMS* parameters)
{
    return parameters->cNamedArgs == 1 && parameters->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
}

STDMETHODIMP Gadget::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                            VARIANT* result, EXCEPINFO* exception, UINT*)
{
    VARIANT ignored;
    if (!result)
        result = &ignored;
    // Empty from the start, so that a put or a failure leaves no stray value behind.
    VariantInit(result);
    const UINT given = parameters->cArgs;
    const bool puts = flags & DISPATCH_PROPERTYPUT;
    // The flag and the named argument must agree: a put without its value is refused, and so is
    // such a value in a call that is no put.
    if (puts != isPut(parameters))
        return DISP_E_PARAMNOTOPTIONAL;

    switch (id) {
    // With 1 and 2 this raises clicked with both, then named with the label, then asked with 1,
    // and keeps the answer to the last.
    case fire: {
        raise(clicked, {longVariant(longAt(parameters, 0)), longVariant(longAt(parameters, 1))},
              nullptr);
        VARIANT text = textVariant(labelText);
        raise(named, {text}, nullptr);
        VariantClear(&text);
        VARIANT answered;
        VariantInit(&answered);
        raise(asked, {longVariant(longAt(parameters, 0))}, &answered);
        // Without a sink, answered is still empty and gives -1, as does an answer of another type.
        answerValue = answered.vt == VT_I4 ? answered.lVal : -1;
        VariantClear(&answered);
        return S_OK;
    }
    case label:
        if (!puts) {
            *result = textVariant(labelText);
            return S_OK;
        }
        // Takes a plain string alone: a number or a reference to a string is a mismatch. A null
        // BSTR is a valid empty string, but no source for a std::wstring.
        if (given != 1 || parameters->rgvarg[0].vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        labelText = parameters->rgvarg[0].bstrVal ? parameters->rgvarg[0].bstrVal : L"";
        return S_OK;
    case cell: {
        // The value of a put comes behind the indexes.
        if (given != (puts ? 3 : 2))
            return DISP_E_BADPARAMCOUNT;
        // In a put the indexes lie at rgvarg[2] and rgvarg[1], before the value at rgvarg[0].
        // Counted from the first argument they are 0 and 1, just as in a get.
        const std::pair place(longAt(parameters, 0), longAt(parameters, 1));
        // A cell that was never set is made here as a zeroed VARIANT, which is VT_EMPTY. So
        // reading it answers empty, and a put finds a valid variant to replace.
        VARIANT& stored = cells.try_emplace(place).first->second;
        if (puts)
            echoed = parameters->rgvarg[0].vt;
        return puts ? VariantCopyInd(&stored, &parameters->rgvarg[0])
                    : VariantCopy(result, &stored);
    }
    case echo:
        if (given != 1)
            return DISP_E_BADPARAMCOUNT;
        // The type is noted as it came, with VT_BYREF still in it; unlike VariantCopyInd,
        // VariantCopy does not follow the reference.
        echoed = parameters->rgvarg[0].vt;
        return VariantCopy(result, &parameters->rgvarg[0]);
    case echoedType:
        *result = longVariant(echoed);
        return S_OK;
    case fail:
        // The strings become the caller's to free. A caller without a record for them gets the
        // bare code.
        if (exception) {
            *exception = {};
            exception->scode = E_INVALIDARG;
            exception->bstrSource = SysAllocString(L"Gadget");
            exception->bstrDescription = SysAllocString(L"The gadget refuses");
            exception->bstrHelpFile = SysAllocString(L"gadget.hlp");
        }
        return DISP_E_EXCEPTION;
    // Counts what was passed, including places that are marked as missing.
    case count:
        *result = longVariant(given);
        return S_OK;
    case pair: {
        // What cannot be turned into text keeps its type: 1 and 2 give "1+2", 1 alone gives
        // "1+missing", and no argument gives "?+missing".
        VARIANT second = argumentAt(parameters, 1);
        VariantChangeType(&second, &second, 0, VT_BSTR);
        VARIANT first = argumentAt(parameters, 0);
        VariantChangeType(&first, &first, 0, VT_BSTR);
        std::wstring text = first.vt == VT_BSTR ? first.bstrVal : L"?";
        text += L"+";
        text += second.vt == VT_BSTR ? second.bstrVal : L"missing";
        VariantClear(&first);
        VariantClear(&second);
        *result = textVariant(text);
        return S_OK;
    }
    case answer:
        *result = longVariant(answerValue);
        return S_OK;
    case placement:
        *result = textVariant(placed + L" fitted " + fitted);
        return S_OK;
    // A window handle has no more than 32 significant bits, so it fits a LONG.
    case hostWindowNumber:
        *result = longVariant(static_cast<LONG>(reinterpret_cast<INT_PTR>(hostWindow)));
        return S_OK;
    case impostor:
        // The reference from new passes to the caller, so there is no AddRef; the sibling below is
        // handed over in the same way.
        result->vt = VT_DISPATCH;
        result->pdispVal = new Impostor;
        return S_OK;
    case sibling:
        result->vt = VT_DISPATCH;
        result->pdispVal = new Gadget;
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// Notes what a control learns of its container when it is shown.
STDMETHODIMP Gadget::DoVerb(LONG verb, LPMSG, IOleClientSite* given, LONG, HWND parent,
                            LPCRECT place)
{
    if (verb != OLEIVERB_SHOW || !given || !place)
        return E_INVALIDARG;
    IOleInPlaceSite* inPlace = nullptr;
    if (FAILED(given->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace))))
        return E_NOINTERFACE;
    placed = L"at " + rectText(*place) + (parent ? L" with parent" : L" alone");
    HWND window = nullptr;
    inPlace->GetWindow(&window);
    wchar_t className[64] = L"";
    GetClassNameW(window, className, 64);
    wchar_t title[64] = L"";
    GetWindowTextW(window, title, 64);

    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT position = {};
    RECT clip = {};
    OLEINPLACEFRAMEINFO info = {};
    // The structure tells its size to the container, so this has to be set before the call.
    info.cb = sizeof info;
    inPlace->GetWindowContext(&frame, &document, &position, &clip, &info);
    RECT border;
    const HRESULT borderAnswer = frame ? frame->GetBorder(&border) : E_POINTER;
    const HRESULT acceleratorAnswer = frame ? frame->TranslateAccelerator(nullptr, 0) : E_POINTER;
    if (frame)
        frame->Release();
    inPlace->Release();

    // Kept for GetWindow() and for the hostWindowNumber member.
    hostWindow = window;
    // The border shows as 1 when the frame refuses with INPLACE_E_NOTOOLSPACE, else as 0. The keys
    // are an HRESULT in decimal, so S_FALSE shows as 1. Without a frame both start from E_POINTER,
    // which makes the border 0.
    placed += L" in " + std::wstring(className) + L" '" + title + L"' area " + rectText(position) +
              L" border " + std::to_wstring(borderAnswer == INPLACE_E_NOTOOLSPACE) + L" keys " +
              std::to_wstring(acceleratorAnswer) + L" host " + hostName;
    return S_OK;
}

// Both factories are statics of DllGetClassObject and are never deleted by a client. That is why
// the counts are constants and QueryInterface adds no reference.
template <typename Made>
class Factory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr;
        return *out ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The object starts with one reference, QueryInterface adds the client's, and Release
        // takes the first away. If iid is refused, that Release destroys the object and out stays
        // null.
        auto* made = new Made;
        const HRESULT outcome = made->QueryInterface(iid, out);
        made->Release();
        return outcome;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

} // namespace

extern "C" {

__declspec(dllexport) HRESULT STDAPICALLTYPE
    DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    static Factory<Gadget> gadgets;
    static Factory<Meter> meters;
    *out = nullptr;
    if (clsid == classId)
        return gadgets.QueryInterface(iid, out);
    return clsid == meterClassId ? meters.QueryInterface(iid, out) : CLASS_E_CLASSNOTAVAILABLE;
}

__declspec(dllexport) LONG gadgetObjects()
{
    return liveObjects;
}

__declspec(dllexport) LONG gadgetHeldInterfaces()
{
    return heldInterfaces;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
        thisModule = module;
    return TRUE;
}

} // extern "C"
