#include "engine/language/parser/parser.h"
#include "engine/language/program/global_object.h"
#include "platform/encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// In what order a script's object lets go of what it holds.
namespace {

using namespace Korvane;

// A host's object, which notes when it goes and whether the object that held it was still there.
struct TNoted : TUnknown {
    TNoted(std::string name, std::vector<std::string>& notes,
           TUnknownLinkPointerT<TUnknown>& holder)
        : name(std::move(name)), notes(notes), holder(holder)
    {}
    ~TNoted() override { notes.push_back(name + (holder ? " before its holder" : "")); }

    const std::string name;
    std::vector<std::string>& notes;
    TUnknownLinkPointerT<TUnknown>& holder;
};

class Release : public testing::Test {
protected:
    // An object of a class of the slot count that the members make, with a host's object in each.
    TObjectPointer holderOf(const std::vector<std::string>& members)
    {
        std::string text = "class Holder {\n";
        for (const std::string& member : members)
            text += "dim " + member + "\n";
        text += "}\ndim held = new Holder";
        EXPECT_EQ(compile(*global->script(), TString(platform::fromUtf8(text))).code, Error::ok);
        EXPECT_EQ(global->run({}).code, Error::ok);
        TObjectPointer object(
            static_cast<IObject*>(global->getProperty(u"held", {}).value.asObject()));
        for (const std::string& member : members) {
            const TValue noted(makeUnknown<TNoted>(member, notes, holder));
            EXPECT_EQ(object->scope().setProperty(TString(platform::fromUtf8(member)), noted, {}),
                      Error::ok);
        }
        holder.reset(object.get());
        // Once the script has ended, its classes keep no released objects for new ones.
        global->reset();
        return object;
    }

    const TUnknownPointerT<TObjectScriptGlobal> global = TObjectScriptGlobal::create();
    std::vector<std::string> notes;
    TUnknownLinkPointerT<TUnknown> holder;
};

TEST_F(Release, WhatAnObjectHeldGoesAfterItInTheOrderOfItsSlots)
{
    TObjectPointer object = holderOf({"first", "second", "third"});
    object = nullptr;
    EXPECT_EQ(notes, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(Release, AnObjectOfManySlotsLetsGoOfThemInOrderAsItGoes)
{
    std::vector<std::string> members;
    for (char name = 'a'; name <= 'l'; ++name)
        members.emplace_back(1, name);
    TObjectPointer object = holderOf(members);
    object = nullptr;
    ASSERT_EQ(notes.size(), members.size());
    for (size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(notes[i], members[i] + " before its holder");
}

} // namespace
