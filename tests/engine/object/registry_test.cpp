/*
 * Checks how script classes are imported from and exported to other systems by kind, the part of a
 * path before its first dot. Test doubles write each request into one log, whose text then proves
 * which classes were asked for and in what order. The registries are reached through instance(),
 * so the fixture fills them before each test and empties them after it.
 */
#include "engine/language/parser/parser.h"
#include "engine/language/program/global_object.h"
#include "engine/object/registry/export_registry.h"
#include "engine/system/native/system_import.h"
#include "platform/encoding.h"

#include <gtest/gtest.h>

#include <list>

namespace Korvane {
namespace {

using platform::toUtf8;

// Has every class but "missing", and notes what it is asked for.
class TTestImport final : public IImport, IClass {
public:
    TTestImport(std::u16string_view kind, bool splits, std::string& log)
        : kind(kind), splits(splits), log(log)
    {}

    std::u16string_view name() const override { return kind; }
    // Logged so that a test can see that a kind is started at its first import and not again.
    void initialise() override { log += "(start) "; }
    IClass* classView() override { return this; }
    void listClasses(TString& listing) override { listing.append(TString(kind) + u".*\n"); }
    // Entries are split by semicolons, each a class, a colon and what it needs. They include an
    // empty name, a class that cannot be found, one that needs itself, and a and b, which need
    // each other.
    TString dependencies() override { return u"car:wheel,,missing,car;wheel:nut;a:b;b:a"; }
    bool splitsClassPath() const override { return splits; }

private:
    IClass* findSubClass(std::u16string_view className) override
    {
        log += toUtf8(className) + " ";
        if (className == u"missing")
            return nullptr;
        // Each request makes a new class. A list never moves its elements, so the pointers handed
        // out earlier stay valid.
        return &classes.emplace_back(tSysClassEntry{names.emplace_back(className)});
    }

    std::u16string_view kind;
    bool splits;
    std::string& log;
    std::list<std::u16string> names;
    std::list<TSystemClass> classes;
};

// Notes each offer and each withdrawal, which arrives as a null class.
class TTestExport final : public IExport {
public:
    explicit TTestExport(std::string& log) : log(log) {}

    std::u16string_view name() const override { return u"far"; }
    std::string_view interfaceName() const override { return "IFar"; }
    // The log's address serves as a wrapper that a test can recognise.
    void* wrapObject(IObject&) override { return &log; }

    bool exportClass(std::u16string_view name, IClass* offered) override
    {
        log += toUtf8(name) + "=" + (offered ? toUtf8(offered->name()) : "null") + " ";
        return name != u"Taken";
    }

private:
    std::string& log;
};

class Registry : public testing::Test {
protected:
    Registry()
    {
        imports.add(std::make_unique<TTestImport>(u"parts", true, log));
        imports.add(std::make_unique<TTestImport>(u"flat", false, log));
        exports.add(std::make_unique<TTestExport>(log));
    }

    // The global object goes first, because its end may withdraw exports and so still needs the
    // exporters. All of this happens here, while the log that they write to still exists.
    ~Registry() override
    {
        global.reset();
        imports.clear();
        exports.clear();
    }

    Error import(std::u16string_view path) { return imports.findClass(path, global.get()); }
    bool knows(std::u16string_view name) { return global->getClass()->findSubClass(name); }

    TImportRegistry& imports = TImportRegistry::instance();
    TExportRegistry& exports = TExportRegistry::instance();
    TUnknownPointerT<TObjectScriptGlobal> global = TObjectScriptGlobal::create();
    std::string log;
};

TEST_F(Registry, ImportsDependenciesFirstAndOnce)
{
    // The kind is matched without regard to case. Car needs wheel, which needs nut, so nut comes
    // first; missing is asked for, but its failure does not stop car. The cycle of a and b ends
    // after each was asked for once.
    EXPECT_EQ(import(u"PARTS.car"), Error::ok);
    EXPECT_EQ(import(u"parts.a"), Error::ok);
    EXPECT_EQ(log, "(start) nut wheel missing car b a ");
    for (const char16_t* name : {u"parts", u"car", u"wheel", u"nut", u"a", u"b"})
        EXPECT_TRUE(knows(name)) << toUtf8(name);
}

TEST_F(Registry, TellsAMissingKindFromAMissingClass)
{
    EXPECT_EQ(import(u"other.car"), Error::importType);
    // The last path fails because nut has no class inside it.
    for (const char16_t* path : {u"", u"parts.missing", u"parts.nut.thread"})
        EXPECT_EQ(import(path), Error::importClassNotFound) << toUtf8(path);
    // Failed imports leave no class behind for the kind either.
    EXPECT_FALSE(knows(u"parts"));

    // This kind does not split paths, so all that follows the kind is one class name, dot
    // included.
    EXPECT_EQ(import(u"flat.Vendor.Widget"), Error::ok);
    EXPECT_TRUE(knows(u"Vendor.Widget"));
}

TEST_F(Registry, ObeysTheAccessFilter)
{
    // After the leading "-" come the names to refuse, kinds and classes in one list.
    global->setClassAccessFilter(u"-;flat;wheel");
    // A refused kind looks like an unknown one and is not even started.
    EXPECT_EQ(import(u"flat.x"), Error::importType);
    EXPECT_EQ(log, "");
    EXPECT_EQ(import(u"parts.wheel"), Error::importClassNotFound);
    // Car arrives although the wheel it needs is refused.
    EXPECT_EQ(import(u"parts.car"), Error::ok);
    EXPECT_FALSE(knows(u"wheel"));
}

TEST_F(Registry, ListsKindsAndClassesByName)
{
    // Static, since the import refers to these very objects: the last check finds the address of
    // zebra.
    static TSystemClass zebra({u"Zebra"}), ant({u"ant"}), secondAnt({u"ANT"});
    auto system = std::make_unique<TImportSystem>();
    EXPECT_TRUE(system->registerClass(zebra));
    EXPECT_TRUE(system->registerClass(ant));
    // Names that differ in case alone count as the same, so the second is turned away.
    EXPECT_FALSE(system->registerClass(secondAnt));
    imports.add(std::move(system));
    // Takes the place of "flat" for the same reason, which is why the listing shows one of them.
    imports.add(std::make_unique<TTestImport>(u"Flat", true, log));

    EXPECT_EQ(toUtf8(imports.listClasses()), "Flat.*\nparts.*\nsys.ant\r\nsys.Zebra\r\n");
    EXPECT_EQ(log, "");
    EXPECT_EQ(imports.find(u"sys")->classView()->findSubClass(u"ZEBRA"), &zebra);
}

TEST_F(Registry, WithdrawsExactlyWhatAScriptHasExported)
{
    ASSERT_FALSE(compile(*global->script(), u"class Point {\n}\n"));
    // The script's class is looked up first, then the path is taken apart, and the exporter is
    // asked last. Thus only the last two exports reach the log, and "far.A.B" hands over "A.B".
    EXPECT_EQ(exports.exportClass(u"Line", u"far.X", *global), Error::findingClassName);
    EXPECT_EQ(exports.exportClass(u"Point", u"far", *global), Error::missingClassName);
    EXPECT_EQ(exports.exportClass(u"Point", u"near.X", *global), Error::classNotFound);
    EXPECT_EQ(exports.exportClass(u"Point", u"far.Taken", *global), Error::generalRuntime);
    EXPECT_EQ(exports.exportClass(u"Point", u"far.A.B", *global), Error::ok);
    EXPECT_FALSE(exports.unexportContext(*TObjectScriptGlobal::create()));

    // Resetting withdraws what was exported. The refused "Taken" gets no withdrawal, and nothing
    // remains for the second call.
    global->reset();
    EXPECT_EQ(log, "Taken=Point A.B=Point A.B=null ");
    EXPECT_FALSE(exports.unexportContext(*global));
}

TEST_F(Registry, WrapsObjectsForForeignInterfaces)
{
    IObject& object = global->object();
    // Foreign interface names ignore case, while the object's own must be spelt exactly.
    EXPECT_EQ(object.queryInterface("ifar"), &log);
    EXPECT_EQ(object.queryInterface("iobject"), nullptr);
    // This answer carries a reference of its own, which adopt takes over so that it is released.
    EXPECT_EQ(TObjectPointer::adopt(static_cast<IObject*>(object.queryInterface("IObject"))).get(),
              &object);
}

} // namespace
} // namespace Korvane
