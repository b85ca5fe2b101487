#pragma once

#include "engine/language/runtime/expression.h"
#include "engine/object/model/member.h"

namespace Korvane {

// A block: statements, and the local variables that they declare.
class TExpScope final : public IExpression {
public:
    struct tLocal {
        TString name;
        TFlags<MemberFlag> flags;
    };

    using IExpression::IExpression;

    void execute(tFrame& frame) const override
    {
        runStatements(frame);
        frame.popTo(firstSlot);
    }

    TExpScopeList blocks() const override { return {this}; }

    // Leaves the variables in the frame. Only a run that no debugger follows may skip the first
    // statements: one that a debugger follows starts at the first.
    void runStatements(tFrame& frame, size_t first = 0) const
    {
        if (frame.context.tracer) [[unlikely]]
            return frame.context.tracer->runStatements(*this, frame);
        // The top level grows if the host compiles more while it runs. That is for the next run.
        for (size_t i = first, count = statements.size(); i < count; ++i) {
            statements[i]->execute(frame);
            if (!frame.context.status.isEmpty())
                break;
        }
    }

    std::vector<TExpressionPointer> statements;
    tSourcePos endPosition;
    // The variables have the slots from this one on, in the order of their declarations.
    uint32_t firstSlot = 0;
    std::vector<tLocal> locals;
    // For debuggers: the block around this one or its function, and the functions declared here.
    const TExpScope* enclosing = nullptr;
    std::vector<const TExpFunction*> functions;
};

using TExpScopePointer = std::unique_ptr<TExpScope>;

} // namespace Korvane
