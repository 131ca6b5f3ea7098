// Item comparison over real creatures, items, spells and rule tables: the
// throw-away copy, the weighted score and its lines, "tempStats" read back
// from the Lua state, and the damage and THAC0 figures it rests on.

#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/IdsWriter.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

constexpr uint16_t kTypeArrow = 5;
constexpr uint16_t kTypeBow = 15;
constexpr uint16_t kTypePotion = 9;
constexpr uint16_t kTypeScroll = 11;
constexpr uint16_t kTypeSword = 20;
constexpr uint32_t kMovable = 0x4;

datakit::ItemFileData Weapon(uint16_t type, uint8_t count, uint8_t sides, int16_t bonus, uint32_t name,
                             uint32_t flags = 0)
{
    datakit::ItemFileData item;
    item.itemType = type;
    item.flags = flags | kMovable;
    item.identifiedName = item.unidentifiedName = name;
    datakit::ItemAbilityRecord melee;
    melee.type = 1;
    melee.diceCount = count;
    melee.diceSides = sides;
    melee.damageBonus = bonus;
    item.abilities.push_back(melee);
    return item;
}

class CGameSpriteCompareItemTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        Item("SWORD", Weapon(kTypeSword, 1, 8, 1, 1));
        Item("AXE", Weapon(kTypeSword, 2, 6, 1, 2));
        Item("CLUB", Weapon(kTypeSword, 1, 4, 0, 3, CItem::kFlagTwoHanded));
        Item("FISTS", Weapon(28, 1, 2, 0, 4));
        Item("BOW", Weapon(kTypeBow, 1, 6, 0, 5));
        Item("ARROWS", Weapon(kTypeArrow, 1, 6, 0, 6));
        Item("LONGBOW", Weapon(kTypeBow, 1, 10, 0, 7));
        Item("SLING", Weapon(18, 1, 4, 0, 10));
        Item("BULLETS", Weapon(14, 1, 4, 0, 11));
        Item("XBOW", Weapon(27, 1, 8, 0, 12));
        Item("BOLTS", Weapon(31, 1, 8, 0, 13));
        // Potions (table slot -1: any quick slot takes them), one that may
        // not be moved out of its slot.
        Item("POTION", Weapon(kTypePotion, 0, 0, 0, 8));
        datakit::ItemFileData stuck = Weapon(kTypePotion, 0, 0, 0, 9);
        stuck.flags &= ~kMovable;
        Item("STUCK", stuck);
        datakit::ItemFileData shield;
        shield.itemType = 12;
        shield.flags = kMovable;
        Item("SHIELD", shield);
        datakit::ItemFileData armour;
        armour.itemType = 2;
        armour.flags = kMovable;
        Item("ARMOUR", armour);
        // Scrolls teaching a level-3 spell and a level-1 one.
        for (const char* name : {"SCROLL3", "SCROLL5"}) {
            datakit::ItemFileData scroll;
            scroll.itemType = kTypeScroll;
            scroll.flags = kMovable;
            datakit::ItemAbilityRecord use;
            datakit::ItemAbilityRecord learn;
            datakit::EffectRecord teach;
            teach.opcode = 147;
            teach.resource = name[6] == '3' ? "SPWI301" : "SPWI501";
            learn.effects.push_back(teach);
            scroll.abilities = {use, learn};
            Item(name, scroll);
        }
        for (const auto& [name, level] : {std::pair<const char*, uint32_t>{"SPWI301", 3}, {"SPWI501", 5}}) {
            datakit::SpellFileData spell;
            spell.level = level;
            Override(std::string(name) + ".spl", datakit::SpellFile(spell));
        }
        Ids("STATS", datakit::IdsWriter().Entry(1, "MAXHITPOINTS").Entry(2, "ARMORCLASS").Entry(36, "STR"));
        Table("STATVAL", datakit::TwoDAWriter()
                             .Columns({"VALUE"})
                             .Row("DAMAGE_MAX", {"2"})
                             .Row("DAMAGE_MIN", {"0"})
                             .Row("ARMORCLASS", {"-1"}));
        // The slot each item type goes to.
        Table("ITEMTYPE", datakit::TwoDAWriter()
                              .Columns({"SLOT"})
                              .Row("2", {"1"})
                              .Row("5", {"11"})
                              .Row("9", {"-1"})
                              .Row("11", {"15"})
                              .Row("12", {"9"})
                              .Row("15", {"35"})
                              .Row("20", {"35"})
                              .Row("28", {"35"}));
        // Intelligence 10 (row 10): wizard spells up to level 4, two a level.
        datakit::TwoDAWriter intelligence;
        intelligence.Columns({"LEVEL", "COUNT", "RESERVED"});
        for (int row = 0; row < 26; ++row)
            intelligence.Row(std::to_string(row), {"4", "4", "2"});
        Table("INTMOD", intelligence);
        CVasGame& game = Game();
        datakit::CreatureFile file;
        file.levels = {5, 0, 0};
        file.klass = 1; // a mage
        m_member = Build(file);
        game.m_characterPortraits[0] = m_member->m_id;
        game.m_nCharacters = 1;
        Equip(35, "SWORD");
        m_member->SetSelectedWeapon(35, 0);
    }
    void TearDown() override
    {
        g_engineIdentity.engineMode = 0;
        CreatureAppTest::TearDown();
    }
    void Ids(const std::string& name, const datakit::IdsWriter& list) { Override(name + ".ids", list.Build()); }
    void Equip(int slot, const char* name)
    {
        delete m_member->m_items[slot];
        m_member->m_items[slot] = new CItem(CResRef(name));
    }
    void Hold(const char* name)
    {
        delete m_app->m_pScreenInventory->m_pTempItem;
        m_app->m_pScreenInventory->m_pTempItem = new CItem(CResRef(name));
    }
    int32_t Compare(int32_t slot, float& out, CString& lines) { return m_member->CompareItem(out, lines, slot); }
    std::string Lua(const std::string& expression)
    {
        lua_State* L = PellixGetLua();
        if (luaL_dostring(L, ("return tostring(" + expression + ")").c_str()) != LUA_OK) {
            lua_pop(L, 1);
            return "(error)";
        }
        std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }
    // Objects registered in the ordinary entries.
    int32_t Objects() const
    {
        const CGameObjectRegistry& registry = m_app->m_pGame->m_objectRegistry;
        int32_t count = 0;
        for (int32_t i = 2001; i <= registry.GetHighestIndex(); ++i) {
            CGameObject* object = nullptr;
            const uint32_t id = uint32_t(i) << 16 | CGameObjectRegistry::GetEntrySerial(i);
            count += registry.GetShared(id, &object) == CGameObjectRegistry::kSuccess;
        }
        return count;
    }

    CGameSprite* m_member = nullptr;
};

TEST_F(CGameSpriteCompareItemTest, DamageAndThac0OfTheSelectedWeapon)
{
    // 1d8 + 1 with a damage bonus of 2, no style, proficiency or strength.
    m_member->m_derivedStats.m_damageBonus = 2;
    EXPECT_EQ(m_member->GetMinDamage(false), 4);
    EXPECT_EQ(m_member->GetMaxDamage(false), 11);
    // A fist weapon starts from its own statistic.
    Equip(36, "FISTS");
    m_member->SetSelectedWeapon(36, 0);
    m_member->m_derivedStats.m_fistDamageBonus = 5;
    EXPECT_EQ(m_member->GetMinDamage(false), 5 + 2 + 1);
    EXPECT_EQ(m_member->GetMaxDamage(false), 5 + 2 + 2);

    m_member->m_derivedStats.m_thac0 = 15;
    m_member->m_derivedStats.m_hitBonus = 2;
    m_member->m_derivedStats.m_thac0BonusRight = 1;
    EXPECT_EQ(m_member->GetDisplayThac0(), 12);
    m_member->SetSelectedWeapon(37, 0);
    EXPECT_EQ(m_member->GetDisplayThac0(), 0);
    EXPECT_EQ(m_member->GetMaxDamage(false), 0);
}

TEST_F(CGameSpriteCompareItemTest, TheCopyIsScoredAndItsValuesPublished)
{
    float out = -9;
    CString lines;
    EXPECT_EQ(Compare(-1, out, lines), 0);
    EXPECT_EQ(out, 0.0f);

    const int32_t before = Objects();
    Hold("AXE");
    ASSERT_EQ(Compare(35, out, lines), 1);
    // 2d6 + 1 against 1d8 + 1: the greatest damage rises by 4 at weight 2;
    // the least rises too, but at weight 0 it writes no line.
    EXPECT_FLOAT_EQ(out, 8.0f);
    EXPECT_STREQ(lines.GetString(), "+4 DAMAGE_MAX\n");
    EXPECT_EQ(Lua("tempStats[" + std::to_string(m_member->m_id) + "].dmgMax"), "13");
    EXPECT_EQ(Lua("tempStats[" + std::to_string(m_member->m_id) + "].dmgMin"), "3");
    EXPECT_EQ(Lua("tempStats[" + std::to_string(m_member->m_id) + "].maxHP"), "10");
    EXPECT_NE(Lua("tempStats[" + std::to_string(m_member->m_id) + "].tempItem"), "nil");
    // The copy is gone; the member still holds its sword.
    EXPECT_EQ(Objects(), before);
    EXPECT_EQ(m_member->m_items[35]->m_resRef, CResRef("SWORD"));
    ASSERT_NE(m_app->m_pScreenInventory->m_pTempItem, nullptr);

    // A two-handed weapon takes the copy's shield off, not the member's.
    Equip(9, "SHIELD");
    Hold("CLUB");
    ASSERT_EQ(Compare(35, out, lines), 1);
    ASSERT_NE(m_member->m_items[9], nullptr);

    // Armour where no armour is worn yet.
    Hold("ARMOUR");
    ASSERT_EQ(Compare(1, out, lines), 1);
    EXPECT_EQ(Lua("tempStats[" + std::to_string(m_member->m_id) + "].equippedItem"), "No Item");

    // Armour does not fit the quick slots 15 to 17: refused, nothing left.
    Hold("ARMOUR");
    lines = "";
    EXPECT_EQ(Compare(15, out, lines), 0);
    EXPECT_EQ(Objects(), before);
    EXPECT_TRUE(lines.IsEmpty());

    // Outside engine mode 2 only.
    g_engineIdentity.engineMode = 2;
    luaL_dostring(PellixGetLua(), "tempStats = nil");
    Hold("AXE");
    ASSERT_EQ(Compare(35, out, lines), 1);
    EXPECT_EQ(Lua("tempStats"), "nil");
}

TEST_F(CGameSpriteCompareItemTest, AmmunitionAndScrollsAnswerWhetherTheyServe)
{
    float out = 0;
    CString lines;
    // Ammunition serves only with its launcher in a weapon slot.
    const struct {
        const char* ammunition;
        const char* launcher;
    } kinds[] = {{"ARROWS", "BOW"}, {"BULLETS", "SLING"}, {"BOLTS", "XBOW"}};
    for (const auto& kind : kinds) {
        Hold(kind.ammunition);
        ASSERT_EQ(Compare(11, out, lines), 1);
        EXPECT_EQ(out, 0.0f) << kind.ammunition;
        Equip(36, kind.launcher);
        ASSERT_EQ(Compare(11, out, lines), 1);
        EXPECT_EQ(out, 1.0f) << kind.ammunition;
        // Another kind's launcher does not serve.
        Hold(kind.ammunition == std::string("ARROWS") ? "BOLTS" : "ARROWS");
        ASSERT_EQ(Compare(11, out, lines), 1);
        EXPECT_EQ(out, 0.0f) << kind.ammunition;
    }
    Equip(36, "BOW");

    // A mage of level 5 may learn one more level-3 spell, not one it knows.
    Hold("SCROLL3");
    ASSERT_EQ(Compare(15, out, lines), 1);
    EXPECT_EQ(out, 1.0f);
    m_member->AddKnownSpell(CResRef("SPWI301"), 1, 2);
    ASSERT_EQ(Compare(15, out, lines), 1);
    EXPECT_EQ(out, 0.0f);
    // A spell beyond the highest level it may learn.
    Hold("SCROLL5");
    ASSERT_EQ(Compare(15, out, lines), 1);
    EXPECT_EQ(out, 0.0f);
    // Not a mage or bard: nothing to learn.
    datakit::CreatureFile fighter;
    fighter.klass = 2;
    CGameSprite* other = Build(fighter);
    m_app->m_pGame->m_characterPortraits[1] = other->m_id;
    m_app->m_pGame->m_nCharacters = 2;
    Hold("SCROLL3");
    ASSERT_EQ(other->CompareItem(out, lines, 15), 1);
    EXPECT_EQ(out, 0.0f);
    // One who may not use the scroll at all: no comparison.
    datakit::ItemFileData forbidden;
    forbidden.itemType = kTypeScroll;
    forbidden.usability = 0xFFFFFFFF;
    Item("NOSCROLL", forbidden);
    dimmScanOverrides("*", "*");
    Hold("NOSCROLL");
    EXPECT_EQ(Compare(15, out, lines), 0);
}

TEST_F(CGameSpriteCompareItemTest, ALauncherGoesWhereItsKindIsAndAQuickItemToAFreeQuickSlot)
{
    float out = 0;
    CString lines;
    const std::string stats = "tempStats[" + std::to_string(m_member->m_id) + "]";
    // Asked for slot 35 while slot 36 holds a bow: a second bow beside the
    // first would be refused, so the longbow is tried in slot 36 and the
    // copy fights with it there.
    Equip(36, "BOW");
    Hold("LONGBOW");
    ASSERT_EQ(Compare(35, out, lines), 1);
    EXPECT_EQ(Lua(stats + ".dmgMax"), "10");
    EXPECT_EQ(Lua(stats + ".dmgMin"), "1");
    EXPECT_EQ(m_member->m_items[35]->m_resRef, CResRef("SWORD"));
    EXPECT_EQ(m_member->m_items[36]->m_resRef, CResRef("BOW"));

    // Quick slot 15 is taken by a potion that may not move: the next free
    // quick slot takes the one held, and the member keeps its own slots.
    const int32_t before = Objects();
    Equip(15, "STUCK");
    Hold("POTION");
    EXPECT_EQ(Compare(15, out, lines), 1);
    Equip(16, "STUCK");
    EXPECT_EQ(Compare(15, out, lines), 1);
    Equip(17, "STUCK");
    EXPECT_EQ(Compare(15, out, lines), 0);
    EXPECT_EQ(Objects(), before);
    for (int slot : {15, 16, 17})
        EXPECT_EQ(m_member->m_items[slot]->m_resRef, CResRef("STUCK")) << slot;
}

} // namespace
