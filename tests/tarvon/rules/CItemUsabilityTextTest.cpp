// The paragraph that says who may use an item, built from engine strings
// that name themselves, and the item's Lua table.

#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/rules/ItemMoveFixture.h"

#include <lua.hpp>

namespace {

// Every single-class and multi-class bit of the not-usable-by word.
constexpr uint32_t kAllClassBits = 0x40 | 0x80 | 0x800 | 0x40000 | 0x100000 | 0x200000 | 0x400000 | 0x20000000
    | 0x40000000 | 0x100 | 0x200 | 0x400 | 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x10000 | 0x20000 | 0x80000;

// The strings a test may see in the text. The two effect strings, 0xF00100 and 0xF00101, lie below
// the range added by the loop and have to be listed by hand.
std::vector<uint32_t> EngineRefs()
{
    std::vector<uint32_t> refs = {0xF004CC, 0xF004CA, 0xF0050A, 0xF00100, 0xF00101};
    for (uint32_t strref = 0xF00340; strref <= 0xF00530; ++strref)
        refs.push_back(strref);
    return refs;
}

// Writes one item for each case of the usability text. Each engine string has its own number in
// hex as its text, so an expected paragraph reads as a list of string numbers, whatever the
// language.
class CItemUsabilityTextTest : public ItemMoveTest {
protected:
    void WriteMore() override
    {
        WriteSelfNamingStrings(m_install, EngineRefs(), 100);
        // The kit word is split with its highest byte first, the order in which CItem joins the
        // four bytes again. Description 5 is what the Lua test later sees as "#5".
        auto barred = [&](const char* name, uint32_t usability, uint32_t kits) {
            datakit::ItemFileData item = Kind(20);
            item.usability = usability;
            item.kitUsability[0] = uint8_t(kits >> 24);
            item.kitUsability[1] = uint8_t(kits >> 16);
            item.kitUsability[2] = uint8_t(kits >> 8);
            item.kitUsability[3] = uint8_t(kits);
            item.description = 5;
            Item(name, item);
        };
        barred("PLAIN", 0, 0);
        // All 32 class bits are set but only eight kit bits, so the text for nobody must come from
        // the class word alone.
        barred("NOBODY", 0xFFFFFFFF, 0xFF);
        barred("NOFIGHT", 0x800, 0);
        // With every class barred but 0x800, the usable list has one line and the other many.
        // NOFIGHT is the reverse, and both texts name the same class under different headings.
        barred("FIGHTER", kAllClassBits & ~0x800u, 0);
        // Sixteen kit lines on each side, then fifteen against seventeen.
        barred("EVENKITS", 0, 0x4000 | 0x3FFF | 0x8000);
        // 0x7FFF has 15 bits, so 15 kits are barred and 17 allowed, and the barred list is the
        // shorter one. EVENKITS adds 0x8000 to make it 16 against 16.
        barred("FEWKITS", 0, 0x4000 | 0x3FFF);
        datakit::ItemFileData bound = Kind(7);
        bound.usability = 0x40;
        Item("BOUND1", bound);
        datakit::ItemFileData effects = Kind(20);
        // The special field holds the number of the string to show. A 0 there, as in SILENT,
        // leaves the heading without a line below it.
        datakit::EffectRecord against = Effect(319, 2, 99);
        against.param2 = 2;
        against.special = 0xF00100;
        effects.equipEffects = {against};
        Item("AGAINST", effects);
        datakit::EffectRecord only = against;
        // Power 1 turns the effect into an "only usable by" entry. ONLY holds both kinds, and its
        // text shows just this one, under the usable heading.
        only.power = 1;
        only.special = 0xF00101;
        effects.equipEffects = {against, only};
        Item("ONLY", effects);
        datakit::ItemFileData silent = Kind(20);
        datakit::EffectRecord quiet = against;
        quiet.special = 0;
        silent.equipEffects = {quiet};
        Item("SILENT", silent);
        datakit::ItemFileData wand = Kind(35);
        wand.abilities[0].charges = 1000;
        Item("WAND1000", wand);
        wand.abilities[0].charges = 1;
        Item("WAND1", wand);
    }
    static CString Text(const char* name)
    {
        CItem item(CResRef(name), 1, 0, 0, 0, 1);
        return item.GetUsabilityText();
    }
    // One test changes the global engine mode. It is put back here rather than at the end of that
    // test, so that a failed ASSERT cannot leave it set for the tests that follow.
    void TearDown() override
    {
        g_engineIdentity.engineMode = 0;
        ItemMoveTest::TearDown();
    }
};

TEST_F(CItemUsabilityTextTest, ChoosesTheShorterListAndItsHeading)
{
    EXPECT_STREQ(Text("PLAIN"), "");
    EXPECT_STREQ(Text("NOBODY"), "F004CA\nF0050A") << "every bit set, whatever the kits say";
    EXPECT_STREQ(Text("NOFIGHT"), "F004CA\nF00461");
    EXPECT_STREQ(Text("FIGHTER"), "F004CC\nF00461");
    const CString even = Text("EVENKITS");
    // Only the heading is compared, since the choice between two lists of 16 is the point here.
    EXPECT_EQ(even.Left(6), CString("F004CC")) << "equal lengths choose the usable list";
    const CString few = Text("FEWKITS");
    EXPECT_STREQ(few, "F004CA\nF00428\nF00419\nF00434\nF00423\nF0041C\nF00421\nF00432\nF00424\nF00425\nF00426"
                      "\nF00427\nF00429\nF0042A\nF0042B\nF0042C");
    // The item-use flag with restriction bits names the one user.
    EXPECT_STREQ(Text("BOUND1"), "F004CC\nhero");
}

TEST_F(CItemUsabilityTextTest, UsabilityEffectsShowTheNotUsableHeading)
{
    EXPECT_STREQ(Text("AGAINST"), "F004CA\nF00100");
    EXPECT_STREQ(Text("ONLY"), "F004CC\nF00101");
    EXPECT_STREQ(Text("SILENT"), "F004CA");
}

TEST_F(CItemUsabilityTextTest, LuaTableCarriesTheItemForTheMenus)
{
    lua_State* L = PellixGetLua();
    ASSERT_NE(L, nullptr);
    // Reads a field of the table on top of the stack. The text is copied before the pop, as Lua
    // may free it afterwards, and the pop leaves the table on top for the next call. A missing
    // field reads as "", the same as an empty one.
    auto field = [L](const char* key) {
        lua_getfield(L, -1, key);
        std::string value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return value;
    };
    CItem plain(CResRef("PLAIN"), 1, 0, 0, 0, 1);
    plain.PushLuaTable(0);
    ASSERT_TRUE(lua_istable(L, -1));
    EXPECT_EQ(field("name"), "#77");
    EXPECT_EQ(field("icon"), "ICON");
    EXPECT_EQ(field("res"), "PLAIN");
    EXPECT_EQ(field("description"), "#5\n\n");
    EXPECT_EQ(field("identified"), "1");
    EXPECT_EQ(field("count"), "0");
    EXPECT_EQ(field("isBag"), "0");
    EXPECT_EQ(field("tint"), "");
    lua_pop(L, 1);
    // With 1 as the argument the description is left empty; with 0 it is filled in.
    plain.PushLuaTable(1);
    EXPECT_EQ(field("description"), "");
    lua_pop(L, 1);

    CItem arrows(CResRef("ARROW"), 14, 0, 0, 0, 1);
    // The count is shown for a stack, while PLAIN, also built with a count of 1, shows 0.
    arrows.PushLuaTable(1);
    EXPECT_EQ(field("count"), "14");
    EXPECT_EQ(field("usages"), "0");
    lua_pop(L, 1);

    CItem many(CResRef("WAND1000"), 1000, 0, 0, 0, 1);
    many.PushLuaTable(1);
    // 1000 charges are shown as 0, whereas a single charge is shown as 1.
    EXPECT_EQ(field("usages"), "0");
    lua_pop(L, 1);
    CItem one(CResRef("WAND1"), 1, 0, 0, 0, 1);
    one.PushLuaTable(1);
    EXPECT_EQ(field("usages"), "1");
    lua_pop(L, 1);
    // In engine mode 2 the same wand shows no charges. The mode is read at each push, so the item
    // need not be made again.
    g_engineIdentity.engineMode = 2;
    one.PushLuaTable(1);
    EXPECT_EQ(field("usages"), "0");
    lua_pop(L, 1);

    // The last argument holds the item flags. 0 leaves the item unidentified, and only then is the
    // tint set.
    CItem unknown(CResRef("PLAIN"), 1, 0, 0, 0, 0);
    unknown.PushLuaTable(1);
    EXPECT_EQ(field("tint"), "STORTIN2");
    EXPECT_EQ(field("identified"), "0");
    lua_pop(L, 1);
}

} // namespace
