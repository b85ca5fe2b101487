/*
 * Accompanies a script's COM object from creation to teardown and implements the extra methods for
 * saving, loading and showing it. The constructor connects the events, run() calls the object's
 * constructor method if it has one, and the destructor undoes this before the members are
 * released. The methods that addOwnMethods() registers are reached through invokeMethod(), which
 * checks the argument count and turns an outcome other than S_OK into an error, so they return the
 * HRESULT as it is.
 */
#include "engine/bridge/com/client/com_object.h"

#include "engine/bridge/com/hosting/persistence.h"

namespace Korvane {
namespace {

constexpr RECT defaultPlace = {0, 0, 800, 600};

bool isControl(IDispatch& object)
{
    // Trying our own site would take a control out of the container that it is in.
    const auto oleObject = queryInterface<IOleObject>(object);
    if (oleObject && obtain<IOleClientSite>(*oleObject, &IOleObject::GetClientSite))
        return static_cast<bool>(queryInterface<IOleWindow>(object));

    const auto site = makeCom<TComSite>();
    const bool accepted = site->control().activateControl(object);
    site->control().deactivateControl();
    return accepted;
}

int32_t intAt(const TValue& arguments, int32_t position)
{
    return arguments.element(position).value_or(TValue()).toInt();
}

} // namespace

TObjectCom::TObjectCom(std::shared_ptr<TComClass> classObject, TComPointer<IDispatch> dispatch,
                       const tEventTarget& eventTarget)
    : classObject(std::move(classObject)), dispatch(std::move(dispatch))
{
    // The parameter of the same name has been moved from and is null by now, so the member is
    // meant.
    site->connectEvents(*this->dispatch, eventTarget);
}

TObjectCom::~TObjectCom()
{
    // Comes first, since the steps below call into the object, which may raise events while it is
    // torn down.
    site->silence();
    if (isProcessEnding())
        return;
    site->control().deactivateControl();
    // A destructor must not throw, and answerCom() catches what the call may throw; the outcome is
    // dropped.
    answerCom([&] {
        invokeIfPresent(tComMembers::destructorName, {});
        return S_OK;
    });
    site->disconnectEvents(*dispatch);
}

void TObjectCom::addOwnMethods(tComMembers& members, IDispatch& example)
{
    const auto add = [&](std::u16string_view text, tComSignature signature, auto handler) {
        // The key is the part before the bracket, so "_WindowUpdate()" is found as
        // "_WindowUpdate". With emplace() a member of the object's own by that name wins.
        members.methods.emplace(text.substr(0, text.find(u'(')),
                                tComMethod{signature, std::u16string(text), {}, handler});
    };

    if (isPersistent(example)) {
        add(u"_Save() as buffer", {.resultType = VT_ARRAY | VT_I1}, &TObjectCom::save);
        add(u"_Load(data as buffer) as bool", {.paramCount = 1, .resultType = VT_BOOL},
            &TObjectCom::load);
    }
    if (isControl(example)) {
        add(u"_WindowInit(hwndParent as int=undef, x=undef, y=undef, width=undef, height=undef)"
            u" as bool",
            {.paramCount = 5, .optionalCount = 5, .resultType = VT_BOOL}, &TObjectCom::windowInit);
        add(u"_WindowResize(x as int, y as int, width as int, height as int)", {.paramCount = 4},
            &TObjectCom::windowResize);
        add(u"_WindowUpdate()", {}, &TObjectCom::windowUpdate);
    }
}

void* TObjectCom::queryInterface(std::string_view name)
{
    // detach() passes the reference on, so the caller has to release it.
    return name == "IDispatch" ? target().detach() : IObject::queryInterface(name);
}

tErrorInfo TObjectCom::run(const TValue& arguments, tCaller)
{
    return invokeIfPresent(tComMembers::constructorName, arguments);
}

Error TObjectCom::invokeIfPresent(std::u16string_view name, const TValue& arguments)
{
    const tComMethod* method = members().findMethod(name);
    TValue ignored;
    return method ? invokeMethod(*method, arguments, ignored) : Error::ok;
}

HRESULT TObjectCom::save(const TValue&, TValue& result)
{
    TBuffer state;
    const HRESULT outcome = saveState(*dispatch, state);
    if (outcome == S_OK)
        result = std::move(state);
    return outcome;
}

HRESULT TObjectCom::load(const TValue& arguments, TValue& result)
{
    const HRESULT outcome = loadState(*dispatch, arguments.toBuffer());
    result = outcome == S_OK;
    return outcome;
}

// A position without a size moves only the upper left corner.
HRESULT TObjectCom::windowInit(const TValue& arguments, TValue& result)
{
    const int32_t count = arguments.isArray() ? arguments.count() : 0;
    // A window handle has 32 significant bits even in a 64-bit process, so widening the integer
    // gives it back.
    const intptr_t handle = count ? intAt(arguments, 0) : arguments.toInt();
    const auto parent = reinterpret_cast<HWND>(handle);

    RECT place;
    if (!parent || !GetClientRect(parent, &place))
        place = defaultPlace;
    // In a client area of 800 by 600, x 10 and y 20 give (10, 20, 800, 600); a width of 300 and a
    // height of 200 then make it (10, 20, 310, 220). An x without a y, or a width without a
    // height, is ignored.
    if (count >= 3) {
        place.left = intAt(arguments, 1);
        place.top = intAt(arguments, 2);
    }
    if (count >= 5) {
        place.right = static_cast<LONG>(int64_t{place.left} + intAt(arguments, 3));
        place.bottom = static_cast<LONG>(int64_t{place.top} + intAt(arguments, 4));
    }

    const HRESULT outcome = site->control().show(*dispatch, parent, place, className());
    result = outcome == S_OK;
    return outcome;
}

HRESULT TObjectCom::windowResize(const TValue& arguments, TValue&)
{
    site->control().hostWindow().move(intAt(arguments, 0), intAt(arguments, 1), intAt(arguments, 2),
                                      intAt(arguments, 3));
    return S_OK;
}

HRESULT TObjectCom::windowUpdate(const TValue&, TValue&)
{
    site->control().hostWindow().repaint();
    return S_OK;
}

} // namespace Korvane
