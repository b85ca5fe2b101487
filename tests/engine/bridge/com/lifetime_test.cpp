// Every reference that the bridge takes to a COM object is given back, also when a script drops
// an object in the middle of the object's own event.

#include "platform/module.h"
#include "tests/support/script/script_host.h"

#include <gtest/gtest.h>

namespace {

class ComLifetime : public testing::Test {
protected:
    // The scripts load the same module, which tells what of its own is still alive.
    int32_t count(const char* name) const { return gadgets.find<int32_t()>(name)(); }

    void run(const std::string& text)
    {
        support::ScriptHost host;
        ASSERT_TRUE(host.compile(header + text)) << host.error().code;
        ASSERT_TRUE(host.run()) << host.error().code << " in line " << host.error().position.line;
        output = host.output();
    }

    const platform::Module gadgets{u"comgadget"};
    const std::string header =
        "import \"com.dll.comgadget.{FE330400-4427-49A3-BD14-8294390F40AD}\"\n"
        "import com.Scripting.Dictionary\n";
    std::vector<std::string> output;
};

TEST_F(ComLifetime, ScriptsGiveBackAllThatTheyHeld)
{
    ASSERT_TRUE(gadgets.isLoaded());
    // The lookup makes one object, and the first `new` takes it over.
    run("dim first = new DGadget");
    const int32_t objects = count("gadgetObjects");
    EXPECT_EQ(count("gadgetHeldInterfaces"), 0);

    run(R"(
        class Panel {
          dim button = new DGadget
          function on_button_Clicked(x, y) { print(x + y) }
        }
        dim panel = new Panel
        panel.button.Fire(1, 2)
        panel.button._WindowInit()
        dim copy = new DGadget
        copy._Load(panel.button._Save())
        dim d = new IDictionary
        d.Add("panel", panel)
        d.Add("sibling", panel.button.Sibling())
        dim back = d.Item["sibling"]
        back.Label = "x"
    )");
    EXPECT_EQ(output, std::vector<std::string>{"3"});
    EXPECT_EQ(count("gadgetObjects"), objects);
    EXPECT_EQ(count("gadgetHeldInterfaces"), 0);
}

TEST_F(ComLifetime, AHandlerMayDropTheObjectThatRaisesTheEvent)
{
    run(R"(
        class Panel {
          dim button = new DGadget
          function on_button_Clicked(x, y) {
            button = undef
            print("dropped")
          }
          function on_button_Named(text) { print("too late") }
          function press() { button.Fire(1, 2) }
        }
        dim panel = new Panel
        panel.press()
        print(panel.button.isNull)
    )");
    // The running call holds the object until it returns.
    EXPECT_EQ(output, (std::vector<std::string>{"dropped", "too late", "1"}));
    EXPECT_EQ(count("gadgetHeldInterfaces"), 0);
}

} // namespace
