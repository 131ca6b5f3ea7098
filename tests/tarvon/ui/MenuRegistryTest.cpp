#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/MenuTransition.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/ui/MenuFixture.h"

#include <string>
#include <vector>

namespace {

std::string Menu(const std::string& name, const std::string& options = "", const std::string& items = "")
{
    return "menu { name '" + name + "' " + options + " " +
           (items.empty() ? std::string("label { area 0 0 1 1 }") : items) + " }\n";
}

std::vector<std::string> StackNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < uiGetStackDepth(); ++i)
        names.push_back(uiGetStackMenu(i)->name);
    return names;
}

} // namespace

using MenuRegistryTest = MenuFixture;

TEST_F(MenuRegistryTest, SortedByNameWithoutCaseThenPanelThenState)
{
    Load(Menu("beta") + Menu("Alpha", "panel 1") + Menu("alpha", "state 2") + Menu("ALPHA", "panel 1 state -1"));
    ASSERT_EQ(uiGetMenuCount(), 4);
    const int expected[][2] = {{0, 2}, {1, -1}, {1, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(uiGetMenu(i)->panel, expected[i][0]) << i;
        EXPECT_EQ(uiGetMenu(i)->state, expected[i][1]) << i;
    }
    EXPECT_STREQ(uiGetMenu(3)->name, "beta");
    EXPECT_EQ(uiFindMenu("BETA", 0, 0), uiGetMenu(3));
    EXPECT_EQ(uiFindMenu("alpha", 1, -1), uiGetMenu(1));
    EXPECT_EQ(uiFindMenu("alpha", 0, 0), nullptr);
}

TEST_F(MenuRegistryTest, PushNeedsPanelZeroStateZero)
{
    Load(Menu("Only1", "panel 1"));
    LogCapture log;
    EXPECT_EQ(uiPushMenu("Only1"), 0);
    EXPECT_EQ(uiPushMenu("Nowhere"), 0);
    EXPECT_TRUE(log.Contains("ATTEMPT TO PUSH MENU THAT DOES NOT EXIST: Only1"));
    EXPECT_TRUE(log.Contains("ATTEMPT TO PUSH MENU THAT DOES NOT EXIST: Nowhere"));
    EXPECT_EQ(uiGetStackDepth(), 0);
}

TEST_F(MenuRegistryTest, PushTwicePopByNameRemovesBothAndClosesOnce)
{
    Load(Menu("A", "onopen \"opened = (opened or 0) + 1\" onclose \"closed = (closed or 0) + 1\"") + Menu("B"));
    static int s_pointer = 0;
    static MenuRecord* s_leaving = nullptr;
    s_pointer = 0;
    uiHooks().showDefaultPointer = [] { ++s_pointer; };
    uiHooks().menuLeaving = [](MenuRecord* m) { s_leaving = m; };
    EXPECT_EQ(uiPushMenu("A"), 1);
    EXPECT_EQ(uiPushMenu("B"), 1);
    EXPECT_EQ(uiPushMenu("A"), 1);
    EXPECT_EQ(Number("opened"), 2);
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_TRUE(uiIsMenuOnStack("A"));
    EXPECT_FALSE(uiIsMenuOnStack("a")); // names on the stack compare exactly
    EXPECT_EQ(uiPopMenu("a"), 0);
    EXPECT_EQ(uiPopMenu("A"), 1);
    EXPECT_EQ(Number("closed"), 1);
    EXPECT_EQ(s_leaving, uiFindMenu("A", 0, 0));
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(uiGetStackMenu(1), nullptr);
    EXPECT_EQ(uiPopMenu(nullptr), 1);
    EXPECT_EQ(uiPopMenu(nullptr), 0);
    EXPECT_EQ(uiGetStackTop(), 0);
    EXPECT_EQ(s_pointer, 0); // neither menu is modal
}

TEST_F(MenuRegistryTest, ModalPushShowsThePointerAndResetsScrolling)
{
    Load(Menu("M", "modal", "list { column { width 1 label { area 0 0 1 1 } } area 0 0 1 1 }"
                            " list { column { width 1 label { area 0 0 1 1 } } area 0 0 1 1 scrollbar skipReset }"));
    static int s_pointer = 0;
    s_pointer = 0;
    uiHooks().showDefaultPointer = [] { ++s_pointer; };
    MenuItem* reset = uiFindMenu("M", 0, 0)->items;
    reset->scrollPosition = reset->next->scrollPosition = 9;
    uiPushMenu("M");
    EXPECT_EQ(s_pointer, 1);
    EXPECT_EQ(reset->scrollPosition, 0);
    EXPECT_EQ(reset->next->scrollPosition, 9);
    EXPECT_TRUE(uiIsTopMenuModal());
}

TEST_F(MenuRegistryTest, FullStackIgnoresPushes)
{
    Load(Menu("A", "onopen \"opened = (opened or 0) + 1\""));
    for (int i = 0; i < MENU_STACK_MAX + 5; ++i)
        uiPushMenu("A");
    EXPECT_EQ(uiGetStackDepth(), MENU_STACK_MAX);
    EXPECT_EQ(Number("opened"), MENU_STACK_MAX);
}

TEST_F(MenuRegistryTest, ModalAboveCountsEveryMenuAbove)
{
    Load(Menu("Base") + Menu("Dialog", "modal") + Menu("Tip"));
    uiPushMenu("Base");
    uiPushMenu("Dialog");
    uiPushMenu("Tip");
    EXPECT_TRUE(uiIsModalAboveMenu(uiFindMenu("Base", 0, 0)));
    EXPECT_FALSE(uiIsModalAboveMenu(uiFindMenu("Dialog", 0, 0)));
    EXPECT_FALSE(uiIsTopMenuModal());
}

TEST_F(MenuRegistryTest, ReloadKeepsTheStackByNameWithoutOnopen)
{
    AddResource("UI", RES_TYPE_MENU, Menu("A", "state 3 onopen \"opened = (opened or 0) + 1\"") + Menu("B"));
    uiLoadMenuFile("UI");
    uiStackPush(uiFindMenu("A", 0, 3));
    uiPushMenu("B");
    // The state the stack names no longer exists: its -1 variant stands in.
    AddResource("UI", RES_TYPE_MENU, Menu("A", "state -1 onopen \"opened = (opened or 0) + 1\"") + Menu("B"));
    uiReloadMenus();
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(uiGetStackMenu(0)->state, -1);
    EXPECT_EQ(Number("opened"), 1);
}

TEST_F(MenuRegistryTest, TransitionFadesOutSwapsAndFadesIn)
{
    Load(Menu("A") + Menu("B"));
    uiPushMenu("A");
    uiStartTransition("B", 0, 0);
    std::vector<int> alphas;
    std::vector<std::string> tops;
    for (int frame = 0; frame < 12; ++frame) {
        int alpha = uiTransitionFrame();
        if (alpha < 0)
            break;
        alphas.push_back(alpha);
        tops.push_back(uiGetStackMenu(uiGetStackTop())->name);
    }
    EXPECT_EQ(alphas, (std::vector<int>{0, 75, 150, 225, 255, 180, 105, 30}));
    EXPECT_EQ(tops[2], "A");
    EXPECT_EQ(tops[3], "B"); // swapped at the end of the fourth frame
    EXPECT_FALSE(uiIsTransitionRunning());
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"B"}));
    // Without a top menu the target is just pushed.
    uiPopMenu(nullptr);
    uiStartTransition("A", 0, 0);
    EXPECT_FALSE(uiIsTransitionRunning());
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"A"}));
}

TEST_F(MenuRegistryTest, SizesComeFromTheRightMostAndBottomMostItems)
{
    Load(Menu("S", "", "label { area 10 20 30 40 } label { area 50 5 10 10 }"
                       " label { area 500 500 0 0 }") +
         Menu("Fixed", "size 7 8"));
    EXPECT_EQ(uiFindMenu("S", 0, 0)->width, 60);
    EXPECT_EQ(uiFindMenu("S", 0, 0)->height, 60);
    EXPECT_EQ(uiFindMenu("Fixed", 0, 0)->width, 7);
}

TEST_F(MenuRegistryTest, PlacementAndHitTests)
{
    Load(Menu("P", "size 100 50 align center bottom offset 5 -5",
              "button { area 0 0 10 10 } button { area 20 0 10 10 enabled \"false\" }"));
    MenuRecord* menu = uiFindMenu("P", 0, 0);
    MenuRect origin = uiGetMenuOrigin(menu, MenuRect{0, 0, 1024, 768});
    EXPECT_EQ(origin.left, 462);
    EXPECT_EQ(origin.top, 718);
    EXPECT_EQ(origin.Width(), 100);
    EXPECT_TRUE(uiMenuHitsPoint(menu, 467, 713));
    EXPECT_FALSE(uiMenuHitsPoint(menu, 487, 713)); // disabled item
    EXPECT_FALSE(uiIsPointOverMenu(467, 713));     // not on the stack
    uiPushMenu("P");
    EXPECT_TRUE(uiIsPointOverMenu(467, 713));
    uiHooks().worldScreenActive = [] { return true; };
    uiSetGuiHidden(1);
    EXPECT_FALSE(uiIsPointOverMenu(467, 713));
    uiSetGuiHidden(0);
}

TEST_F(MenuRegistryTest, TemplateInstances)
{
    Load(Menu("T", "", "template { button { area 0 0 30 20 text 'x' } name 'tpl' area 0 0 0 0 }"));
    MenuRecord* menu = uiFindMenu("T", 0, 0);
    uiMakeItemInstance("tpl", 5, 6, 1, 0, 0);
    uiMakeItemInstance("tpl", 7, 8, 2, 40, 0);
    uiMakeItemInstance("nosuch", 0, 0, 3, 0, 0);
    MenuItem* first = menu->items->next;
    ASSERT_NE(first, nullptr);
    MenuItem* second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(first->width, 30); // 0 by 0 keeps the model's size
    EXPECT_EQ(first->height, 20);
    EXPECT_EQ(second->width, 40);
    EXPECT_EQ(second->height, 0);
    EXPECT_EQ(first->menu, menu);
    EXPECT_STREQ(first->templateName, "tpl");
    uiMoveItemInstance("tpl", 50, 60, 2);
    EXPECT_EQ(second->x, 50);
    EXPECT_EQ(first->x, 5);
    uiDestroyItemInstance("tpl", 1);
    EXPECT_EQ(menu->items->next, second);
    uiDestroyAllInstances("tpl");
    EXPECT_EQ(menu->items->next, nullptr);
}

TEST_F(MenuRegistryTest, NameToItemTakesNamesAsData)
{
    Load(Menu("N", "", "label { name \"x'] = 1 injected = true --\" area 0 0 1 1 } label { name 'plain' area 0 0 1 1 }"));
    EXPECT_NE(uiFindItem("x'] = 1 injected = true --"), nullptr);
    EXPECT_EQ(uiFindItem("plain"), uiFindMenu("N", 0, 0)->items->next);
    lua_getglobal(L, "injected");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(MenuRegistryTest, RetranslateUsesTheSourceText)
{
    Load(Menu("R", "", "label { area 0 0 1 1 text 'Hello' }"));
    Run("function t(s) return s .. '!' end");
    uiRetranslateMenus();
    EXPECT_EQ(uiVariantText(uiFindMenu("R", 0, 0)->items->text), "Hello!");
}
