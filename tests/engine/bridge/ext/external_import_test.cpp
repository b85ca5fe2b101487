/*
 * Checks how classes are found in extension libraries and how long both live. The fixture scans a
 * folder of compiled libraries and hands the importer a factory for simple classes, which know
 * their library and are counted in one global number. Tests look names up through the importer,
 * then compare the library that answered, the listing and the count.
 */
#include "engine/bridge/ext/external_import.h"
#include "platform/encoding.h"

#include <gtest/gtest.h>

namespace Korvane {
namespace {

int liveClasses = 0;

// Stands in for a user class, and tells which library it was made for.
class TEmptyClass final : public IObject, public IClass {
public:
    // The cast is unchecked, so the factory must be given a tExtensionDll. The shared pointer
    // keeps the library loaded as long as the class lives.
    TEmptyClass(std::u16string_view name, std::shared_ptr<const void> library)
        : ownName(name), library(std::static_pointer_cast<const tExtensionDll>(library))
    {
        ++liveClasses;
    }

    ~TEmptyClass() override { --liveClasses; }

    std::string origin() const
    {
        return platform::toUtf8(ownName) + " from " + library->module.find<const char*()>("tag")();
    }

    // Not needed by these tests; a call would end the whole test program.
    IScope& scope() override { std::abort(); }
    IClass* getClass() override { return this; }
    std::u16string_view name() const override { return ownName; }
    std::shared_ptr<const void> retain() override { return std::make_shared<TObjectPointer>(this); }

private:
    const std::u16string ownName;
    const std::shared_ptr<const tExtensionDll> library;
};

TObjectPointer makeClass(std::u16string_view name, std::shared_ptr<const void> library)
{
    return new TEmptyClass(name, std::move(library));
}

class ExternalImport : public testing::Test {
protected:
    ExternalImport() { import->scanFolder(platform::fromUtf8(KORVANE_BINARY_DIR "/extensions")); }

    IClass* find(std::u16string_view name) { return import->classView()->findSubClass(name); }

    std::string originOf(std::u16string_view name)
    {
        // Valid only because makeClass is the importer's one factory. A name that is not found
        // gives null, which the cast keeps.
        const auto* found = static_cast<TEmptyClass*>(find(name));
        return found ? found->origin() : "nowhere";
    }

    std::string listing()
    {
        TString text;
        import->listClasses(text);
        return platform::toUtf8(text);
    }

    // Held by pointer so that a test can destroy it early or give it away; find and listing must
    // not be used after that.
    std::unique_ptr<TImportExternal> import = std::make_unique<TImportExternal>(makeClass);
};

TEST_F(ExternalImport, ListsWhatTheAcceptedLibrariesOffer)
{
    EXPECT_EQ(listing(), "ext.Car\r\next.Exactly31UnitsLongIsThisOneName\r\next.Kept\r\n"
                         "ext.Many\r\next.Moody\r\next.SHARED\r\next.Wheel\r\n");
    EXPECT_EQ(platform::toUtf8(import->dependencies()), "Car:Wheel;Wheel:Car");
    // Scanning and listing make no class; that waits until one is looked up.
    EXPECT_EQ(liveClasses, 0);
}

TEST_F(ExternalImport, MakesAListedClassOnce)
{
    EXPECT_EQ(originOf(u"CAR"), "Car from a");
    EXPECT_EQ(originOf(u"shared"), "SHARED from c");
    EXPECT_EQ(find(u"car"), find(u"Car"));

    // The library refuses a name with "M" once. The failure is not remembered, so the next search
    // asks again, and the class made for the refused attempt is gone: only Car and SHARED count.
    EXPECT_EQ(originOf(u"Moody"), "nowhere");
    EXPECT_EQ(liveClasses, 2);
    EXPECT_EQ(originOf(u"Moody"), "Moody from a");
}

TEST_F(ExternalImport, OffersOtherNamesToTheWildcardLibrariesInTurn)
{
    // The spelling asked for first stays, so LAMP finds Lamp. Library b refuses its own letter,
    // which leaves brake to c, and a name of 32 units is not found although one of 31 is listed.
    EXPECT_EQ(originOf(u"Lamp"), "Lamp from b");
    EXPECT_EQ(originOf(u"LAMP"), "Lamp from b");
    EXPECT_EQ(originOf(u"brake"), "brake from c");
    EXPECT_EQ(originOf(u"Xenon"), "nowhere");
    EXPECT_EQ(originOf(std::u16string(32, u'n')), "nowhere");
    EXPECT_TRUE(listing().starts_with("ext.brake\r\n"));
    EXPECT_EQ(listing().find("Xenon"), std::string::npos);
}

TEST_F(ExternalImport, AClassThatOutlivesItKeepsItsLibrary)
{
    const TClassPointer kept = find(u"Car");
    // Nothing here holds Wheel, so it goes with the importer, while Car stays and can still call
    // into its library.
    find(u"Wheel");
    import.reset();
    EXPECT_EQ(liveClasses, 1);
    EXPECT_EQ(static_cast<TEmptyClass*>(kept.get())->origin(), "Car from a");
}

TEST_F(ExternalImport, DependenciesComeFirstAndMayFormACircle)
{
    TImportRegistry registry;
    registry.add(std::move(import));
    // Car needs Wheel and Wheel needs Car. Finding one makes both, once each, and the search ends.
    EXPECT_EQ(registry.findClass(u"ext.Car", nullptr), Error::ok);
    EXPECT_EQ(liveClasses, 2);
}

} // namespace
} // namespace Korvane
