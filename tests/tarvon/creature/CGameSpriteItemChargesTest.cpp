// Spent charges and dropped items of a creature standing in an area: items
// from the data kit's item writer, the sound heard through the mixer on the
// OpenAL stand-in, triggers, container hand-overs and equipment read from
// the router's local queue.

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/creature/CombatFixture.h"
#include "tools/datakit/RiffWriter.h"

namespace item_charges_test {

// Fills creature slots with small made-up items, spends or drops them, and checks what stays in
// the slot, which weapon ends up selected and which messages were queued. The fixture writes the
// item files, then builds a mixer, a creature and an area that the tests share, with the listener
// at the creature's position. Effects are read from the message queue before it is delivered, so
// each check needs a queue free of earlier messages, which is why Drain runs at the end of set-up
// and between cases. Sound is checked by comparing play counts before and after a call.
constexpr uint16_t kTypeArrow = 5;
constexpr uint16_t kTypeBow = 15;
constexpr uint16_t kTypeSword = 20;
constexpr uint16_t kTypeDart = 24;
constexpr uint16_t kTypeWand = 35;

// Starts from a melee ability and overrides only the four fields that matter to charges, so the
// damage values are whatever Melee gives. Launcher kind stays 0 unless the item is ammunition.
datakit::ItemAbilityRecord Charged(uint8_t type, uint16_t charges, uint16_t depletion, uint8_t launcherKind = 0)
{
    datakit::ItemAbilityRecord ability = CombatTest::Melee(1, 6, 0, 1);
    ability.type = type;
    ability.charges = charges;
    ability.depletion = depletion;
    ability.launcherKind = launcherKind;
    return ability;
}

class CGameSpriteItemChargesTest : public CombatTest {
protected:
    void MoreFiles() override
    {
        datakit::ItemFileData arrows = Weapon(kTypeArrow, {Charged(2, 1, 1, 1)});
        arrows.maxStack = 40;
        Item("ARROWS", arrows);
        Item("ARROWS2", arrows);
        // Set after ARROWS and ARROWS2 are written, so KEEPARR differs from them only by this
        // flag. Moving the line up would make every quiver kept ammunition and spoil the choice
        // tests.
        arrows.flags |= 0x40;
        Item("KEEPARR", arrows);
        Item("POTION", Weapon(9, {Charged(3, 1, 1)}));
        Item("WAND0", Weapon(kTypeWand, {Charged(3, 5, 0)}));
        Item("WAND3", Weapon(kTypeWand, {Charged(3, 5, 3)}));
        datakit::ItemFileData wand = Weapon(kTypeWand, {Charged(3, 5, 2)});
        // WAND2 and WAND2N share type, charges and depletion 2; only the replacement differs,
        // which separates turning into WANDX from vanishing.
        wand.replacement = "WANDX";
        Item("WAND2", wand);
        Item("WANDX", Weapon(kTypeWand, {}));
        Item("WAND2N", Weapon(kTypeWand, {Charged(3, 5, 2)}));
        Item("DARTS", Weapon(kTypeDart, {Charged(2, 1, 1)}));
        Item("SWORD", Weapon(kTypeSword, {Melee(1, 8, 0)}));
        // The fist every creature holds, which selecting "no weapon" takes.
        Item("FIST", Weapon(28, {Melee(1, 2, 0)}));
        datakit::ItemAbilityRecord fires;
        fires.type = 4;
        fires.location = 1;
        Item("BOW", Weapon(kTypeBow, {fires}));
        Item("SCROLL", Weapon(11, {}));
        datakit::ItemFileData kept = Weapon(kTypeSword, {Melee(1, 8, 0)});
        // Same weapon as SWORD with all flags cleared. The drop test relies on this being what
        // makes the item refuse to be dropped.
        kept.flags = 0;
        Item("KEPT", kept);
        // The tests count plays and never look at the samples, so the content is arbitrary.
        const std::string pcm(2205, '\x11');
        Override("EFF_M02.wav",
                 datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
    }
    void SetUp() override
    {
        CombatTest::SetUp();
        m_mixer = new CSoundMixer;
        // The mixer is registered and initialised before the creature and area exist, so anything
        // they play already has somewhere to go.
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
        datakit::CreatureFile file = StandInFile();
        file.klass = 2;
        file.ea = 2;
        m_holder = Fighter(file);
        m_area = &Area({"..........", "..........", "..........", "..........", ".........."});
        Place(*m_holder, *m_area, CPoint(40, 30));
        m_mixer->SetActiveArea(m_area);
        // Same point as the creature, with its area active, so a missing sound can't be put down
        // to distance or to another area.
        m_mixer->SetListenPosition(40, 30, 0);
        Drain();
    }
    void TearDown() override
    {
        Drain();
        CombatTest::TearDown();
        // Unregistered before it is deleted, so the global pointer never refers to a freed mixer.
        // The base tear-down comes first, while the mixer can still be used.
        SoundSetMixer(nullptr);
        delete m_mixer;
    }
    // A running total over all sources, so a test has to take the value before the call and
    // compare.
    int Plays() const
    {
        int plays = 0;
        for (const auto& [id, source] : m_al.sources)
            plays += source.plays;
        return plays;
    }
    // The names trigger 0x0009 carried, in order.
    std::vector<std::string> UsedUp()
    {
        std::vector<std::string> names;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>()) {
            // Any other trigger in the queue fails the test here, so a caller must have drained
            // earlier ones first.
            EXPECT_EQ(message->m_trigger.m_triggerId, 0x0009);
            EXPECT_EQ(message->m_targetId, m_holder->m_id);
            names.emplace_back(message->m_trigger.m_name1.GetString());
        }
        return names;
    }
    // Gives null both for an id that yields no object and for an object that is not a container,
    // so callers assert before using it.
    CGameContainer* Container(int32_t id)
    {
        CGameObject* object = nullptr;
        Game().m_objectRegistry.GetShared(uint32_t(id), &object);
        return dynamic_cast<CGameContainer*>(object);
    }
    // An empty slot reads as "", which is how the tables write "the item is gone". The slot is not
    // range-checked. The name is copied, so it outlives the item.
    std::string NameIn(int slot)
    {
        CItem* item = m_holder->m_items[slot];
        return item != nullptr ? item->GetResRef().GetResRefStr().GetString() : "";
    }

    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
    CGameSprite* m_holder = nullptr;
    CGameArea* m_area = nullptr;
};

TEST_F(CGameSpriteItemChargesTest, SpentChargeSettlesByDepletion)
{
    struct Case {
        const char* what;
        const char* item;
        uint16_t usage;
        bool result;
        std::string left;
        // The name carried is the one left after settling: WAND2 turns into WANDX and posts WANDX,
        // while WAND2N has nothing to turn into and posts its own name.
        std::vector<std::string> trigger;
        bool sound;
    } cases[] = {
        {"a stack's last piece vanishes quietly", "ARROWS", 0, true, "", {"ARROWS"}, false},
        {"a single-use item is heard to go", "POTION", 0, true, "", {"POTION"}, true},
        {"depletion 0 stays", "WAND0", 0, true, "WAND0", {"WAND0"}, false},
        {"depletion 3 stays", "WAND3", 0, true, "WAND3", {"WAND3"}, false},
        {"depletion 2 becomes its replacement", "WAND2", 0, true, "WANDX", {"WANDX"}, false},
        {"depletion 2 without a replacement vanishes", "WAND2N", 0, true, "", {"WAND2N"}, false},
        {"charges left settle nothing", "WAND0", 2, false, "WAND0", {}, false},
        {"a count below 0 counts as 0", "ARROWS", 0xFFFF, true, "", {"ARROWS"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left an item here, such as WANDX. If it vanished the pointer
        // is null and the delete does nothing.
        delete m_holder->m_items[18];
        // The count goes in as an unsigned 16-bit value; 0xFFFF read as signed is -1, which is the
        // "below 0" case.
        m_holder->m_items[18] = new CItem(CResRef(c.item), c.usage, 0, 0, 0, 0);
        // A stack is made with at least one piece.
        if (c.usage == 0)
            m_holder->m_items[18]->SetUsageCount(0, 0);
        const int before = Plays();
        EXPECT_EQ(m_holder->UseItemCharges(18, 0), c.result);
        EXPECT_EQ(NameIn(18), c.left);
        EXPECT_EQ(UsedUp(), c.trigger);
        EXPECT_EQ(Plays() > before, c.sound);
        Drain();
    }
}

TEST_F(CGameSpriteItemChargesTest, BadOrEmptySlotPostsAnEmptyName)
{
    // -1 and 39 lie outside the creature's slots and 20 is a real but empty one. All three count
    // as used up and post exactly one trigger.
    for (int32_t slot : {-1, 39, 20}) {
        SCOPED_TRACE(slot);
        EXPECT_TRUE(m_holder->UseItemCharges(slot, 0));
        EXPECT_EQ(UsedUp(), std::vector<std::string>{""});
        Drain();
    }
    // An ability the item lacks names the item.
    Equip(*m_holder, 20, "WAND0");
    // WAND0 has only ability 0, so index 2 is missing. The call still returns true, but the item
    // stays.
    EXPECT_TRUE(m_holder->UseItemCharges(20, 2));
    EXPECT_EQ(UsedUp(), std::vector<std::string>{"WAND0"});
    EXPECT_EQ(NameIn(20), "WAND0");
}

TEST_F(CGameSpriteItemChargesTest, ItemWithoutAbilitiesIsUsedOnce)
{
    Equip(*m_holder, 15, "SCROLL");
    const int before = Plays();
    // SCROLL has no ability 0 either, yet unlike a wand with a missing ability it is removed with
    // a sound, and no trigger is posted.
    EXPECT_TRUE(m_holder->UseItemCharges(15, 0));
    EXPECT_EQ(NameIn(15), "");
    EXPECT_TRUE(UsedUp().empty());
    EXPECT_GT(Plays(), before);
}

TEST_F(CGameSpriteItemChargesTest, SpentSelectionChoosesAgain)
{
    Equip(*m_holder, 35, "SWORD");
    // The last thrown dart: the best weapon takes over.
    m_holder->m_items[11] = new CItem(CResRef("DARTS"), 0, 0, 0, 0, 0);
    m_holder->SetSelectedWeapon(11, 0, 1, 0);
    EXPECT_TRUE(m_holder->UseItemCharges(11, 0));
    EXPECT_EQ(m_holder->m_nSelectedWeaponSlot, 35);

    // The last arrow shot from a bow selects more of the same arrows over
    // other ones, then other ones, then the best weapon.
    Equip(*m_holder, 36, "BOW");
    Equip(*m_holder, 11, "ARROWS2");
    Equip(*m_holder, 13, "ARROWS");
    // Slot 12 is spent on each pass. First 13 wins over the earlier slot 11 because it also holds
    // ARROWS; with 13 emptied, ARROWS2 in 11 is next; with both gone, the sword in 35.
    for (const int32_t next : {13, 11, 35}) {
        SCOPED_TRACE(next);
        // Slot 12 was emptied by the pass before, as checked below, so no item is overwritten.
        m_holder->m_items[12] = new CItem(CResRef("ARROWS"), 0, 0, 0, 0, 0);
        m_holder->m_items[12]->SetUsageCount(0, 0);
        m_holder->SetSelectedWeapon(12, 0, 1, 0);
        EXPECT_TRUE(m_holder->UseItemCharges(12, 0));
        EXPECT_EQ(NameIn(12), "");
        EXPECT_EQ(m_holder->m_nSelectedWeaponSlot, next);
        // The stack chosen is used up in turn.
        if (next != 35) {
            delete m_holder->m_items[next];
            m_holder->m_items[next] = nullptr;
        }
    }
}

// Which quiver the bow turns to: the asked-for kind first (a player
// character's choice only), else the largest stack, kept ammunition (flag
// 0x40) only by name or with "Ranged Weapon Switching"; an empty stack never.
TEST_F(CGameSpriteItemChargesTest, AmmunitionChoiceByNameStackAndKeptFlag)
{
    Equip(*m_holder, 35, "SWORD");
    Equip(*m_holder, 36, "BOW");
    const struct {
        const char* what;
        uint8_t ea;
        const char* asked;
        // With 0, KEEPARR's stack of 9 is passed over and ARROWS with 7 in slot 13 beats ARROWS2
        // with 5. With 1, the 9 wins and slot 12 is chosen.
        int32_t switching;
        // Entry q goes into slot 11 + q, and an empty name leaves that slot empty. Chosen is a
        // slot number, so the third entry is 13.
        std::vector<std::pair<const char*, uint16_t>> quivers;
        int32_t chosen;
    } cases[] = {
        {"the name over a larger stack", 2, "ARROWS", 0, {{"ARROWS2", 5}, {"KEEPARR", 9}, {"ARROWS", 1}}, 13},
        {"no such name: the largest unkept", 2, "OTHER", 0, {{"ARROWS2", 5}, {"KEEPARR", 9}, {"ARROWS", 7}}, 13},
        {"kept taken by name", 2, "KEEPARR", 0, {{"ARROWS2", 5}, {"KEEPARR", 1}, {"ARROWS", 7}}, 12},
        {"switching allows kept", 2, "OTHER", 1, {{"ARROWS2", 5}, {"KEEPARR", 9}, {"ARROWS", 7}}, 12},
        {"equal stacks: the earlier", 2, "OTHER", 0, {{"ARROWS2", 5}, {"ARROWS", 5}, {"", 0}}, 11},
        {"an empty stack never", 2, "ARROWS", 0, {{"ARROWS", 0}, {"ARROWS2", 2}, {"", 0}}, 12},
        {"a stranger's name is ignored", 0, "ARROWS", 0, {{"ARROWS2", 5}, {"ARROWS", 1}, {"", 0}}, 11},
        {"nothing to shoot: the best weapon", 2, "ARROWS", 0, {{"ARROWS", 0}, {"", 0}, {"", 0}}, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The ea decides whether the asked-for name counts, so both object types get the same
        // value and can't disagree.
        m_holder->m_aiObjectType.m_ea = c.ea;
        m_holder->m_liveType.m_ea = c.ea;
        Game().GetOptions()->m_bRangedWeaponSwitching = c.switching;
        for (int slot = 11; slot <= 14; ++slot) {
            delete m_holder->m_items[slot];
            m_holder->m_items[slot] = nullptr;
        }
        // Every case starts from the sword, so a quiver chosen by the case before can't pass for
        // this one's choice.
        m_holder->SetSelectedWeapon(35, 0, 1, 0);
        for (size_t q = 0; q < c.quivers.size(); ++q) {
            if (*c.quivers[q].first == 0)
                continue;
            m_holder->m_items[11 + q] = new CItem(CResRef(c.quivers[q].first), 0, 0, 0, 0, 0);
            // Needed even for 0, because a new stack starts with at least one piece.
            m_holder->m_items[11 + q]->SetUsageCount(0, c.quivers[q].second);
        }
        m_holder->SelectAmmunition(m_holder->m_items[36], CString(c.asked));
        EXPECT_EQ(m_holder->m_nSelectedWeaponSlot, c.chosen);
    }
    Game().GetOptions()->m_bRangedWeaponSwitching = 0;
}

TEST_F(CGameSpriteItemChargesTest, ReplacedSelectionReselectsWithTheFist)
{
    Equip(*m_holder, 35, "SWORD");
    m_holder->m_items[36] = new CItem(CResRef("WAND2"), 0, 0, 0, 0, 0);
    m_holder->SetSelectedWeapon(36, 0, 1, 0);
    EXPECT_TRUE(m_holder->UseItemCharges(36, 0));
    // The replacement stays in slot 36, but it has no abilities, and the selection moves to the
    // sword in 35.
    EXPECT_EQ(NameIn(36), "WANDX");
    EXPECT_EQ(m_holder->m_nSelectedWeaponSlot, 35);
}

TEST_F(CGameSpriteItemChargesTest, DropsIntoContainers)
{
    // The fist is never dropped.
    EXPECT_EQ(m_holder->DropSlotItemAtPoint(CGameSprite::kSlotFist, CPoint(-1, -1)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(m_holder->m_nSelectedWeaponSlot, CGameSprite::kSlotFist);
    EXPECT_TRUE(Queued<CMessageContainerAddItem>().empty());
    // Slots the creature does not have fail and read nothing.
    EXPECT_EQ(m_holder->DropSlotItemAtPoint(-1, CPoint(-1, -1)), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(m_holder->DropSlotItemAtPoint(39, CPoint(-1, -1)), CGameAIBase::STEP_FAILED);
    EXPECT_EQ(m_holder->DropItemObjectAtPoint(nullptr, CPoint(-1, -1)), CGameAIBase::STEP_FAILED);

    // At the feet: the ground pile under the creature.
    Equip(*m_holder, 20, "SWORD");
    // Discards whatever equipping posted, so the first queued message is the one from the drop.
    Drain();
    EXPECT_EQ(m_holder->DropSlotItemAtPoint(20, CPoint(-1, -1)), CGameAIBase::STEP_FINISHED);
    // The slot is empty although the hand-over is still queued: the item leaves the creature at
    // once and reaches the pile only when the message runs.
    EXPECT_EQ(m_holder->m_items[20], nullptr);
    auto added = Queued<CMessageContainerAddItem>();
    ASSERT_EQ(added.size(), 1u);
    const int32_t feet = added[0]->m_targetId;
    CGameContainer* pile = Container(feet);
    ASSERT_NE(pile, nullptr);
    EXPECT_TRUE(pile->m_box.PtInRect(m_holder->m_position));

    // At a point without a container: a new 20 x 20 pile there.
    Equip(*m_holder, 21, "SWORD");
    Drain();
    EXPECT_EQ(m_holder->DropSlotItemAtPoint(21, CPoint(120, 40)), CGameAIBase::STEP_FINISHED);
    added = Queued<CMessageContainerAddItem>();
    ASSERT_EQ(added.size(), 1u);
    const int32_t made = added[0]->m_targetId;
    EXPECT_NE(made, feet);
    pile = Container(made);
    ASSERT_NE(pile, nullptr);
    // Ten units each way from the point: 120 - 10 and 40 - 10 to 120 + 10 and 40 + 10.
    EXPECT_EQ(pile->m_box, CRect(110, 30, 130, 50));

    // An item that may not be dropped stays, and so does one from a bag.
    Equip(*m_holder, 22, "KEPT");
    Drain();
    // A refused drop also reports finished, unlike a bad slot, so only the slot and the queue show
    // that nothing happened.
    EXPECT_EQ(m_holder->DropSlotItemAtPoint(22, CPoint(120, 40)), CGameAIBase::STEP_FINISHED);
    EXPECT_EQ(NameIn(22), "KEPT");
    // May live on the stack because a refused item stays with the caller.
    CItem kept(CResRef("KEPT"));
    EXPECT_EQ(m_holder->DropItemObjectAtPoint(&kept, CPoint(120, 40)), CGameAIBase::STEP_FINISHED);
    EXPECT_TRUE(Queued<CMessageContainerAddItem>().empty());
    // Allocated with new because an accepted item is handed over; the test must not delete it.
    auto* bagged = new CItem(CResRef("SWORD"));
    EXPECT_EQ(m_holder->DropItemObjectAtPoint(bagged, CPoint(120, 40)), CGameAIBase::STEP_FINISHED);
    ASSERT_EQ(Queued<CMessageContainerAddItem>().size(), 1u);
}

TEST_F(CGameSpriteItemChargesTest, DroppingTheBowSelectsTheFistForTheFirstQuivers)
{
    // With arrows in slot 12 selected, losing the bow falls back to the fist; with slot 14
    // selected, the selection stays on the quiver.
    for (const auto& [quiver, fist] : {std::pair<int, bool>{12, true}, {14, false}}) {
        SCOPED_TRACE(quiver);
        Equip(*m_holder, 36, "BOW");
        Equip(*m_holder, quiver, "ARROWS");
        m_holder->SetSelectedWeapon(quiver, 0, 1, 0);
        EXPECT_EQ(m_holder->DropSlotItemAtPoint(36, CPoint(-1, -1)), CGameAIBase::STEP_FINISHED);
        EXPECT_EQ(m_holder->m_items[36], nullptr);
        EXPECT_EQ(m_holder->m_nSelectedWeaponSlot, fist ? CGameSprite::kSlotFist : quiver);
        Drain();
    }
}

TEST_F(CGameSpriteItemChargesTest, MessageSettlesTheChargeOnTheHolder)
{
    m_holder->m_items[18] = new CItem(CResRef("WAND2"), 3, 0, 0, 0, 0);
    // Another machine's message for a creature it does not know is refused.
    EXPECT_EQ(CMessageUseItemCharges().Unmarshal(nullptr, 0), 0);

    // Spends 2 of 3 charges of ability 0. One is left, so nothing settles and no trigger is
    // posted; the next message takes the last one and the wand becomes WANDX.
    CMessageUseItemCharges(18, 2, 0, m_holder->m_id, m_holder->m_id).Run();
    EXPECT_EQ(m_holder->m_items[18]->GetUsageCount(0), 1);
    EXPECT_TRUE(UsedUp().empty());
    CMessageUseItemCharges(18, 1, 0, m_holder->m_id, m_holder->m_id).Run();
    EXPECT_EQ(NameIn(18), "WANDX");
    EXPECT_EQ(UsedUp(), std::vector<std::string>{"WANDX"});
}

// Spending more charges than are left leaves 0, not a count wrapped round
// to thousands.
TEST_F(CGameSpriteItemChargesTest, MessageChargesStopAtZero)
{
    m_holder->m_items[18] = new CItem(CResRef("WAND2"), 3, 0, 0, 0, 0);
    // Ability 1 was given a count of 0, so taking 5 would wrap to 65531 in 16 bits without the
    // stop.
    CMessageUseItemCharges(18, 5, 1, m_holder->m_id, m_holder->m_id).Run();
    // The wand survives with no charges because it has only ability 0, so spending on ability 1
    // does not trigger its replacement.
    ASSERT_NE(m_holder->m_items[18], nullptr);
    EXPECT_EQ(m_holder->m_items[18]->GetUsageCount(1), 0);
}

} // namespace item_charges_test
