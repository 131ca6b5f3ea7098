// Item use on the inventory screen over the real application: the use
// kinds and their button texts, using an item (the actions it queues),
// learning a spell from a scroll with its refusals and popup, reading a
// note, identifying by lore, scroll and spell, the ability choice of the
// quick buttons, and the menus' item use and loot functions.

#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tests/support/SelfNamingStrings.h"
#include "tests/tarvon/rules/ItemMoveFixture.h"

#include "pellix/lua/PellixLua.h"

#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDrink = 0xF0023B, kLearnText = 0xF00228, kEat = 0xF00241, kOpen = 0xF002CF, kSpecial = 0xF002E8,
                   kRead = 0xF00227;
constexpr uint32_t kKnown = 0xF00440, kBarred = 0xF00441, kCannot = 0xF00442, kLearnt = 0xF00443, kNote = 0xF00463;
// Plain references of the talk table (0 to 63 name themselves).
constexpr uint32_t kTalkLabel = 51, kNoteText = 42, kUnknownText = 61, kKnownText = 62;
// One bit plays both sides of the kit check: SPWIBAR carries it as its exclusion and the hero as
// m_baseKit, so the spell is barred while both have it.
constexpr uint32_t kKitBarred = 0x40;
// Button 30 shows item slot 18. The quick buttons used below follow the same kind of shift:
// buttons 5, 6 and 7 show slots 15, 16 and 17.
constexpr int kPack = 30, kPackSlot = 18;

// The level is the spell's own, counted from 1, while the known and memorised lists of the hero
// are indexed from 0, so a spell made with Wizard(2) belongs in list 1. Level 0 stands for a spell
// without a level.
datakit::SpellFileData Wizard(uint32_t level, uint32_t exclusion = 0)
{
    datakit::SpellFileData spell;
    spell.spellType = 1;
    spell.level = level;
    spell.exclusion = exclusion;
    spell.abilities.resize(1);
    return spell;
}

// An effect that names a spell. The default opcode 147 teaches it and 146 casts it; the
// identifying items also pass 149.
datakit::EffectRecord Teach(const char* spell, uint16_t opcode = 147)
{
    datakit::EffectRecord effect = Effect(opcode, 1);
    effect.resource = spell;
    return effect;
}

// Adds to the item-move fixture the items, spells and tables that item use depends on, and helpers
// that set the hero's class and known spells or read results back through Lua. The tests put an
// item in a slot, call the screen with the matching button, and then look at the queued messages,
// the hero or the Lua globals.
class CScreenInventoryItemUseTest : public ItemMoveTest {
protected:
    void WriteMore() override
    {
        // The button texts and popups are compared through SelfName, so a string constant added
        // above has to be listed here as well.
        WriteSelfNamingStrings(m_install, {kDrink, kLearnText, kEat, kOpen, kSpecial, kRead, kKnown, kBarred, kCannot,
                                           kLearnt, 0xF0043F, kNote});
        Item("GBERRY", Kind(9));
        Item("BAG", Kind(36));
        Item("SPECIAL", Kind(38));
        // An item that talks needs both the 0x800 flag and a row in ITEMDIAL, which supplies its
        // button text (51) and the dialog to start.
        Item("TALKER", Kind(7, kMovable | 0x800));
        Table("ITEMDIAL", datakit::TwoDAWriter("0").Columns({"LABEL", "FILE"}).Row("TALKER", {"51", "TALKDLG"}));
        // A note shares item kind 11 with the scrolls but has a single ability; its description is
        // the text that reading files in the journal.
        datakit::ItemFileData note = Kind(11, kMovable, {3});
        note.description = kNoteText;
        Item("NOTE", note);
        // Scrolls: cast (ability 0) or learn (ability 1, two effects).
        for (const char* name : {"SPWI101", "SPWI203", "SPWI301", "SPWIBAR", "SPWINOL"}) {
            datakit::ItemFileData scroll = Kind(11, kMovable, {3, 3});
            scroll.abilities[0].charges = 1;
            scroll.abilities[0].depletion = 1; // the scroll goes with its use
            scroll.abilities[0].effects = {Teach(name, 146)};
            // The second effect has nothing to do with learning. It is there so the test can see
            // that the whole ability is applied, not just its teaching effect.
            scroll.abilities[1].effects = {Teach(name), Effect(0, 1)};
            // Skipping four characters drops "SPWI", so SPWI101 gives the scroll S101 and SPWIBAR
            // gives SBAR.
            Item(std::string("S") + (name + 4), scroll);
        }
        Spell("SPWI101", Wizard(1));
        Spell("SPWI203", Wizard(2));
        Spell("SPWI301", Wizard(3));
        Spell("SPWIBAR", Wizard(1, kKitBarred));
        Spell("SPWINOL", Wizard(0));
        // The identify spell: IDCAST casts it, and the hero memorises it in the identification
        // test. It has no learning scroll.
        Spell("SPWI110", Wizard(1));
        // Lore 50 identifies; a scroll of two uses that identifies.
        datakit::ItemFileData unknown = Kind(10);
        unknown.lore = 50;
        unknown.description = kUnknownText;
        unknown.identifiedDescription = kKnownText;
        Item("UNKNOWN", unknown);
        datakit::ItemFileData identify = Kind(11, kMovable, {3});
        identify.abilities[0].effects = {Effect(149, 1)};
        identify.abilities[0].charges = 2;
        Item("IDSCROLL", identify);
        // Identifying items by what one use costs: a scroll casting the
        // identify spell (50 for its one use), a wand (1000 for ten) and a
        // gem without charges.
        const struct {
            const char* name;
            uint16_t opcode;
            uint32_t price;
            uint16_t charges;
        } identifiers[] = {{"IDCAST", 146, 50, 1}, {"IDWAND", 149, 1000, 10}, {"IDGEM", 149, 5000, 0}};
        for (const auto& kind : identifiers) {
            datakit::ItemFileData item = Kind(11, kMovable, {3});
            item.price = kind.price;
            item.abilities[0].charges = kind.charges;
            item.abilities[0].effects = {Teach("SPWI110", kind.opcode)};
            Item(kind.name, item);
        }
        // A quick item of two abilities with charges.
        datakit::ItemFileData twice = Kind(9, kMovable, {3, 3});
        for (auto& ability : twice.abilities) {
            ability.location = 3;
            ability.charges = 3;
        }
        Item("TWICE", twice);
        // Intelligence 12: a sure learning, mage spells up to level 2, two a
        // level.
        datakit::TwoDAWriter intmod("0");
        intmod.Columns({"LEARN", "LEVEL", "SPELLS"});
        // Each row from 0 to 25 holds the same values, so the results do not hang on the hero's
        // intelligence, and the 100 in LEARN takes chance out of learning.
        for (int i = 0; i <= 25; ++i)
            intmod.Row(std::to_string(i), {"100", "2", "2"});
        Table("INTMOD", intmod);
    }
    void SetUp() override
    {
        // The base set-up comes first because m_app and m_hero are used right after it.
        ItemMoveTest::SetUp();
        m_inventory = m_app->m_pScreenInventory;
        Place(m_hero, 300, 300);
    }
    // The fourth argument is the class: 1 makes the mage that can learn from scrolls, and the
    // use-kind test passes 2 for a fighter.
    void MakeMage() { m_hero->SetAITypeAll(CAIObjectType(2, 0, 1, 1, 0, 1, 0x22, m_hero->m_id)); }
    // Adds straight to the hero's list, with no check of level, kit or duplicates. The level is
    // the list index, so 1 means second-level spells. The entry starts zeroed, so an id shorter
    // than eight characters is padded with zeros; a full eight has no terminator. The list then
    // holds the allocated entry, and whoever removes it must delete it.
    void Know(const char* spell, uint16_t level)
    {
        auto* entry = new CCreatureFileKnownSpell{};
        std::memcpy(entry->m_spellId, spell, std::min<size_t>(8, std::strlen(spell)));
        entry->m_spellLevel = level;
        entry->m_spellType = 1;
        m_hero->m_knownSpellsMage[level].AddTail(entry);
    }
    bool Knows(const char* spell, int level)
    {
        for (int n = 0; CCreatureFileKnownSpell* entry = m_hero->GetKnownSpellMage(level, n); ++n)
            if (CResRef(reinterpret_cast<const uint8_t*>(entry->m_spellId)) == CResRef(spell))
                return true;
        return false;
    }
    // A global that is unset or not a number reads as 0, so a test expecting 0 should set the
    // global first.
    int LuaNumber(const char* name)
    {
        lua_State* L = PellixGetLua();
        lua_getglobal(L, name);
        const int value = int(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return value;
    }
    // Evaluates an expression, not a statement, since "return " is put before it. Lua counts
    // numbers as strings here, so 1 comes back as "1", while nil, booleans and tables come back
    // empty. After a Lua error the check fails without stopping, and the error message is what
    // gets returned.
    std::string LuaText(const std::string& code)
    {
        lua_State* L = PellixGetLua();
        EXPECT_EQ(luaL_dostring(L, ("return " + code).c_str()), LUA_OK) << lua_tostring(L, -1);
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return text;
    }
    // A failed assertion leaves only this helper; the calling test runs on.
    void Run(const std::string& code)
    {
        lua_State* L = PellixGetLua();
        ASSERT_EQ(luaL_dostring(L, code.c_str()), LUA_OK) << lua_tostring(L, -1);
    }
    // Drops what is queued without carrying it out, so that the next look at the queue sees only
    // the messages of the step that follows.
    void ClearQueue() { m_app->m_router.DiscardMessages(); }
    CScreenInventory* m_inventory = nullptr;
};

TEST_F(CScreenInventoryItemUseTest, UseKindsAndTheirButtonTexts)
{
    // S101 has use kind 1 only for a class that can learn from it, so the hero has to be a mage
    // before the cases run.
    MakeMage();
    const struct {
        const char* item;
        int kind;
        uint32_t text;
    } cases[] = {{"POTION", 0, kDrink}, {"GBERRY", 2, kEat},   {"BAG", 3, kOpen},        {"SPECIAL", 4, kSpecial},
                 {"TALKER", 5, kTalkLabel}, {"NOTE", 6, kRead}, {"S101", 1, kLearnText}, {"RING", -1, 0}};
    for (const auto& c : cases) {
        Put(m_hero, kPackSlot, c.item);
        EXPECT_EQ(m_inventory->GetItemUseKind(kPack), c.kind) << c.item;
        EXPECT_EQ(std::string(m_inventory->GetUseButtonText(kPack, c.kind).GetString()),
                  c.kind == -1 ? "" : SelfName(c.text))
            << c.item;
    }
    // No use for a ground button, an empty button or a kind past 6; a
    // learning scroll is a note to a fighter.
    Put(m_hero, kPackSlot, "POTION");
    // Kind 7 is one past the highest kind, and the button after kPack has nothing in its slot.
    EXPECT_FALSE(m_inventory->CanUseItem(kPack, 7));
    EXPECT_FALSE(m_inventory->CanUseItem(kPack + 1, 0));
    EXPECT_FALSE(m_inventory->CanUseItem(CScreenInventory::kFirstGroundButton, 0));
    Put(m_hero, kPackSlot, "S101");
    m_hero->SetAITypeAll(CAIObjectType(2, 0, 1, 2, 0, 1, 0x22, m_hero->m_id));
    EXPECT_EQ(m_inventory->GetItemUseKind(kPack), -1);
}

TEST_F(CScreenInventoryItemUseTest, UsingAnItemQueuesItsActionAndTalkingGoesBackToTheWorld)
{
    m_app->SelectEngine(m_inventory);
    Put(m_hero, 15, "POTION");
    // A point other than (-1, -1), so that the reset by the use can be seen.
    m_game->m_lastOrderPoint = CPoint(4, 5);
    m_inventory->OnUseButtonClick(5, 0);
    auto actions = Queued<CMessageAddAction>();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->m_action.m_actionId, 34);
    // The action names the item twice, by its slot (15, not button 5) and by its resource, and is
    // aimed at the user.
    EXPECT_EQ(actions[0]->m_action.m_int1, 15);
    EXPECT_EQ(actions[0]->m_action.m_target.m_instance, m_hero->m_id);
    EXPECT_STREQ(actions[0]->m_action.m_name1.GetString(), "POTION");
    EXPECT_EQ(m_game->m_lastOrderPoint, CPoint(-1, -1));
    ClearQueue();

    Put(m_hero, kPackSlot, "TALKER");
    m_inventory->OnUseButtonClick(kPack, 5);
    actions = Queued<CMessageAddAction>();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->m_action.m_actionId, 293);
    // For talking, the name in the action is the dialog from ITEMDIAL, not the item.
    EXPECT_STREQ(actions[0]->m_action.m_name1.GetString(), "TALKDLG");
    EXPECT_EQ(actions[0]->m_action.m_int2, 1);
    EXPECT_EQ(m_app->GetActiveEngine(), static_cast<CWarp*>(m_app->m_pScreenWorld));
    ClearQueue();

    // A kind the item does not have does nothing.
    m_inventory->OnUseButtonClick(5, 6);
    EXPECT_TRUE(Queued<CMessageAddAction>().empty());
}

TEST_F(CScreenInventoryItemUseTest, LearningFromAScrollRefusesOrTeachesAndShowsThePopupAnUpdateLater)
{
    MakeMage();
    // Set for the refusals below. Only SPWIBAR has this exclusion bit, so the other scrolls are
    // refused for their own reasons.
    m_hero->m_baseKit = kKitBarred;
    // These two fill the second level, as INTMOD allows two spells a level. That is what refuses
    // S203; S301 is refused because its level 3 is above the highest level of 2.
    Know("SPWI201", 1);
    Know("SPWI202", 1);
    const struct {
        const char* scroll;
        const char* known;
        uint32_t refusal;
    } refused[] = {{"S101", "SPWI101", kKnown}, {"SBAR", nullptr, kBarred}, {"S301", nullptr, kCannot},
                   {"S203", nullptr, kCannot}};
    for (const auto& c : refused) {
        if (c.known)
            Know(c.known, 0);
        CItem* scroll = Put(m_hero, kPackSlot, c.scroll);
        const uint16_t uses = scroll->GetUsageCount(0);
        m_inventory->LearnSpellFromScroll(kPack);
        // A refusal must cost nothing: the same item object is still in the slot with its uses
        // unchanged.
        EXPECT_EQ(m_hero->m_items[kPackSlot], scroll) << c.scroll;
        EXPECT_EQ(scroll->GetUsageCount(0), uses) << c.scroll;
        EXPECT_EQ(m_inventory->m_bLearningFailed, 1) << c.scroll;
        EXPECT_EQ(m_inventory->m_nLearningFailureText, c.refusal) << c.scroll;
        EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << c.scroll;
        // Empties the first level again so that a spell known for one case cannot affect the next.
        // The second level keeps its two spells, which S203 relies on.
        while (!m_hero->m_knownSpellsMage[0].IsEmpty())
            delete m_hero->m_knownSpellsMage[0].RemoveHead();
    }
    // Level 2 is full (two known): refused as a level too high is. A
    // spell without a level is always learnt.
    Put(m_hero, kPackSlot, "SNOL");
    m_inventory->LearnSpellFromScroll(kPack);
    // The flag was 1 after the last refusal, so this also shows that a successful learning clears
    // it.
    EXPECT_EQ(m_inventory->m_bLearningFailed, 0) << "a spell without a level is always learnt";
    // Without this the effects of SNOL would be counted among the two expected from S101.
    ClearQueue();

    // Learnt: both effects go to the member, the scroll is spent, and the
    // popup comes one update later.
    m_hero->m_baseKit = 0;
    Put(m_hero, kPackSlot, "S101");
    m_inventory->LearnSpellFromScroll(kPack);
    const auto effects = Queued<CMessageAddEffect>();
    // These are the two effects of the learning ability, 147 and 0; the casting effect 146 of the
    // first ability is not among them.
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->m_pEffect->m_effectId, 147);
    EXPECT_EQ(effects[1]->m_pEffect->m_effectId, 0);
    EXPECT_EQ(m_hero->m_items[kPackSlot], nullptr);
    // The spell becomes known when the queued effects are delivered, whereas the scroll has
    // already left its slot.
    m_app->m_router.ProcessMessages();
    ASSERT_TRUE(Knows("SPWI101", 0));
    // Cleared so that the first update can be seen to leave it alone; the second one writes the
    // text.
    Run("TEXT_popup_info = 0");
    m_inventory->OnUpdate();
    EXPECT_EQ(LuaNumber("TEXT_popup_info"), 0);
    m_inventory->OnUpdate();
    EXPECT_EQ(uint32_t(LuaNumber("TEXT_popup_info")), kLearnt);
}

TEST_F(CScreenInventoryItemUseTest, AMemberThatDoesNotResolveLosesNoCharge)
{
    MakeMage();
    CItem* scroll = Put(m_hero, kPackSlot, "S101");
    const uint16_t uses = scroll->GetUsageCount(0);
    // The shown member's portrait names an object the game no longer has.
    const int32_t id = m_game->m_characterPortraits[0];
    // The scroll stays with the hero while the portrait points elsewhere. The real id is put back
    // before the checks.
    m_game->m_characterPortraits[0] = id + 1000;
    m_inventory->LearnSpellFromScroll(kPack);
    m_game->m_characterPortraits[0] = id;
    EXPECT_EQ(scroll->GetUsageCount(0), uses);
    // -1 means that no popup is waiting.
    EXPECT_EQ(m_inventory->m_nPopupCountdown, -1);
}

TEST_F(CScreenInventoryItemUseTest, ReadingANoteFilesItAndShowsThePopup)
{
    Put(m_hero, kPackSlot, "NOTE");
    ASSERT_EQ(m_inventory->GetItemUseKind(kPack), 6);
    m_inventory->OnUseButtonClick(kPack, 6);
    // This popup is there at once, without an update in between, unlike the one after learning.
    EXPECT_EQ(uint32_t(LuaNumber("TEXT_popup_info")), kNote);
    EXPECT_NE(m_game->m_journal.Find(kNoteText), nullptr);
    EXPECT_NE(m_hero->m_items[kPackSlot], nullptr) << "a note is read, not spent";
}

TEST_F(CScreenInventoryItemUseTest, IdentifyingByLoreScrollAndSpell)
{
    m_app->SelectEngine(m_inventory);
    CItem* ring = Put(m_hero, kPackSlot, "UNKNOWN", 1, 0);
    // One below the item's lore of 50. The next try, at exactly 50, succeeds, so the limit itself
    // is enough.
    m_hero->GetActiveStats().m_lore = 49;
    m_inventory->CheckItemIdentify(kPack);
    EXPECT_EQ(ring->GetItemFlags() & CItem::kIdentified, 0u);
    m_hero->GetActiveStats().m_lore = 50;
    m_inventory->CheckItemIdentify(kPack);
    EXPECT_NE(ring->GetItemFlags() & CItem::kIdentified, 0u);

    // The scroll spends one of its two uses.
    ring->SetItemFlags(0);
    // Nothing that identifies is carried yet, so the button is off even though the item is
    // unidentified.
    EXPECT_FALSE(m_inventory->GetScrollIdentifyEnabled(kPack));
    CItem* scroll = Put(m_hero, 19, "IDSCROLL", 2);
    EXPECT_EQ(m_hero->FindIdentifyItem(), 19);
    EXPECT_TRUE(m_inventory->GetScrollIdentifyEnabled(kPack));
    EXPECT_EQ(LuaText("Vastrium_GetScrollIdentifyEnabled(30)"), "1");
    Run("Vastrium_OnScrollIdentify(30)");
    EXPECT_NE(ring->GetItemFlags() & CItem::kIdentified, 0u);
    EXPECT_EQ(scroll->GetUsageCount(0), 1);
    // The scroll still has a use left; it is the item being identified that turns the button off.
    EXPECT_FALSE(m_inventory->GetScrollIdentifyEnabled(kPack)) << "identified now";

    // The spell spends a memorisation even with the button empty.
    auto* copy = new CCreatureFileMemorizedSpell{};
    std::memcpy(copy->m_spellId, "SPWI110", 7);
    copy->m_flags = 1;
    // List 0 holds the first-level spells, which is the level SPWI110 was written with.
    m_hero->m_memorizedSpellsMage[0].AddTail(copy);
    ASSERT_TRUE(m_hero->HasSpellMemorized(CResRef("SPWI110")));
    ring->SetItemFlags(0);
    EXPECT_TRUE(m_inventory->GetSpellIdentifyEnabled(kPack));
    // The slot has to be cleared after the delete, or the hero would keep a pointer to a freed
    // item.
    delete m_hero->m_items[kPackSlot];
    m_hero->m_items[kPackSlot] = nullptr;
    m_inventory->OnSpellIdentify(kPack);
    EXPECT_FALSE(m_hero->HasSpellMemorized(CResRef("SPWI110")));
}

TEST_F(CScreenInventoryItemUseTest, TheBestIdentifyingItemHasTheCheapestUse)
{
    struct Carried {
        int slot;
        const char* name;
        uint16_t usesLeft;
    };
    // Each case lists what is carried and the slot FindIdentifyItem should return, -1 for none.
    // The gem qualifies with no uses left because it never had charges, while a wand that has run
    // out does not. In the case of equal scrolls the later slot is filled first, so the choice
    // follows the slot number and not the order of placing.
    const struct {
        const char* what;
        std::vector<Carried> items;
        int32_t best;
    } cases[] = {
        {"a wand's charge costs 100, the scroll's use 50", {{15, "IDWAND", 10}, {22, "IDCAST", 1}}, 22},
        {"a gem without charges costs nothing", {{15, "IDCAST", 1}, {25, "IDGEM", 0}}, 25},
        {"of two wands the one with fewer charges left", {{18, "IDWAND", 7}, {19, "IDWAND", 3}}, 19},
        {"of equal ones the first slot", {{20, "IDCAST", 1}, {17, "IDCAST", 1}}, 17},
        {"a spent wand, a scroll of another spell", {{16, "IDWAND", 0}, {18, "S101", 1}}, -1},
    };
    for (const auto& c : cases) {
        // Clears the quick and pack slots so that nothing from the case before, or from the
        // fixture, can be chosen.
        for (int slot = 15; slot <= 33; ++slot) {
            delete m_hero->m_items[slot];
            m_hero->m_items[slot] = nullptr;
        }
        for (const Carried& item : c.items)
            Put(m_hero, item.slot, item.name, item.usesLeft);
        EXPECT_EQ(m_hero->FindIdentifyItem(), c.best) << c.what;
    }
}

TEST_F(CScreenInventoryItemUseTest, AbilityChoicesOfWeaponsAndQuickItems)
{
    m_app->SelectEngine(m_inventory);
    Put(m_hero, 35, "BOW");
    Put(m_hero, 11, "ARROW", 20);
    Put(m_hero, 12, "ARROW", 5);
    // Two uses left of the second ability; none left on the other item's.
    m_hero->m_items[15] = new CItem(CResRef("TWICE"), 1, 2, 0, 0, 1);
    Put(m_hero, 16, "NOTE");
    Put(m_hero, 17, "TWICE");
    // The choice is between abilities: TWICE has two, and the note on the next button has one.
    EXPECT_EQ(m_inventory->HasAbilityChoice(5), 1) << "two uses to choose from";
    EXPECT_EQ(m_inventory->HasAbilityChoice(6), 0) << "a scroll offers no choice";
    EXPECT_EQ(m_inventory->HasAbilityChoice(30), 0) << "a pack button has no list";
    EXPECT_EQ(m_inventory->GetItemAbilityList(30), nullptr);

    // The launcher selects the ammunition slot given, not its own.
    m_inventory->SelectItemAbility(0, 12, 1);
    EXPECT_EQ(m_hero->m_nSelectedWeaponSlot, 12);
    // The quick item's record takes the chosen use; a negative one keeps it.
    Run("Vastrium_SelectItemAbility(1, 0, 5)");
    // The arguments are the ability, a slot that matters for ammunition, and the button. Button 5
    // is the first quick item, so record 0 takes ability 1 from slot 15.
    EXPECT_EQ(m_hero->m_quickItems[0].m_nAbility, 1);
    EXPECT_EQ(m_hero->m_quickItems[0].m_nSlot, 15);
    m_inventory->SelectItemAbility(-1, 0, 5);
    EXPECT_EQ(m_hero->m_quickItems[0].m_nAbility, 1);
    // Choosing for a quick item leaves the weapon selection made above untouched.
    EXPECT_EQ(m_hero->m_nSelectedWeaponSlot, 12);
    // A use with no count left empties the record.
    m_inventory->SelectItemAbility(1, 0, 7);
    // Button 7 is the third quick item, hence record 2.
    EXPECT_TRUE(m_hero->m_quickItems[2].IsEmpty());
}

TEST_F(CScreenInventoryItemUseTest, LootDescriptionsGoWhereTheMenusReadThem)
{
    CGameContainer* pile = Pile(296, 296);
    pile->SetItem(0, new CItem(CResRef("UNKNOWN"), 1, 0, 0, 0, 0));
    // The container function finds its pile through this id, while the ground function is given
    // the pile's id as its last argument.
    m_game->m_nContainerId = pile->m_id;
    // The descriptions are written into item tables that must already exist. The ground entry sits
    // at 2 although the item is at 0 in the pile, which shows that the two indexes are separate.
    Run("loot = { containerItems = { [0] = { item = {} } }, groundItems = { [2] = { item = {} } } }");
    Run("Vastrium_GetContainerItemDescription(0)");
    Run("Vastrium_GetGroundItemDescription(2, 0, " + std::to_string(pile->m_id) + ")");
    const std::string expected = SelfName(kUnknownText) + "\n\n";
    // Only the start is compared, so whatever follows the description and its blank line is left
    // open.
    EXPECT_EQ(LuaText("loot.containerItems[0].item.description").substr(0, expected.size()), expected);
    EXPECT_EQ(LuaText("loot.groundItems[2].item.description").substr(0, expected.size()), expected);
    // Nothing at the index, or no container: nothing written.
    Run("Vastrium_GetContainerItemDescription(1) Vastrium_GetGroundItemDescription(2, 0, -1)");
    // A missing table is the calling menu code's Lua error.
    lua_State* L = PellixGetLua();
    EXPECT_NE(luaL_dostring(L, "loot = nil Vastrium_GetContainerItemDescription(0)"), LUA_OK);
    // The failed call leaves its error message on the stack.
    lua_pop(L, 1);
}

} // namespace
