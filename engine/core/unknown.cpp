#include "engine/core/unknown.h"

#include "engine/core/value/value.h"

void TUnknownDelete::unlink()
{
    if (!incoming)
        return;
    *incoming = next;
    if (next)
        next->incoming = incoming;
    next = nullptr;
    incoming = nullptr;
}

TUnknown::~TUnknown()
{
    notifyLinks();
}

void* TUnknown::queryInterface(std::string_view)
{
    return nullptr;
}

TString TUnknown::className() const
{
    return {};
}

TUnknownPointerT<TUnknown> TUnknown::clone()
{
    return nullptr;
}

TValue TUnknown::getValue()
{
    return {};
}

bool TUnknown::setValue(const TValue&)
{
    return false;
}

bool TUnknown::callOperator(Operator, const TValue&, TValue&)
{
    return false;
}

void TUnknown::link(TUnknownDelete& observer)
{
    observer.unlink();
    observer.next = std::exchange(firstObserver, &observer);
    observer.incoming = &firstObserver;
    if (observer.next)
        observer.next->incoming = &observer.next;
}

void TUnknown::notifyLinks()
{
    while (TUnknownDelete* observer = firstObserver) {
        observer->unlink();
        observer->onDelete(this);
    }
}

void TUnknown::destroy()
{
    delete this;
}

void TUnknown::recycle()
{
    notifyLinks();
    references = 0;
}

void TUnknown::expire() const
{
    references = 1;
    const_cast<TUnknown*>(this)->destroy();
}
