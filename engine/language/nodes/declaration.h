#pragma once

#include "engine/language/runtime/expression.h"
#include "engine/language/syntax/syntax.h"

namespace Korvane {

// Declares a variable. Evaluated, it gives the variable its initial value; assigned to, as a
// parameter or loop variable is, it gives it that value instead.
class TExpDim : public TExpTerm {
public:
    enum class Home : uint8_t {
        // The next slot of the frame.
        local,
        // A slot of the running object.
        member,
        // None: the block has a variable of that name already.
        taken,
    };

    // The terms may be null. A local variable with an initializer and without a size or a type gets
    // TExpDimLocal, and a plain member TExpDimMember.
    static std::unique_ptr<TExpDim> make(const tDeclaration& declaration,
                                         TExpTermPointer initializer, TExpTermPointer size,
                                         Home home, uint32_t slot);
    TExpDim(const tDeclaration& declaration, TExpTermPointer initializer, TExpTermPointer size,
            Home home, uint32_t slot);

    TValue evaluate(tFrame& frame) const override;
    void execute(tFrame& frame) const override;
    bool isAssignable() const override { return true; }
    void store(tFrame& frame, TValue&& value, TValue* readBack) const override;
    const TString* declaredName() const override { return &name; }

    // What a variable without a size is before it is assigned anything.
    const TValue& blank() const { return blankValue; }
    // Whether a value assigned to the declaration is pushed as the new local variable, only
    // without its type: it declares a local without a type or a size.
    bool takesPlainly() const
    {
        return home == Home::local && !size && blankValue.isUndef() && !blankValue.isStrict();
    }
    // The value to declare the variable with. `given` may be null.
    TValue makeValue(tFrame& frame, TValue* given) const;
    // A member without a type, a size, a setter or an enum, whose initializer is a constant or
    // absent.
    std::optional<tPlainMember> plainMember() const override;

protected:
    const TExpTerm* initialValue() const { return initializer.get(); }
    uint32_t memberSlot() const { return slot; }
    TFlags<MemberFlag> memberFlags() const { return flags; }

private:
    TValue makeArray(tFrame& frame, const TValue* given) const;
    bool fillArray(tFrame& frame, TValue& array, int32_t count, const TValue* given) const;
    void declare(tFrame& frame, TValue&& value) const;
    void declareMember(tFrame& frame, TValue&& value) const;

    const TString name;
    const TFlags<MemberFlag> flags;
    const TValue prototype;
    const TExpTermPointer initializer;
    // A constant gives every element the same value, so that it need not be evaluated for each.
    const bool initializerIsConstant;
    // The constant's value, which its node answers too.
    const TValue constantInitializer;
    const TExpTermPointer size;
    const TValue blankValue;
    const Home home;
    const uint32_t slot;
};

} // namespace Korvane
