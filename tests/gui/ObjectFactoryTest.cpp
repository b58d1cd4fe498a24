// The object factory: the editor's old widget names, unknown names, and
// the first registration of a name standing.

#include "kite/gui/Button.h"
#include "kite/gui/Label.h"
#include "kite/gui/Layout.h"
#include "kite/gui/ObjectFactory.h"

#include "gui/GuiTestSupport.h"

namespace kite {
namespace {

using extension::ObjectFactory;

// Checks which widget the object factory makes for a name, by casting the result to the expected
// class. Two makers with different results are registered under one name to see which of them
// answers. The factory is a shared instance, so the registration test uses names of its own.
KTObject* makeFirst()
{
    return ui::Label::create();
}

// Makes another class than makeFirst, so a cast of the result tells which maker ran.
KTObject* makeSecond()
{
    return ui::Button::create();
}

using ObjectFactoryTest = test::GuiTest;

TEST_F(ObjectFactoryTest, OldWidgetNamesMakeTodaysWidgetsAndWidgetGivesNull)
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    EXPECT_NE(dynamic_cast<ui::Layout*>(factory->createGUI("Panel")), nullptr);
    EXPECT_NE(dynamic_cast<ui::Label*>(factory->createGUI("TextArea")), nullptr);
    EXPECT_NE(dynamic_cast<ui::Button*>(factory->createGUI("TextButton")), nullptr);
    EXPECT_EQ(factory->createGUI("Widget"), nullptr);
}

TEST_F(ObjectFactoryTest, TheScrollingContainersAreMadeByName)
{
    for (const char* name : {"ScrollView", "ListView", "PageView"}) {
        auto* widget = dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createObject(name));
        ASSERT_NE(widget, nullptr) << name;
        // The cast above would accept any widget; the description shows that the name gave its own
        // class.
        EXPECT_EQ(widget->getDescription(), name);
    }
}

TEST_F(ObjectFactoryTest, TheFirstRegistrationOfANameStands)
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    // Constructing a TInfo with a name and a maker is enough to register it, so the order of these
    // two lines decides which maker stands.
    ObjectFactory::TInfo first("FactoryTestType", &makeFirst);
    ObjectFactory::TInfo second("FactoryTestType", &makeSecond);
    EXPECT_NE(dynamic_cast<ui::Label*>(factory->createObject("FactoryTestType")), nullptr);

    // This lookup has to come before the registration: asking for an unknown name leaves an empty
    // entry, which then counts as the first one.
    EXPECT_EQ(factory->createObject("FactoryTestUnknown"), nullptr);
    factory->registerType(ObjectFactory::TInfo{"FactoryTestUnknown", &makeFirst});
    EXPECT_EQ(factory->createObject("FactoryTestUnknown"), nullptr) << "the empty entry of the lookup stays";
}

} // namespace
} // namespace kite
