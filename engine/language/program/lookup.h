#pragma once

#include "engine/language/program/script_object.h"

namespace Korvane {

// The class that a name stands for in a term: one nested in `own`, which may be null, or a global
// one.
IClass* findVisibleClass(std::u16string_view name, IClass* own, IGlobal& global);

// One search for a name that is no local variable or function. This is the general way, which the
// nodes take whenever their caches do not apply.
//
// It asks a script object, then its foreign base, and unless only members are meant the global
// object and the classes named by `using`. Any other object is simply asked.
class TLookup {
public:
    TLookup(tCallContext& context, const TString& name, const tSourcePos& position, tBinding object,
            TFlags<Access> access);
    // The object may be null.
    TLookup(tCallContext& context, const TString& name, const tSourcePos& position, IObject* object,
            TFlags<Access> access);

    // For a bare name, the scopes that lie between it and the global object. An assignment reads
    // the variable once from each that it leaves, which a getter notices.
    void setDistance(uint32_t blocks, uint32_t classes);
    // For a bare name, the class whose code has it. Its static variables and nested classes are
    // searched, whatever the class of the object; without it, those of the object's class.
    void setCodeClass(IClass& type) { codeClass = &type; }

    // Neither raises its error. `place` learns where the variable lies, if it can be changed there.
    tReading readMember(const TValue& index, tPlace* place = nullptr) const;
    Error writeMember(const TValue& value, const TValue& index) const;
    // As a script names a variable: these go on to the static members and, reading, to the classes.
    tReading read(const TValue& index, tPlace* place = nullptr) const;
    Error write(const TValue& value, const TValue& index) const;

    // False if there is no such function. Any other error is left in the context.
    bool call(const TValue& arguments, TValue& result) const;

private:
    // Somebody to ask: a script object, or else a scope.
    struct tStation {
        tBinding object;
        IScope* scope = nullptr;
        TFlags<Access> access;
        // How many class scopes an assignment has left on its way here.
        uint32_t distance = 0;
    };

    tStation stationOf(tBinding object, IScope* scope, TFlags<Access> access) const;
    IClass* ownClass() const;
    std::optional<tStation> staticStation() const;
    template <typename Ask>
    bool search(const tStation& first, Ask ask) const;

    tReading readFrom(const tStation& first, const TValue& index, tPlace* place) const;
    tReading readVariable(const tStation& station, const TValue& index, tPlace* place) const;

    Error writeFrom(const tStation& first, const TValue& value, const TValue& index) const;
    std::optional<Error> writeVariable(const tStation& station, const TValue& value,
                                       const TValue& index) const;
    std::optional<Error> writeForeign(const tStation& station, const TValue& value,
                                      const TValue& index) const;

    bool runsAccessorOf(const TObjectScript& object, uint32_t slot) const;
    TValue callAccessor(tBinding object, uint32_t slot, TExpFunction::Kind kind,
                        std::initializer_list<TValue> arguments) const;
    template <typename Call>
    TValue invoke(tBinding object, Call call) const;

    tCallContext& context;
    const TString& name;
    const tSourcePos& position;
    IObject* const origin;
    const tStation start;
    uint32_t blockDistance = 0;
    uint32_t classDistance;
    IClass* codeClass = nullptr;
};

} // namespace Korvane
