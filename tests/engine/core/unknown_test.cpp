#include "engine/core/unknown.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Link = TUnknownLinkPointerT<TUnknown>;

TEST(Unknown, ReleaseDestroysAtOneAndUnrefOnlyAtZero)
{
    const Link released = new TUnknown;
    EXPECT_EQ(released->addRef(), 1);
    EXPECT_EQ(released->addRef(), 2);
    EXPECT_EQ(released->release(), 2);
    EXPECT_EQ(released->release(), 1);
    EXPECT_FALSE(released);

    const Link unreferenced = new TUnknown;
    unreferenced->addRef();
    EXPECT_EQ(unreferenced->unref(), 1);
    ASSERT_TRUE(unreferenced);
    EXPECT_EQ(unreferenced->unref(), 0);
    EXPECT_FALSE(unreferenced);
}

TEST(Unknown, TellsEveryObserverThatIsStillLinked)
{
    auto object = makeUnknown<TUnknown>();
    const auto other = makeUnknown<TUnknown>();
    Link links[6];
    for (Link& link : links)
        link.reset(object.get());
    links[0].reset();
    links[5].reset(other.get());
    links[2].reset(object.get());
    links[0] = links[1];
    std::make_unique<Link>(object.get()).reset();

    object.reset();
    for (const Link& link : links)
        EXPECT_EQ(link.get(), &link == &links[5] ? other.get() : nullptr);
}

TEST(Unknown, AnObserverMayDestroyAnother)
{
    struct TRival : TUnknownDelete {
        void onDelete(TUnknown*) override { rival->reset(); }

        std::unique_ptr<TRival>* rival = nullptr;
    };

    auto object = makeUnknown<TUnknown>();
    auto first = std::make_unique<TRival>();
    auto second = std::make_unique<TRival>();
    first->rival = &second;
    second->rival = &first;
    object->link(*first);
    object->link(*second);
    object.reset();
    EXPECT_NE(first == nullptr, second == nullptr);
}

TEST(UnknownPointer, TakesTheNewObjectBeforeReleasingTheOld)
{
    struct TNode : TUnknown {
        TUnknownPointerT<TNode> next;
    };

    auto node = makeUnknown<TNode>();
    node->next = makeUnknown<TNode>();
    const Link head = node.get();
    const Link tail = node->next.get();
    node = node->next;
    EXPECT_FALSE(head);
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->refCount(), 1);
}

} // namespace
