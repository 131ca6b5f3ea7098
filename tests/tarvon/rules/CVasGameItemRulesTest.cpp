// Who may use an item and which slot takes it: the class, alignment and
// race bits, the dual-class rule, minimums, usability effects, the slot
// table of the plain check, exclusion and the item-use table.

#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/rules/ItemMoveFixture.h"

#include <memory>

namespace {

// The reference value that means no reason was given. The checks are compared with it after a
// pass.
constexpr uint32_t kNone = 0xFFFFFFFF;

// Adds items that fail one requirement each, so a refusal can be traced to a single rule. Most
// tests ask the checks directly and move nothing; the exclusion and item-use tests also go through
// the real moves.
class CVasGameItemRulesTest : public ItemMoveTest {
protected:
    void WriteMore() override
    {
        datakit::ItemFileData strong = Kind(20);
        strong.minSTRExtra = 50;
        Item("STRONG", strong);
        datakit::ItemFileData chaos = Kind(20);
        chaos.usability = 0x01; // not for the chaotic
        Item("LAWFUL", chaos);
        datakit::ItemFileData noHumans = Kind(20);
        noHumans.usability = 0x8000000;
        Item("NOHUMAN", noHumans);
        datakit::ItemFileData kitBarred = Kind(20);
        // The kit mask is stored with its highest byte first, so byte 3 holds the lowest bits and
        // meets a creature whose m_baseKit is 0x1.
        kitBarred.kitUsability[3] = 0x01; // kit bit 0x1
        Item("KITBAR", kitBarred);
        datakit::ItemFileData noFighter = Kind(20);
        noFighter.usability = 0x800;
        Item("NOFIGHT", noFighter);
        // Usable only by class 3 (an opcode-319 effect of power 1).
        datakit::ItemFileData clerics = Kind(20);
        datakit::EffectRecord only = Effect(319, 2, 3);
        only.param2 = 5;
        only.power = 1;
        clerics.equipEffects = {only};
        Item("CLERIC", clerics);
        datakit::ItemFileData scroll = Kind(11, kMovable, {1, 1});
        // The spell is named by an effect of the second ability, not the first. SPWI101 is written
        // below as a level 1 spell, so the tint test has something to learn.
        scroll.abilities[1].effects = {Effect(147, 1)};
        scroll.abilities[1].effects[0].resource = "SPWI101";
        Item("SCROLL", scroll);
        datakit::SpellFileData spell;
        spell.spellType = 1;
        spell.level = 1;
        Spell("SPWI101", spell);
        // Here bit 0x100 is in the flags of the item itself, where the plain check looks for it.
        // The quick slot test of the moves sets it in ability 0 instead.
        Item("HIDDEN", Kind(9, kMovable | 0x100));
        // The table has a row for intelligence 0 and no other, which is why the tint test sets the
        // mage's intelligence to 0.
        Table("INTMOD", datakit::TwoDAWriter("0").Columns({"A", "LEVEL", "COUNT"}).Row("0", {"0", "9", "20"}));
    }
    uint32_t m_ref = 0;
};

TEST_F(CVasGameItemRulesTest, ClassTableBarsFallenPaladinsAndRangers)
{
    // Bit 0x800 is the fighters' bit. It bars class 6 once flag 0x200 is set, and classes 12 and
    // 18 once 0x400 is set; the flag of the other class has no effect, as the row of 12 with 0x200
    // shows. Class 6 is barred by its own bit 0x100000 without a flag. An unknown class such as 99
    // is not restricted, even with every bit set.
    const struct {
        uint8_t cls;
        uint32_t bits;
        uint32_t flags;
        int32_t restricted;
    } cases[] = {
        {6, 0x800, 0x200, 1},   {6, 0x800, 0, 0},      {6, 0x100000, 0, 1}, {12, 0x800, 0x400, 1},
        {12, 0x800, 0x200, 0},  {18, 0x800, 0x400, 1}, {2, 0x800, 0, 1},    {19, 0x40000, 0, 1},
        {21, 0x40000000, 0, 1}, {20, 0x20000000, 0, 1}, {14, 0x100, 0, 1},  {99, 0xFFFFFFFF, 0xFFFF, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVasGame::IsClassRestricted(c.cls, c.bits, c.flags), c.restricted)
            << int(c.cls) << " " << std::hex << c.bits;
}

TEST_F(CVasGameItemRulesTest, DualClassCurrentClassBarsOnlyWhileFormerInactive)
{
    CItem fighterBarred(CResRef("NOFIGHT"));
    uint32_t ref = kNone;
    // A mage (1) turned fighter (2), CLASS byte 7: the item bars fighters
    // (0x800), which counts only while the former class is not active again.
    EXPECT_EQ(CVasGame::CheckClassUsability(&fighterBarred, 7, 2, 1, 1, ref, 0), 1);
    EXPECT_EQ(ref, kNone);
    EXPECT_EQ(CVasGame::CheckClassUsability(&fighterBarred, 7, 2, 1, 0, ref, 0), 0);
    EXPECT_EQ(ref, 0xF00029u);
    // Not dual-classed: the class value alone.
    ref = kNone;
    // Current and former class are equal here, which marks a creature that is not dual-classed.
    // Class 2 is barred by 0x800 and class 3 is not, although the former-class argument is 0 in
    // both calls.
    EXPECT_EQ(CVasGame::CheckClassUsability(&fighterBarred, 2, 2, 2, 0, ref, 0), 0);
    EXPECT_EQ(CVasGame::CheckClassUsability(&fighterBarred, 3, 3, 3, 0, ref, 0), 1);
}

TEST_F(CVasGameItemRulesTest, UsabilityTestChecksEveryRequirement)
{
    // No item counts as usable. The reference is written even then: it goes from 0 to kNone.
    EXPECT_EQ(m_game->IsItemUsableBy(m_hero, nullptr, m_ref), 1);
    EXPECT_EQ(m_ref, kNone);
    const struct {
        const char* item;
        // Changes one property of a new creature; an empty setup tests it as loaded, a human of
        // class 2. For alignment the high digit counts: 0x32 is chaotic and barred by LAWFUL, 0x12
        // is lawful and passes.
        void (*setup)(CGameSprite&);
        int32_t usable;
    } cases[] = {
        {"SWORD", [](CGameSprite&) {}, 1},
        {"LAWFUL", [](CGameSprite& c) { c.m_aiObjectType.m_alignment = 0x32; }, 0},
        {"LAWFUL", [](CGameSprite& c) { c.m_aiObjectType.m_alignment = 0x12; }, 1},
        {"NOHUMAN", [](CGameSprite&) {}, 0},
        {"NOHUMAN", [](CGameSprite& c) { c.m_aiObjectType.m_race = 2; }, 1},
        {"KITBAR", [](CGameSprite& c) { c.m_baseKit = 0x1; }, 0},
        {"KITBAR", [](CGameSprite&) {}, 1},
        {"NOFIGHT", [](CGameSprite&) {}, 0},
        {"NOFIGHT", [](CGameSprite& c) { c.m_aiObjectType.m_class = 3; }, 1},
        // Strength 19 does not stand in for exceptional strength.
        {"STRONG", [](CGameSprite& c) { c.GetActiveStats().m_strength = 19; }, 0},
        {"STRONG", [](CGameSprite& c) { c.GetActiveStats().m_strengthExtra = 50; }, 1},
        {"CLERIC", [](CGameSprite&) {}, 0},
        {"CLERIC", [](CGameSprite& c) { c.m_aiObjectType.m_class = 3; }, 1},
        // The use-any-item value passes whatever failed.
        {"NOHUMAN", [](CGameSprite& c) { c.GetActiveStats().m_useAnyItem = 1; }, 1},
    };
    for (const auto& c : cases) {
        CGameSprite* creature = AddMember("X");
        c.setup(*creature);
        CItem item(CResRef(c.item), 1, 0, 0, 0, 1);
        EXPECT_EQ(m_game->IsItemUsableBy(creature, &item, m_ref), c.usable) << c.item;
        if (!c.usable) {
            // Alignment, race, kit, class, strength and the class effect share this one text, so
            // the reference does not tell which requirement failed.
            EXPECT_EQ(m_ref, 0xF00029u) << c.item;
        }
        m_game->m_nCharacters = 1;
    }
}

TEST_F(CVasGameItemRulesTest, CharacterUseAddsRestrictedTypesAndNamesNoOneOutsideTheParty)
{
    CItem sword(CResRef("SWORD"));
    EXPECT_EQ(m_game->CanCharacterUseItem(0, &sword, m_ref), 1);
    auto* typeRestriction = new CImmunitiesItemTypeEquip;
    // SWORD is of type 20, so a sword that has just passed is now refused. The text comes from the
    // restriction record, 4321, and not from the common usability text.
    typeRestriction->m_itemType = 20;
    typeRestriction->m_strref = 4321;
    m_hero->GetActiveStats().m_itemTypeEquipRestrictions.AddTail(typeRestriction);
    EXPECT_EQ(m_game->CanCharacterUseItem(0, &sword, m_ref), 0);
    EXPECT_EQ(m_ref, 4321u);
    // A slot from Lua or a peer may be below 0 as well as past the party.
    for (int32_t slot : {-1, -6, 1, 6}) {
        EXPECT_EQ(m_game->CanCharacterUseItem(slot, &sword, m_ref), 0) << slot;
        EXPECT_EQ(m_ref, 0xF00047u) << slot;
    }
}

TEST_F(CVasGameItemRulesTest, TintNamesUnidentifiedUnusableAndLearnable)
{
    CItem unknown(CResRef("SWORD"), 1, 0, 0, 0, 0);
    CItem barred(CResRef("NOFIGHT"), 1, 0, 0, 0, 1);
    CItem plain(CResRef("SWORD"), 1, 0, 0, 0, 1);
    CItem scroll(CResRef("SCROLL"), 1, 1, 0, 0, 1);
    EXPECT_EQ(m_game->GetItemUsabilityTint(nullptr), CResRef());
    // Unidentified is the reason for this tint: the same SWORD with flag 1 gets none two lines
    // below.
    EXPECT_EQ(m_game->GetItemUsabilityTint(&unknown), CResRef("STORTIN2"));
    EXPECT_EQ(m_game->GetItemUsabilityTint(&barred), CResRef("STORTINT"));
    EXPECT_EQ(m_game->GetItemUsabilityTint(&plain), CResRef());
    // A mage who can learn the scroll's spell, with the option on.
    m_hero->m_aiObjectType.m_class = 1;
    m_hero->GetActiveStats().m_intelligence = 0;
    // The option is still off, so a scroll that the mage could learn gets no tint. Turning it on
    // is the one change before the next check.
    EXPECT_EQ(m_game->GetItemUsabilityTint(&scroll), CResRef());
    m_game->m_options.m_bShowLearnableSpells = 1;
    EXPECT_EQ(m_game->GetItemUsabilityTint(&scroll), CResRef("STORTIN3"));
    // Scroll and option stay as they were, so losing the tint shows that it also depends on the
    // class.
    m_hero->m_aiObjectType.m_class = 2;
    EXPECT_EQ(m_game->GetItemUsabilityTint(&scroll), CResRef());
}

TEST_F(CVasGameItemRulesTest, PlainSlotCheckFollowsTheSlotTable)
{
    // Pairs are checked from both sides and the text depends on which item comes second: a dagger
    // beside a bow gives 0xF00044, a bow beside a dagger 0xF00043. A shield goes with a bow either
    // way. Slot 34 takes even a helmet, and backpack slot 20 takes a halberd.
    const struct {
        int32_t slot;
        const char* item;
        const char* beside;
        int32_t besideSlot;
        int32_t result;
        uint32_t ref;
    } cases[] = {
        {6, "HELM", nullptr, 0, 1, kNone},
        {6, "SWORD", nullptr, 0, 0, 0xF0004B},
        {1, "ARMOR", nullptr, 0, 1, kNone},
        {8, "RING", nullptr, 0, 1, kNone},
        {9, "SHIELD", nullptr, 0, 1, kNone},
        {9, "HALB", nullptr, 0, 0, 0xF00013},
        {9, "DART", nullptr, 0, 0, 0xF00042},
        {9, "BOW", nullptr, 0, 0, 0xF0004B},
        {9, "DAGGER", "HALB", 35, 0, 0xF0004A},
        {9, "DAGGER", "BOW", 36, 0, 0xF00044},
        {9, "DAGGER", "DART", 36, 0, 0xF00045},
        {9, "SHIELD", "BOW", 36, 1, kNone},
        {10, "SWORD", nullptr, 0, 0, 0xF0004B},
        {12, "ARROW", nullptr, 0, 1, kNone},
        {12, "SWORD", nullptr, 0, 0, 0xF0004B},
        {16, "POTION", nullptr, 0, 1, kNone},
        {16, "MISC86", nullptr, 0, 0, 0xF0004B},
        {16, "NOABIL", nullptr, 0, 0, 0xF00040},
        {20, "HALB", nullptr, 0, 1, kNone},
        {34, "HELM", nullptr, 0, 1, kNone},
        {35, "SWORD", nullptr, 0, 1, kNone},
        {35, "HELM", nullptr, 0, 0, 0xF0004B},
        {35, "BOW2", "BOW", 37, 0, 0xF00031},
        {35, "BOW", "DAGGER", 9, 0, 0xF00043},
        {35, "DART", "DAGGER", 9, 0, 0xF00046},
        {35, "BOW", "SHIELD", 9, 1, kNone},
    };
    for (const auto& c : cases) {
        for (CItem*& slot : m_hero->m_items) {
            delete slot;
            slot = nullptr;
        }
        if (c.beside)
            Put(m_hero, c.besideSlot, c.beside);
        CItem item(CResRef(c.item), 1, 0, 0, 0, 1);
        // The hand points at a local item, which works because this check just answers and takes
        // nothing. A real move would need an item made with new.
        CItem* hand = &item;
        EXPECT_EQ(m_game->CheckItemSlot(m_hero, c.slot, &hand, m_ref), c.result) << c.item << " in " << c.slot;
        // Also compared after a pass: the row before may have left a refusal here, so the check
        // has to write kNone itself.
        EXPECT_EQ(m_ref, c.ref) << c.item << " in " << c.slot;
    }
    CItem* empty = nullptr;
    EXPECT_EQ(m_game->CheckItemSlot(m_hero, 10, &empty, m_ref), 0) << "the fist slot even for an empty hand";
    EXPECT_EQ(m_ref, 0xF0004Bu);
    // The portrait form has to find the member first. With -1 there is none, so the answer is
    // about the member and slot 6 is not the reason.
    EXPECT_EQ(m_game->CheckPortraitItemSlot(-1, 6, &empty, m_ref), 0);
    EXPECT_EQ(m_ref, 0xF00047u);
}

TEST_F(CVasGameItemRulesTest, QuickItemIdentificationAndRestrictionsOfThePlainCheck)
{
    CItem unknown(CResRef("HIDDEN"), 1, 0, 0, 0, 0);
    CItem known(CResRef("HIDDEN"), 1, 0, 0, 0, 1);
    CItem* hand = &unknown;
    EXPECT_EQ(m_game->CheckItemSlot(m_hero, 15, &hand, m_ref), 0);
    EXPECT_EQ(m_ref, 0xF0003Cu);
    hand = &known;
    EXPECT_EQ(m_game->CheckItemSlot(m_hero, 15, &hand, m_ref), 1);
    // Bars a single item by its resource name, where the earlier restriction bars a whole type.
    // The known item passed a moment ago, so text 777 can only come from this record.
    auto* restriction = new CImmunitiesItemEquip;
    restriction->m_resRef = CResRef("HIDDEN");
    restriction->m_strref = 777;
    m_hero->GetActiveStats().m_itemEquipRestrictions.AddTail(restriction);
    EXPECT_EQ(m_game->CheckItemSlot(m_hero, 15, &hand, m_ref), 0);
    EXPECT_EQ(m_ref, 777u);
}

TEST_F(CVasGameItemRulesTest, ExclusionSkipsTheTargetSlot)
{
    Put(m_hero, 8, "RINGY");
    CItem ring(CResRef("RINGX"));
    // Here 1 means that the item clashes, the reverse of the usability and slot checks. RINGY in
    // slot 8 blocks RINGX from slot 7. Put into slot 8 itself, RINGX would replace RINGY, so that
    // slot is not counted.
    EXPECT_EQ(m_game->CheckItemExclusion(m_hero, 7, &ring, m_ref), 1);
    EXPECT_EQ(m_ref, 0xF003CFu);
    m_ref = kNone;
    EXPECT_EQ(m_game->CheckItemExclusion(m_hero, 8, &ring, m_ref), 0);
    EXPECT_EQ(m_ref, kNone);
    CItem plain(CResRef("RING"));
    EXPECT_EQ(m_game->CheckItemExclusion(m_hero, 7, &plain, m_ref), 0);
    // Through the move: the ring stays in the hand.
    CItem* hand = new CItem(CResRef("RINGX"), 1, 0, 0, 0, 1);
    CItem* offered = hand;
    EXPECT_EQ(m_game->SwapItemWithCharacterSlot(0, 7, &hand, m_ref, 0xFFFF, 0), 0);
    EXPECT_EQ(m_ref, 0xF003CFu);
    EXPECT_EQ(hand, offered);
    delete hand;
}

TEST_F(CVasGameItemRulesTest, ItemUseTableBindsItemsToOneCreature)
{
    // FLAG of each row, who moves it, and whether the move is refused.
    const struct {
        int flag;
        bool user;
        bool leaving;
        int32_t slot;
        bool refused;
    } cases[] = {
        {1, true, true, 20, true},   {1, false, true, 20, false}, {3, false, true, 20, true},
        {4, false, true, 6, true},   {4, false, true, 20, false}, {2, false, false, 6, true},
        {2, true, false, 6, false},  {2, false, false, 20, false}, {6, true, false, 6, true},
        {6, false, false, 6, false}, {5, false, false, 20, true}, {5, true, false, 20, false},
        {7, true, false, 20, true},  {7, false, false, 20, false},
    };
    for (const auto& c : cases) {
        const std::string bound = "BOUND" + std::to_string(c.flag);
        CGameSprite* mover = AddMember(c.user ? "HERO" : "OTHER");
        const int portrait = m_game->m_nCharacters - 1;
        CItem* hand = nullptr;
        if (c.leaving)
            Put(mover, c.slot, bound.c_str());
        else
            hand = new CItem(CResRef(bound.c_str()), 1, 0, 0, 0, 1);
        // Slots from 18 up belong to the backpack and have their own move function. In this table
        // that means slot 20; slot 6 goes through the character slot move.
        const int32_t moved = c.slot >= 18 ? m_game->SwapItemWithBackpackSlot(portrait, &hand, c.slot, m_ref, 0xFFFF, 0, 0, 0)
                                           : m_game->SwapItemWithCharacterSlot(portrait, c.slot, &hand, m_ref, 0xFFFF, 0);
        EXPECT_EQ(moved, c.refused ? 0 : 1) << "flag " << c.flag << " slot " << c.slot;
        if (c.refused) {
            EXPECT_EQ(m_ref, 5000u) << "flag " << c.flag;
        }
        // The hand holds the item after a refused entry or a completed removal, and is null in the
        // other cases, where delete does nothing.
        delete hand;
        m_game->m_nCharacters = 1;
    }
}

} // namespace
