/*
 * Compiles short menu texts and checks the records that come out: item and menu fields, the links
 * between items, columns and nested items, and the Lua functions that options turn into. Run sets
 * up Lua globals, Load compiles a text, and the checks then walk the record from uiGetMenu(0) or
 * evaluate its variants and function references. Lua state and menu registry are shared within a
 * test, so a global an option reads while compiling must exist before Load, and a second text
 * needs uiClearMenus first if its menu is to be number 0 again.
 */
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLua.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/ui/MenuFixture.h"

#include <cstdio>
#include <string>

namespace {

// The first item of the only menu of a text.
MenuItem* FirstItem()
{
    // With no menu registered this gives null instead of crashing, so a text that failed to
    // compile can be caught by an ASSERT_NE in the test.
    MenuRecord* menu = uiGetMenu(0);
    return menu ? menu->items : nullptr;
}

// The fixed name M also shows up in log messages, where one test looks for the prefix "menu M: ".
std::string Wrap(const std::string& items)
{
    return "menu { name 'M' " + items + " }";
}

} // namespace

class MenuCompileTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The key '7' is a string although menus write the colour as the bare number 7, and odd
        // holds a number, so it is no usable colour text. The function t marks what went through
        // it: 'Go' comes back as 'T:Go'.
        Run("fontcolors = { white = 'ffffff', ['7'] = '00ff00', odd = 5 }"
            "function t(s) return 'T:' .. s end");
    }
};

TEST_F(MenuCompileTest, ColoursPackAndResolveThroughFontcolors)
{
    // Four numbers pack with the first in the lowest byte, so "1 2 3 4" gives 0x04030201. A name
    // or a single number is looked up in fontcolors, whose six hex digits leave the top byte zero;
    // a failed lookup gives -1.
    struct Case {
        const char* color;
        int32_t value;
    } cases[] = {
        {"255 0 0 255", int32_t(0xFF0000FFu)},
        {"1 2 3 4", 0x04030201},
        {"'white'", 0xFFFFFF},
        {"'missing'", -1},
        {"7", 0x00FF00},
        {"8", -1},
        {"'odd'", -1}, // not a text entry
    };
    for (const Case& c : cases) {
        // Without this the new menu would be added behind the previous one and FirstItem would
        // keep returning the first case's label.
        uiClearMenus();
        Load(Wrap(std::string("label { area 0 0 1 1 text color ") + c.color + " }"));
        ASSERT_NE(FirstItem(), nullptr) << c.color;
        ASSERT_EQ(FirstItem()->textColor->kind, MENU_VARIANT_NUMBER);
        EXPECT_EQ(FirstItem()->textColor->value.number, c.value) << c.color;
    }
    uiClearMenus();
    // A colour given as Lua stays a function in the record and is evaluated when uiVariantInt
    // reads it, unlike the names above, which are resolved to numbers while compiling.
    Load(Wrap("label { area 0 0 1 1 fill lua \"0x123\" }"));
    ASSERT_EQ(FirstItem()->fill->kind, MENU_VARIANT_LUA);
    EXPECT_EQ(uiVariantInt(FirstItem()->fill), 0x123);
}

TEST_F(MenuCompileTest, ItemsStartFromTheDefaultsEachTime)
{
    // The button changes highlightShown and text, and the label after it sets neither, so a value
    // carried over from one item to the next would show up in the second.
    Load(Wrap("button { area 1 2 3 4 hidehighlight text 'Go' } label { area 5 6 7 8 }"));
    MenuItem* first = FirstItem();
    MenuItem* second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->type, MENU_ITEM_BUTTON);
    EXPECT_EQ(first->highlightShown, 0);
    // The record keeps both forms: sourceText as written, and the text variant that yields the
    // result of t.
    EXPECT_STREQ(first->sourceText, "Go");
    EXPECT_EQ(uiVariantText(first->text), "T:Go");
    EXPECT_EQ(second->type, MENU_ITEM_LABEL);
    EXPECT_EQ(second->highlightShown, 1);
    EXPECT_EQ(second->editCursor, -1);
    EXPECT_EQ(second->text, nullptr);
    EXPECT_EQ(second->menu, uiGetMenu(0));
}

TEST_F(MenuCompileTest, OptionFunctionsAreGlobalsNamedAfterAddresses)
{
    Load(Wrap("button { area 0 0 1 1 action \"clicked = 42\" enabled \"1 + 1 == 2\""
              " text lua \"'dyn' .. 1\" actiondrag \"7\" }"));
    MenuItem* item = FirstItem();
    // Statement form runs, expression form returns.
    uiRunLuaRef(item->action);
    EXPECT_EQ(Number("clicked"), 42);
    EXPECT_TRUE(uiIsItemEnabled(item));
    EXPECT_EQ(uiVariantText(item->text), "dyn1");
    EXPECT_EQ(uiCallLuaInt(item->actionDrag), 7);
    // The global is the same function the record refers to.
    int found = 0;
    lua_pushglobaltable(L);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        const char* key = lua_tostring(L, -2);
        // Comparing at position 0 makes this a prefix test. The "0x" in the prefix keeps out other
        // globals that merely begin with "action".
        if (key && std::string(key).rfind("action0x", 0) == 0) {
            ++found;
            // The value from lua_next is on top of the stack here, so after this push the record's
            // function is at -1 and the global at -2. The raw comparison then tests for the very
            // same function object.
            lua_rawgeti(L, LUA_REGISTRYINDEX, item->action);
            EXPECT_TRUE(lua_rawequal(L, -1, -2));
            lua_pop(L, 1);
        }
        // Removes the value but leaves the key, which lua_next needs to find the next entry.
        lua_pop(L, 1);
    }
    // The last lua_next popped the key and pushed nothing, so just the global table is left to
    // remove.
    lua_pop(L, 1);
    EXPECT_EQ(found, 1);
}

TEST_F(MenuCompileTest, ListsOwnTheirStateTableAndColumns)
{
    // The columns stand ahead of the list's own area and table, which shows that options after a
    // nested block still reach the list.
    Load(Wrap("list { column { width 30 label { area 0 0 30 10 } } column { width lua \"70\""
              " button { area 0 0 70 10 } text { area 0 0 1 1 } } area 0 0 100 100 table \"rows\" }"));
    MenuItem* list = FirstItem();
    ASSERT_EQ(list->type, MENU_ITEM_LIST);
    char name[64];
    // The global is named after the address of the table member inside the record, not of the
    // item, so the name can be worked out from the record alone.
    snprintf(name, sizeof name, "list%p", static_cast<void*>(&list->table));
    lua_getglobal(L, name);
    EXPECT_TRUE(lua_istable(L, -1)) << name;
    lua_pop(L, 1);
    ASSERT_NE(list->columns, nullptr);
    EXPECT_EQ(uiVariantInt(list->columns->width), 30);
    ASSERT_NE(list->columns->next, nullptr);
    EXPECT_EQ(uiVariantInt(list->columns->next->width), 70);
    EXPECT_EQ(list->columns->items->type, MENU_ITEM_LABEL);
    ASSERT_NE(list->columns->next->items->next, nullptr);
    EXPECT_EQ(list->columns->next->items->next->type, MENU_ITEM_TEXT);
    EXPECT_EQ(list->columns->next->next, nullptr);
}

TEST_F(MenuCompileTest, FirstItemOfAHighlightGroupStartsHighlighted)
{
    Load(Wrap("button { area 0 0 1 1 highlightgroup 'tabs' } button { area 1 0 1 1 highlightgroup 'tabs' }"));
    // The group name is itself a global holding the highlighted item. The second button finds it
    // taken and leaves it alone.
    EXPECT_EQ(Pointer("tabs"), FirstItem());
}

TEST_F(MenuCompileTest, ErroringGlobalsLeftByMenuCodeAreLoggedAndLoadingGoesOn)
{
    LogCapture log;
    // The backquoted code runs before the menu is compiled and makes every read of an absent
    // global raise an error. The highlight group then reads "tabs", which does not exist yet.
    Load("`setmetatable(_G, { __index = function(_, k) error('no global ' .. k) end })` "
         + Wrap("button { area 0 0 1 1 highlightgroup 'tabs' } label { area 1 2 3 4 }"));
    // Takes the handler off again so that later reads of absent globals give nil.
    Run("setmetatable(_G, nil)");
    EXPECT_EQ(uiGetMenuCount(), 1);
    EXPECT_TRUE(log.Contains("menu M: Lua error reading global \"tabs\": "));
    EXPECT_TRUE(log.Contains("no global tabs"));
}

TEST_F(MenuCompileTest, NumbersNearTheIntegerLimitsLayOutWithoutOverflow)
{
    // Area numbers are limited to 1048576 (1 << 20) either way, so sums such as x + width stay
    // well within an int. The rectangle number takes no part in the layout and keeps its full
    // value.
    Load("menu { name 'M' label { area 2147483647 2147483647 2147483647 2147483647 rectangle 2147483647 }"
         " label { area -2147483647 -2147483647 2147483647 2147483647 } }");
    MenuRecord* menu = uiGetMenu(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->items->x, 1 << 20);
    EXPECT_EQ(menu->items->width, 1 << 20);
    EXPECT_EQ(menu->items->next->y, -(1 << 20));
    EXPECT_EQ(menu->items->rectangle, 2147483647);
    // No result is checked; the call is there to run the origin arithmetic on the limited values.
    uiGetMenuOrigin(menu, MenuRect{0, 0, 1024, 768});
}

TEST_F(MenuCompileTest, OptionsBeforeANestedItemGoToIt)
{
    // In the first template the name comes before the label and lands on the label, leaving the
    // template unnamed. In the second it follows the label's closing brace and lands on the
    // template.
    Load(Wrap("template { name 'before' label { area 1 1 2 2 } area 0 0 0 0 }"
              " template { label { name 'own' area 3 3 4 4 } name 'after' }"));
    MenuItem* first = FirstItem();
    ASSERT_NE(first->nested, nullptr);
    EXPECT_EQ(first->name, nullptr);
    EXPECT_STREQ(first->nested->name, "before");
    MenuItem* second = first->next;
    EXPECT_STREQ(second->name, "after");
    EXPECT_STREQ(second->nested->name, "own");
    EXPECT_EQ(second->nested->x, 3);
}

TEST_F(MenuCompileTest, StyleCopiesItsFields)
{
    Run("styles = { big = { color = 'white', font = 'F1', point = 20, useFontZoom = 1,"
        " halign = 'Right', valign = 'middle', upper = false, pad = {1, 2, 3, 4} },"
        " bare = {} }");
    Load(Wrap("label { area 0 0 1 1 text style 'big' } label { area 0 0 1 1 text upper text style 'bare' }"
              " label { area 0 0 1 1 text point 9 text style 'nosuch' }"));
    MenuItem* big = FirstItem();
    EXPECT_EQ(uiVariantInt(big->textColor), 0xFFFFFF);
    EXPECT_STREQ(big->font, "F1");
    EXPECT_EQ(big->pointSize, 20);
    EXPECT_EQ(big->useFontZoom, 1);
    EXPECT_EQ(big->textAlignH, MENU_ALIGN_RIGHT);
    // The style says 'middle', which is accepted as a word for centre, just as 'Right' is matched
    // despite its capital.
    EXPECT_EQ(big->textAlignV, MENU_ALIGN_CENTER);
    EXPECT_EQ(big->upper, 1);
    EXPECT_EQ(big->pad[3], 4);
    MenuItem* bare = big->next;
    EXPECT_EQ(uiVariantInt(bare->textColor), -1);
    EXPECT_EQ(bare->pointSize, 0);
    EXPECT_EQ(bare->textAlignH, MENU_ALIGN_CENTER);
    EXPECT_EQ(bare->upper, 1); // an absent field leaves the flag alone
    // An unknown style changes nothing, so the point size set before it survives.
    EXPECT_EQ(bare->next->pointSize, 9);
}

TEST_F(MenuCompileTest, SlotAndSpellBindingsReadTheirTables)
{
    // An expression far longer than any fixed buffer would hold.
    std::string longExpr = "(slots.a" + std::string(120, ' ') + ")";
    // One slotinfo expression fills many fields: icon, count, usages and tint come from the inner
    // item table, the tooltip from the slot, and the click functions hand over id and slotName.
    Run("slots = { a = { item = { icon = 'ICO', count = 3, usages = 2, tint = 9 }, highlight = 1,"
        " tooltip = 'Tip', valid = true, id = 5, slotName = 'S1' } }"
        "function Vastrium_SwapSlot(id) swapped = id return 1 end "
        "function slotDoubleClick(n) dbl = n end "
        "spell = { icon = 'SPL', name = 12, castable = 0 }"
        "function Vastrium_FetchString(n) return 'str' .. n end "
        "function memorizeSpell(s) memorized = s.icon end "
        "function unmemorizeSpell(s) unmemorized = s.icon end");
    Load(Wrap("slot { area 0 0 1 1 slotinfo \"" + longExpr + "\" }"
              " slot { area 0 0 1 1 spellInfo \"spell\" } slot { area 0 0 1 1 memorizedSpellInfo \"spell\" }"));
    MenuItem* slot = FirstItem();
    EXPECT_EQ(uiVariantText(slot->icon), "ICO");
    EXPECT_EQ(uiVariantInt(slot->count), 3);
    EXPECT_EQ(uiVariantInt(slot->usages), 2);
    EXPECT_EQ(uiVariantInt(slot->tint), 9);
    EXPECT_EQ(uiVariantInt(slot->highlight), 1);
    EXPECT_EQ(uiVariantText(slot->tooltip), "Tip");
    EXPECT_TRUE(uiIsItemEnabled(slot));
    EXPECT_EQ(uiCallLuaInt(slot->action), 1);
    EXPECT_EQ(Number("swapped"), 5);
    uiRunLuaRef(slot->actionDouble);
    lua_getglobal(L, "dbl");
    EXPECT_STREQ(lua_tostring(L, -1), "S1");
    lua_pop(L, 1);

    MenuItem* spell = slot->next;
    EXPECT_TRUE(uiIsItemEnabled(spell));
    EXPECT_EQ(uiVariantText(spell->icon), "SPL");
    EXPECT_EQ(uiVariantText(spell->tooltip), "str12");
    // The spell has castable = 0, which Lua itself counts as true, so grey here depends on the
    // number and not on plain truth.
    EXPECT_EQ(uiVariantInt(spell->greyscale), 1);
    EXPECT_EQ(uiVariantText(spell->cev), "IVSLOT");
    uiCallLuaInt(spell->action);
    // The third slot uses memorizedSpellInfo, whose action calls unmemorizeSpell where spellInfo
    // calls memorizeSpell.
    uiCallLuaInt(spell->next->action);
    lua_getglobal(L, "memorized");
    lua_getglobal(L, "unmemorized");
    EXPECT_STREQ(lua_tostring(L, -2), "SPL");
    EXPECT_STREQ(lua_tostring(L, -1), "SPL");
    lua_pop(L, 2);
}

TEST_F(MenuCompileTest, AreaRecordsWhereItsNumbersStand)
{
    // The offsets count from the start of the whole loaded text, so the text is kept to cut the
    // range out. The range runs from the minus sign to the last digit without the surrounding
    // spaces.
    const std::string text = Wrap("label { area -12 5 30 40 }");
    Load(text);
    MenuItem* item = FirstItem();
    EXPECT_EQ(item->x, -12);
    EXPECT_EQ(text.substr(size_t(item->areaTextOffset), size_t(item->areaTextLength)), "-12 5 30 40");
}

TEST_F(MenuCompileTest, MenuOptions)
{
    Run("isModal = false");
    Load("menu { name 'A' modal" + std::string(" label { area 0 0 1 1 } }") +
         "menu { name 'B' panel 2 state -1 modal lua \"isModal\" offset 5 -6 align right center"
         " size 0 7 ignoreEsc label { area 0 0 1 1 } }");
    MenuRecord* a = uiFindMenu("A", 0, 0);
    // Menu B is found as "b", so names match regardless of case, while panel and state have to be
    // given as 2 and -1. A menu that sets neither is found under 0 and 0.
    MenuRecord* b = uiFindMenu("b", 2, -1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(uiVariantInt(a->modal), 1);
    EXPECT_EQ(uiVariantInt(b->modal), 0);
    Run("isModal = true");
    // The option is evaluated at each read, so changing the global is enough and no reload is
    // needed.
    EXPECT_EQ(uiVariantInt(b->modal), 1);
    EXPECT_EQ(b->offsetX, 5);
    EXPECT_EQ(b->offsetY, -6);
    EXPECT_EQ(b->alignH, MENU_ALIGN_RIGHT);
    EXPECT_EQ(b->alignV, MENU_ALIGN_CENTER);
    EXPECT_EQ(b->ignoreEsc, 1);
}
