// Equipping: what an item shows on a creature's animation, the off-hand
// rules, the equipping effects added and removed, and the guard of nested
// calls.

#include "pellix/resman/ResOverrides.h"
#include "tarvon/anim/CGameAnimationTypeCharacter.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/rules/ItemFixture.h"
#include "tools/datakit/CevWriter.h"

namespace {

// The animation code is the text from the first letter up to a zero byte;
// `after` is the byte that follows the two letters.
datakit::ItemFileData Weapon(uint16_t type, const char* letters, uint32_t flags, uint8_t abilityType, char after = 0)
{
    datakit::ItemFileData item;
    item.minLevel = uint8_t(after);
    item.itemType = type;
    item.animation[0] = letters[0];
    item.animation[1] = letters[0] ? letters[1] : 0;
    item.flags = flags;
    item.lore = 5;
    datakit::ItemAbilityRecord ability;
    ability.type = abilityType;
    for (uint16_t i = 0; i < 6; ++i)
        ability.animation[i] = uint16_t(10 + i);
    item.abilities = {ability};
    return item;
}

class CItemEquipTest : public ItemAppTest {
protected:
    void SetUp() override
    {
        ItemAppTest::SetUp();
        Item("SWORD1", Weapon(20, "SS", 0x1000, 1, 'X'));
        Item("BOW1", Weapon(15, "BW", 0, 2));
        Item("HALB1", Weapon(30, "HB", CItem::kFlagTwoHanded, 1));
        Item("DAGGER1", Weapon(16, "DD", 0, 1));
        Item("SHIELD1", Weapon(12, "S1", 0, 1));
        Item("HELM1", Weapon(7, " H", 0, 1, '2'));
        Item("CHAIN1", Weapon(2, "3W", 0, 1));
        Item("PLATE1", Weapon(2, "4A", 0, 1));
        Item("CLUB1", Weapon(24, "CL", 0, 1));
        datakit::ItemFileData ring;
        ring.itemType = 10;
        ring.flags = 0x1;
        ring.lore = 5;
        ring.equipEffects = {Effect(0, 2, 1), Effect(12, 1, 2), Effect(350), Effect(44, 0x101, 3)};
        Item("RING1", ring);
        datakit::ItemFileData plainRing;
        plainRing.itemType = 10;
        Item("RING2", plainRing);
        // Rings that take themselves away as they go on: one destroys
        // itself, one puts the plain ring in its slot.
        datakit::ItemFileData cursed = plainRing;
        datakit::EffectRecord destroy = Effect(123, 1);
        destroy.resource = "CURSED1";
        cursed.equipEffects = {Effect(44, 1, 1), destroy, Effect(44, 1, 2)};
        Item("CURSED1", cursed);
        datakit::ItemFileData swap = plainRing;
        datakit::EffectRecord replace = Effect(143, 1, 7);
        replace.resource = "RING2";
        swap.equipEffects = {Effect(44, 1, 1), replace, Effect(44, 1, 2)};
        Item("SWAP1", swap);
        m_game = &Start();
        m_creature.m_pAnimation = CGameAnimationType::CreateAnimationType(0x6000, nullptr, 0);
        m_creature.m_id = 0x10002;
        // A creature has its abilities (none below 1, which would kill it).
        for (uint8_t* ability : {&m_creature.m_baseStats.m_str, &m_creature.m_baseStats.m_int,
                                 &m_creature.m_baseStats.m_wis, &m_creature.m_baseStats.m_dex,
                                 &m_creature.m_baseStats.m_con, &m_creature.m_baseStats.m_cha})
            *ability = 10;
        m_creature.m_baseStats.m_colors[0] = 42;
        m_creature.m_baseStats.m_colors[6] = 7;
    }
    CItem* Put(int slot, const char* name)
    {
        delete m_creature.m_items[slot];
        m_creature.m_items[slot] = new CItem(CResRef(name), 1, 1, 1, 0, 0);
        return m_creature.m_items[slot];
    }
    CGameAnimationTypeCharacter& Animation() { return *dynamic_cast<CGameAnimationTypeCharacter*>(m_creature.m_pAnimation); }

    CVasGame* m_game = nullptr;
    CGameSprite m_creature;
};

TEST_F(CItemEquipTest, AnimationSlotAndCode)
{
    const struct {
        const char* item;
        uint16_t animationId;
        int32_t part;
        const char* code;
    } cases[] = {
        // 'W' as second letter: the level letter only on the 0x200 kind.
        {"CHAIN1", 0x6200, 1, "3"}, {"CHAIN1", 0x6100, 1, "1"}, {"CHAIN1", 0x5000, 1, "1"},
        {"PLATE1", 0x6200, 1, "1"}, {"PLATE1", 0x6100, 1, "4"},
        // Letters trimmed and cut to two; some weapons show no letters.
        {"HELM1", 0, 2, "H2"},      {"SHIELD1", 0, 3, "S1"},     {"SWORD1", 0, 4, "SS"},
        {"CLUB1", 0, 4, ""},        {"RING1", 0, 0, ""},
    };
    for (const auto& c : cases) {
        CItem item(CResRef(c.item), 1, 1, 1, 0, 0);
        m_creature.m_animationId = c.animationId;
        CString code;
        EXPECT_EQ(item.GetAnimationSlot(code, &m_creature), c.part) << c.item;
        EXPECT_EQ(code, CString(c.code)) << c.item << " " << std::hex << c.animationId;
    }
}

TEST_F(CItemEquipTest, PartsShownAndTakenOff)
{
    m_creature.m_animationId = 0x6200;
    CItem* chain = Put(1, "CHAIN1");
    chain->Equip(&m_creature, 1, 0);
    EXPECT_EQ(Animation().m_armorCode, '3');
    EXPECT_EQ(Animation().m_charPalette.m_rangeRows[0], 42) << "the creature's colours";
    chain->Unequip(&m_creature, 1, 0, 0);
    EXPECT_EQ(Animation().m_armorCode, '1');

    CItem* helm = Put(6, "HELM1");
    helm->Equip(&m_creature, 6, 0);
    EXPECT_EQ(Animation().m_helmetCode, CString("H2"));
    EXPECT_TRUE(Animation().HasHelmet());
    helm->Unequip(&m_creature, 6, 0, 0);
    EXPECT_EQ(Animation().m_helmetCode, CString(""));
    EXPECT_FALSE(Animation().HasHelmet());
    EXPECT_EQ(CEquipColors::Blank().m_values[7], 0x7FFF);
    EXPECT_EQ(CEquipColors::Blank().m_values[0], 0);

    // Nothing in the off hand: the item's 0x1000 reaches the body, which
    // holds the weapon in both hands.
    CItem* sword = Put(35, "SWORD1");
    sword->Equip(&m_creature, 35, 0);
    EXPECT_EQ(Animation().m_weaponCode, CString("SS"));
    EXPECT_EQ(Animation().m_attackStyle, CGameAnimationTypeCharacter::kStyleTwoHanded);
    EXPECT_TRUE(Animation().HasWeapon());
    // The weapon layer wears the creature's colours, its last range too.
    EXPECT_EQ(Animation().m_weaponPalette.m_rangeRows[0], 42);
    EXPECT_EQ(Animation().m_weaponPalette.m_rangeRows[6], 7);
    // Taken off with the bare hands' words: one-handed, no weapon layer.
    sword->Unequip(&m_creature, 35, 0, 0);
    EXPECT_EQ(Animation().m_weaponCode, CString(""));
    EXPECT_EQ(Animation().m_attackStyle, CGameAnimationTypeCharacter::kStyleOneHanded);
    EXPECT_FALSE(Animation().HasWeapon());

    // An off-hand weapon goes to the shield layer under its "O" code.
    m_creature.m_nSelectedWeaponSlot = 35;
    CItem* dagger = Put(9, "DAGGER1");
    dagger->Equip(&m_creature, 9, 0);
    EXPECT_EQ(Animation().m_shieldCode, CString("DDO"));
    EXPECT_EQ(Animation().m_attackStyle, CGameAnimationTypeCharacter::kStyleOffHandOnly);
    EXPECT_TRUE(Animation().HasShield());
    dagger->Unequip(&m_creature, 9, 0, 0);
    EXPECT_EQ(Animation().m_shieldCode, CString(""));
    EXPECT_EQ(Animation().m_attackStyle, CGameAnimationTypeCharacter::kStyleOneHanded);
    EXPECT_FALSE(Animation().HasShield());
}

TEST_F(CItemEquipTest, OffHandRulesOfTheMainWeapon)
{
    const struct {
        const char* weapon;
        const char* offHand;
        uint8_t statsFlag;
        bool offHandShown; // the off hand's part is shown after the weapon
    } cases[] = {
        // A ranged weapon keeps a shield beside it, nothing else.
        {"BOW1", "SHIELD1", 1, true},
        {"BOW1", "DAGGER1", 1, false},
        // A two-handed weapon takes the off hand for good.
        {"HALB1", "SHIELD1", 0, false},
        // A one-handed weapon re-equips the off hand under the stats flag
        // and leaves it alone without (the fresh body never had it).
        {"SWORD1", "SHIELD1", 1, true},
        {"SWORD1", "SHIELD1", 0, false},
    };
    for (const auto& c : cases) {
        delete m_creature.m_pAnimation;
        m_creature.m_pAnimation = CGameAnimationType::CreateAnimationType(0x6000, nullptr, 0);
        m_creature.m_bUseCurrentStats = c.statsFlag;
        m_creature.m_nSelectedWeaponSlot = 35;
        Put(9, c.offHand);
        CItem* weapon = Put(35, c.weapon);
        weapon->Equip(&m_creature, 35, 0);
        EXPECT_EQ(Animation().HasShield(), c.offHandShown) << c.weapon << " " << c.offHand;
        EXPECT_EQ(Animation().m_shieldCode, CString(c.offHandShown ? "S1" : "")) << c.weapon << " " << c.offHand;
        // The main weapon is drawn last; its 0x1000 goes while the off hand
        // is held, so only the two-handed item holds it in both hands.
        CString code;
        weapon->GetAnimationSlot(code, &m_creature);
        EXPECT_EQ(Animation().m_weaponCode, code) << c.weapon;
        EXPECT_EQ(Animation().m_attackStyle == CGameAnimationTypeCharacter::kStyleTwoHanded,
                  CString(c.weapon) == "HALB1")
            << c.weapon;
    }
}

TEST_F(CItemEquipTest, OffHandRefusedBesideATwoHandedWeapon)
{
    m_creature.m_nSelectedWeaponSlot = 35;
    Put(35, "HALB1");
    CItem* shield = Put(9, "SHIELD1");
    shield->Equip(&m_creature, 9, 0);
    EXPECT_FALSE(Animation().HasShield());
    // A ranged weapon allows a shield, not another weapon.
    Put(35, "BOW1");
    shield->Equip(&m_creature, 9, 0);
    EXPECT_TRUE(Animation().HasShield());
    EXPECT_EQ(Animation().m_shieldCode, CString("S1"));
    CItem* dagger = Put(9, "DAGGER1");
    dagger->Equip(&m_creature, 9, 0);
    EXPECT_EQ(Animation().m_shieldCode, CString("S1"));
    EXPECT_TRUE(Animation().m_weaponCode.IsEmpty());
}

// An item file's letters and ability words dress a paper-doll body
// through the cells the data kit wrote: the main hand's weapon files, the
// off hand's "O" files on the shield layer.
TEST_F(CItemEquipTest, AnItemFileDressesThePaperDollThroughItsCells)
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    datakit::CevV1Frame frame;
    frame.width = frame.height = 4;
    frame.data.assign(16, char(5));
    cev.frames.push_back(frame);
    cev.cycles.assign(99, {0});
    for (const char* name : {"WQLSWG1", "WQLSWA1", "WQLSWA3", "WQLSWA5", "WQLSWOG1", "WQLSWOA7", "CHMB1A7"})
        Override(std::string(name) + ".cev", datakit::WriteCevV1(cev));
    Item("SWORD2", Weapon(20, "SW", 0, 1));
    dimmScanOverrides("*", "*");
    delete m_creature.m_pAnimation;
    m_creature.m_pAnimation = CGameAnimationType::CreateAnimationType(0x6100, nullptr, 0);
    m_creature.m_animationId = 0x6100;
    m_creature.m_nSelectedWeaponSlot = 35;

    Put(35, "SWORD2")->Equip(&m_creature, 35, 0);
    ASSERT_TRUE(Animation().HasWeapon());
    EXPECT_STREQ(Animation().m_weaponCellG1.GetResRef(), "WQLSWG1");
    EXPECT_STREQ(Animation().m_weaponCellAttack1.GetResRef(), "WQLSWA1");
    EXPECT_STREQ(Animation().m_weaponCellAttack2.GetResRef(), "WQLSWA3");
    EXPECT_STREQ(Animation().m_weaponCellAttack3.GetResRef(), "WQLSWA5");
    EXPECT_EQ(Animation().GetLayerResRef(0x10), CString("WPLSW"));

    Put(9, "SWORD2")->Equip(&m_creature, 9, 0);
    ASSERT_TRUE(Animation().HasShield());
    EXPECT_STREQ(Animation().m_shieldCellG1.GetResRef(), "WQLSWOG1");
    EXPECT_STREQ(Animation().m_shieldCellAttack1.GetResRef(), "WQLSWOA7");
    EXPECT_EQ(Animation().m_attackStyle, CGameAnimationTypeCharacter::kStyleTwoWeapons);
}

// The clock runs, as for a weapon switched on the world screen or any equip
// in a session: the effects wait for the creature's next pass. An equip
// from the inventory screen of a single-player game runs with the clock
// stopped (below).
TEST_F(CItemEquipTest, EquippingEffectsGoOnAndComeOff)
{
    m_game->m_worldTime.StartTime();
    CItem* ring = Put(7, "RING1");
    ring->Equip(&m_creature, 7, 0);
    ASSERT_EQ(m_creature.m_equipedEffectList.GetCount(), 1);
    ASSERT_EQ(m_creature.m_timedEffectList.GetCount(), 2);
    auto* worn = static_cast<CGameEffect*>(m_creature.m_equipedEffectList.GetHead());
    EXPECT_EQ(worn->m_effectId, 0);
    EXPECT_EQ(worn->m_sourceId, 0x10002);
    EXPECT_EQ(worn->m_originatorId, 0x10002);
    EXPECT_EQ(worn->m_flags, 0x80000002u);
    EXPECT_EQ(worn->m_casterLevel, 10);
    EXPECT_EQ(worn->m_slotNum, 7);
    EXPECT_EQ(worn->m_sourceRes, "RING1");
    EXPECT_EQ(worn->m_sourceType, 2);
    auto* dispellable = static_cast<CGameEffect*>(m_creature.m_timedEffectList.GetTail());
    EXPECT_EQ(dispellable->m_effectId, 44);
    EXPECT_EQ(dispellable->m_flags, 0x80000003u);
    EXPECT_EQ(m_creature.m_bEquipInProgress, 0);

    // Only the while-equipped effects come off; the statistics are computed
    // at once only with the refresh flag while the clock stands.
    m_game->m_worldTime.m_active = 1;
    ring->Unequip(&m_creature, 7, 1, 0);
    EXPECT_EQ(m_creature.m_equipedEffectList.GetCount(), 0);
    EXPECT_EQ(m_creature.m_timedEffectList.GetCount(), 2);
    EXPECT_EQ(m_creature.m_bStatsChanged, 1);
    EXPECT_EQ(m_creature.m_nStatsRefreshes, 0);
    ring->Equip(&m_creature, 7, 0);
    m_game->m_worldTime.m_active = 0;
    ring->Unequip(&m_creature, 7, 1, 0);
    EXPECT_EQ(m_creature.m_nStatsRefreshes, 1);
    EXPECT_EQ(m_creature.m_bStatsChanged, 0);
    ring->Equip(&m_creature, 7, 0);
    ring->Unequip(&m_creature, 7, 0, 1);
    EXPECT_EQ(m_creature.m_equipedEffectList.GetCount(), 1) << "effects kept";
    ring->Equip(&m_creature, 7, 1);
    EXPECT_EQ(m_creature.m_equipedEffectList.GetCount(), 1) << "effects skipped";

    // An item without equipping effects leaves the statistics alone.
    m_creature.m_bStatsChanged = 0;
    CItem* plain = Put(8, "RING2");
    plain->Equip(&m_creature, 8, 0);
    plain->Unequip(&m_creature, 8, 1, 0);
    EXPECT_EQ(m_creature.m_bStatsChanged, 0);
}

// The inventory screen of a single-player game stops the clock, so each
// equipping effect runs the creature's statistics pass from inside the
// equip, while the item is still being equipped. An effect that destroys
// or replaces that same item leaves it waiting for deletion: the rest of
// the equip still reads it (the sanitizer build catches a use after free).
TEST_F(CItemEquipTest, AnEquipEffectTakingTheItemAwayWhileTheClockStands)
{
    m_game->m_worldTime.StopTime();
    ASSERT_EQ(m_game->m_worldTime.m_active, 0);
    const struct {
        const char* item;
        const char* left; // what the slot holds afterwards
    } rows[] = {{"CURSED1", nullptr}, {"SWAP1", "RING2"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        const int16_t strength = m_creature.m_baseStats.m_str;
        CItem* ring = Put(7, row.item);
        ring->Equip(&m_creature, 7, 0);
        CItem* left = m_creature.m_items[7];
        if (row.left == nullptr) {
            EXPECT_EQ(left, nullptr);
        } else {
            ASSERT_NE(left, nullptr);
            EXPECT_EQ(left->GetResRef(), CResRef(row.left));
        }
        EXPECT_NE(m_game->m_lstItemsToDelete.Find(ring), nullptr);
        EXPECT_EQ(m_creature.m_bEquipInProgress, 0);
        // Every equipping effect of the ring was taken, the ones after the
        // destroying one too.
        EXPECT_EQ(m_creature.m_derivedStats.m_strength, strength + 3);
        m_game->DeleteQueuedItems();
        for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot)
            EXPECT_NE(m_creature.m_items[slot], ring) << slot;
    }
}

TEST_F(CItemEquipTest, NestedCallsLeaveTheGuardToTheOutermost)
{
    CItem* ring = Put(7, "RING1");
    m_creature.m_bEquipInProgress = 1;
    m_creature.m_bEquipmentChanged = 1;
    ring->Equip(&m_creature, 7, 0);
    EXPECT_EQ(m_creature.m_bEquipInProgress, 1);
    EXPECT_EQ(m_creature.m_bEquipmentChanged, 1);
    m_creature.m_bEquipInProgress = 0;
    ring->Equip(&m_creature, 7, 1);
    EXPECT_EQ(m_creature.m_bEquipInProgress, 0);
    EXPECT_EQ(m_creature.m_bEquipmentChanged, 0);
    // An item without a name does nothing at all.
    CItem empty;
    m_creature.m_bEquipmentChanged = 1;
    empty.Equip(&m_creature, 7, 0);
    EXPECT_EQ(m_creature.m_bEquipmentChanged, 1);
}

} // namespace
