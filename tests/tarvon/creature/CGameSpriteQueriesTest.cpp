// The small questions the game asks a creature and its turned spells, over
// creatures built from their files in the real application: whether the
// player may command it, whether the game may be saved, its ranges and kit,
// its controller's dialog state, and the spells it sends back.

#include "pellix/settings/PellixSettings.h"
#include "tarvon/actions/CImmunitiesLists.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CPersistantEffectDamage.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageItems.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/SessionHarness.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tests/support/SessionByHand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class CGameSpriteQueriesTest : public CreatureAppTest {
protected:
    CGameSprite& Creature(uint8_t ea = 2)
    {
        datakit::CreatureFile file = StandInFile();
        file.ea = ea;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }
};

} // namespace

TEST_F(CGameSpriteQueriesTest, ControllableAsAMatrix)
{
    CGameSprite& creature = Creature();
    struct Row {
        const char* name;
        void (*set)(CGameSprite&);
        bool allowed;
    };
    const Row rows[] = {
        {"plain", [](CGameSprite&) {}, true},
        {"inactive", [](CGameSprite& c) { c.m_bActive = 0; }, false},
        {"imprisoned", [](CGameSprite& c) { c.m_bActiveAI = 0; }, false},
        {"dead", [](CGameSprite& c) { c.m_derivedState = 0x800; }, false},
        {"forced pause", [](CGameSprite& c) { c.m_nForcedPauseTimer = 1; }, false},
        {"EA 31", [](CGameSprite& c) { c.m_aiObjectType.m_ea = 31; }, false},
        {"panic", [](CGameSprite& c) { c.m_bInPanic = 1; }, false},
        {"0x80", [](CGameSprite& c) { c.m_derivedState = 0x80; }, false},
        {"0x40", [](CGameSprite& c) { c.m_derivedState = 0x40; }, false},
        {"0x20", [](CGameSprite& c) { c.m_derivedState = 0x20; }, false},
        {"0x8", [](CGameSprite& c) { c.m_derivedState = 0x8; }, false},
        {"0x4", [](CGameSprite& c) { c.m_derivedState = 0x4; }, false},
        {"0x1", [](CGameSprite& c) { c.m_derivedState = 0x1; }, false},
        {"0x2 alone", [](CGameSprite& c) { c.m_derivedState = 0x2; }, true},
        {"0x2 with a target",
         [](CGameSprite& c) {
             c.m_derivedState = 0x2;
             c.m_bBerserkHasTarget = 1;
         },
         false},
        {"0x2000 EA 2", [](CGameSprite& c) { c.m_derivedState = 0x2000; }, false},
        {"0x2000 EA 5",
         [](CGameSprite& c) {
             c.m_derivedState = 0x2000;
             c.m_aiObjectType.m_ea = 5;
         },
         true},
        {"0x2000 EA 7",
         [](CGameSprite& c) {
             c.m_derivedState = 0x2000;
             c.m_aiObjectType.m_ea = 7;
         },
         true},
        {"0x80000000", [](CGameSprite& c) { c.m_derivedState = 0x80000000u; }, false},
        {"0x100000", [](CGameSprite& c) { c.m_derivedState = 0x100000; }, false},
    };
    const CAIObjectType type = creature.m_aiObjectType;
    for (const Row& row : rows) {
        creature.m_bActive = creature.m_bActiveAI = 1;
        creature.m_derivedState = 0;
        creature.m_nForcedPauseTimer = 0;
        creature.m_bInPanic = creature.m_bBerserkHasTarget = 0;
        creature.m_aiObjectType = type;
        row.set(creature);
        EXPECT_EQ(creature.IsControllable(0) != 0, row.allowed) << row.name;
    }
    creature.m_aiObjectType = type;
    creature.m_derivedState = 0;
    // Under a time stop only its starter or a creature immune to it.
    Game().m_bTimeStop = 1;
    Game().m_nTimeStopCaster = creature.m_id + 1;
    EXPECT_FALSE(creature.IsControllable(0));
    creature.m_derivedStats.m_timeStopImmunity = 1;
    EXPECT_TRUE(creature.IsControllable(0));
    creature.m_derivedStats.m_timeStopImmunity = 0;
    Game().m_nTimeStopCaster = creature.m_id;
    EXPECT_TRUE(creature.IsControllable(0));
    Game().m_bTimeStop = 0;
}

TEST_F(CGameSpriteQueriesTest, CanSaveGameReasons)
{
    CGameSprite& member = Creature();
    Game().m_characterPortraits[0] = member.m_id;
    Game().m_characters[0] = member.m_id;
    CGameSprite& enemy = Creature(255);
    uint32_t strref = 0;
    // A seen enemy counts only with the flag.
    enemy.m_subclassCounter = 5;
    EXPECT_TRUE(enemy.CanSaveGame(strref, 0));
    EXPECT_FALSE(enemy.CanSaveGame(strref, 1));
    EXPECT_EQ(strref, 0xF0037Du);
    enemy.m_subclassCounter = 0;
    EXPECT_TRUE(enemy.CanSaveGame(strref, 1));
    // Busy with a dialog, a cut-off action or an escape with an area.
    struct Row {
        int16_t local;
        int32_t announced;
        const char* area;
        bool allowed;
    };
    const Row rows[] = {{8, 0, "", false},  {137, 0, "", false},     {0, 266, "", false},
                        {0, 334, "", false}, {108, 0, "AR1000", false}, {108, 0, "", true},
                        {3, 0, "", true}};
    for (const Row& row : rows) {
        member.m_curAction = CAIAction();
        member.m_curAction.m_actionId = row.local;
        member.m_curAction.m_name1 = row.area;
        member.m_nCurrentActionId = row.announced;
        strref = 0;
        EXPECT_EQ(member.CanSaveGame(strref, 0), row.allowed) << row.local << " " << row.announced;
        EXPECT_EQ(strref, row.allowed ? 0xFFFFFFFFu : 0xF00378u);
    }
    member.m_curAction = CAIAction();
    member.m_nCurrentActionId = 0;
    // Not free to act: in a dialog.
    member.m_nInDialog = 1;
    EXPECT_FALSE(member.CanSaveGame(strref, 0));
    EXPECT_EQ(strref, 0xF00378u);
    member.m_nInDialog = 0;
    // A panicking or berserk party member.
    for (const auto& [state, berserkTarget, allowed] :
         std::vector<std::tuple<uint32_t, int32_t, bool>>{{0x4, 0, false}, {0x80000000u, 0, false},
                                                         {0x2, 1, false}, {0x2, 0, true}}) {
        member.m_derivedState = state;
        member.m_bBerserkHasTarget = berserkTarget;
        EXPECT_EQ(member.CanSaveGame(strref, 0), allowed) << state;
        EXPECT_EQ(strref, allowed ? 0xFFFFFFFFu : 0xF0037Eu) << state;
    }
    member.m_derivedState = 0;
    // An inactive creature never stands in the way.
    member.m_curAction.m_actionId = 8;
    member.m_bActive = 0;
    EXPECT_TRUE(member.CanSaveGame(strref, 0));
    member.m_bActive = 1;
    member.m_curAction = CAIAction();
}

TEST_F(CGameSpriteQueriesTest, RangesKitAndSelection)
{
    datakit::TwoDAWriter kits;
    kits.Columns({"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"});
    kits.Row("0", {"*", "*", "*", "*", "*", "*", "0", "0", "0"});
    kits.Row("1", {"*", "*", "*", "*", "*", "*", "0x4010", "1", "0x4021"});
    kits.Row("2", {"*", "*", "*", "*", "*", "*", "0x4011", "1", "0x4022"});
    kits.Row("3", {"*", "*", "*", "*", "*", "*", "0x4012", "2", "0x4023"});
    Table("KitList", kits);
    CGameSprite& creature = Creature();
    creature.m_nVisualRangeFactor = 3;
    EXPECT_EQ(creature.GetVisibleDistance(), 96);
    EXPECT_EQ(creature.GetVisualRange(), 96);
    EXPECT_EQ(creature.GetAudibleRange(), 144);
    WritePrivateProfileString("Game Options", "Visual Range", "40");
    EXPECT_EQ(creature.GetVisualRange(), 120);
    WritePrivateProfileString("Game Options", "Visual Range", "32");

    for (const auto& [kit, value, table] : std::vector<std::tuple<uint32_t, int32_t, int32_t>>{
             {0x4000, 0x4000, 0x4000}, {0x4003, 0x4012, 0x23}, {0x4001, 0x4010, 0x21}, {0x20, 0x20, 0x20}}) {
        creature.m_baseKit = kit;
        EXPECT_EQ(creature.GetKit(), value) << std::hex << kit;
        EXPECT_EQ(creature.GetKitTableValue(), table) << std::hex << kit;
    }
    creature.m_baseKit = 0x4000;

    CGameArea& area = Area({"........", "........", "........"});
    EXPECT_FALSE(creature.IsSelectable());
    Place(creature, area, SearchCellCentre(CPoint(2, 1)));
    EXPECT_TRUE(creature.IsSelectable());
    creature.SetListType(DRAW_LIST_BACK);
    EXPECT_FALSE(creature.IsSelectable());
    creature.m_derivedState = CGameSprite::kStateSleeping;
    EXPECT_TRUE(creature.IsSelectable());
    creature.m_derivedState = 0;
    creature.SetListType(DRAW_LIST_FRONT);
    creature.m_position.x = -4;
    EXPECT_FALSE(creature.IsSelectable());
    creature.m_position = SearchCellCentre(CPoint(2, 1));

    // A party member's sight moves on the visibility map with its factor.
    Game().m_characterPortraits[0] = creature.m_id;
    Game().m_characters[0] = creature.m_id;
    EXPECT_EQ(creature.SetVisualRangeFactor(5), 3);
    EXPECT_EQ(creature.m_nVisualRangeFactor, 5);
    EXPECT_TRUE(area.m_visibility.HasViewer(creature.m_id));
    CGameSprite& other = Creature(255);
    other.m_nVisualRangeFactor = 4;
    EXPECT_EQ(other.SetVisualRangeFactor(6), 4);
    EXPECT_FALSE(area.m_visibility.HasViewer(other.m_id));
}

TEST_F(CGameSpriteQueriesTest, ControllerOutOfDialogReadsEntryZeroOutsideASession)
{
    CGameSprite& creature = Creature();
    Game().ResetMachineStates();
    for (int32_t state : Game().m_machineStates)
        EXPECT_EQ(state, -1);
    for (const auto& [state, out] :
         std::vector<std::pair<int32_t, int32_t>>{{-1, 1}, {0x182, 0}, {0x502, 0}, {0x183, 1}}) {
        Game().m_machineStates[0] = state;
        Game().m_machineStates[1] = 0x182;
        EXPECT_EQ(IsControllerOutOfDialog(Game().m_machineStates, creature.m_id), out) << state;
    }
}

// In a session the entry read is the slot of the player controlling the
// creature; a controller without a slot (or an unknown creature) reads 0.
TEST_F(CGameSpriteQueriesTest, ControllerOutOfDialogReadsTheControllersSlotInASession)
{
    CGameSprite& creature = Creature();
    CNetwork* network = GameGetNetwork();
    ASSERT_NE(network, nullptr);
    SetSessionSlot(*network, 0, 5, "first");
    SetSessionSlot(*network, 2, 7, "third");
    network->m_nSessionState = 1;
    Game().ResetMachineStates();
    Game().m_machineStates[0] = 0x182;
    struct Case {
        uint32_t controller;
        int32_t slotState;
        int32_t out;
    };
    for (const Case& c : {Case{7, 0x183, 1}, Case{7, 0x182, 0}, Case{7, 0x502, 0}, Case{7, -1, 1}, Case{42, -1, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.controller << " " << c.slotState);
        creature.m_controllerPlayer = int32_t(c.controller);
        Game().m_machineStates[2] = c.slotState;
        EXPECT_EQ(IsControllerOutOfDialog(Game().m_machineStates, creature.m_id), c.out);
    }
    EXPECT_EQ(IsControllerOutOfDialog(Game().m_machineStates, 0x7FFFFFF0), 0);
    network->m_nSessionState = 0;
    SetSessionSlot(*network, 0, 0, "");
    SetSessionSlot(*network, 2, 0, "");
}

// In a session a creature another player controls is not the local
// player's to command, unless the caller asks past the controller (flag 1).
TEST_F(CGameSpriteQueriesTest, ControllableInASessionOnlyByItsController)
{
    CGameSprite& creature = Creature();
    CNetwork* network = GameGetNetwork();
    ASSERT_NE(network, nullptr);
    SetSessionSlot(*network, 0, 5, "first");
    SetSessionSlot(*network, 2, 7, "third");
    network->m_nSessionState = 1;
    ASSERT_EQ(GameLocalPlayerId(), 5u);
    struct Case {
        int32_t controller;
        int32_t flag;
        int32_t out;
    };
    for (const Case& c : {Case{5, 0, 1}, Case{7, 0, 0}, Case{7, 1, 1}, Case{5, 1, 1}}) {
        creature.m_controllerPlayer = c.controller;
        EXPECT_EQ(creature.IsControllable(c.flag), c.out) << c.controller << " " << c.flag;
    }
    // The flag passes only the controller test: the rest of the matrix holds.
    creature.m_derivedState = 0x800;
    EXPECT_EQ(creature.IsControllable(1), 0);
    creature.m_derivedState = 0;
    // Outside the session the controller is no longer asked.
    network->m_nSessionState = 0;
    EXPECT_EQ(creature.IsControllable(0), 1);
    SetSessionSlot(*network, 0, 0, "");
    SetSessionSlot(*network, 2, 0, "");
}

TEST_F(CGameSpriteQueriesTest, PlaySoundResRefAlwaysTellsTheOthers)
{
    CGameSprite& creature = Creature();
    // The message goes to the other machines only: the count of posts shows
    // it, one each time.
    const uint32_t before = m_app->m_router.GetPostedCount();
    creature.PlaySoundResRef(CResRef("NOSOUND"), 1);
    EXPECT_EQ(m_app->m_router.GetPostedCount(), before + 1);
    creature.PlaySoundResRef(CResRef("NOSOUND"), 0);
    EXPECT_EQ(m_app->m_router.GetPostedCount(), before + 2);
}

// Two spells by one projectile from one caster go back in one projectile;
// a second line already queued is dropped; levels come off every effect of
// the protection's opcode; "spsturni" shows once.
TEST_F(CGameSpriteQueriesTest, TurnedSpellsFlyBackTogether)
{
    CGameSprite& creature = Creature();
    CGameSprite& caster = Creature(255);
    CGameSprite* gone = &Creature(255);
    const int32_t goneId = gone->m_id;
    Game().m_worldTime.m_active = 1;
    auto turned = [&](int32_t source, int32_t projectile) {
        auto* effect = new CGameEffect(12, 0, 0);
        effect->m_sourceId = source;
        effect->m_projectileType = projectile;
        return effect;
    };
    for (int32_t amount : {10, 7}) {
        auto* trap = new CGameEffect(259, amount, 0);
        trap->m_durationType = CGameEffect::kTimingPermanent;
        creature.m_equipedEffectList.AddEffect(trap);
    }
    creature.AddPendingSpellProjectile(turned(caster.m_id, 9), 3, 259, 0, 100, 0, 0);
    creature.AddPendingSpellProjectile(turned(caster.m_id, 9), 3, 259, 0, 101, 0, 0);
    creature.AddPendingSpellProjectile(turned(caster.m_id, 4), 2, 259, 0, 100, 0, 0);
    creature.AddPendingSpellProjectile(turned(caster.m_id, 5), 1, 259, 1, 102, 0, 1);
    creature.AddPendingSpellProjectile(turned(goneId, 6), 5, 259, 0, 103, 0, 0);
    const auto& entries = creature.m_pendingSpellProjectiles.m_entries;
    ASSERT_EQ(entries.size(), 3u);
    ASSERT_NE(entries[0].m_pProjectile, nullptr);
    ASSERT_EQ(entries[0].m_pProjectile->m_effects.GetCount(), 2);
    EXPECT_EQ(entries[0].m_pProjectile->GetProjectileType(), 9);
    EXPECT_EQ(entries[0].m_pProjectile->m_sourceId, caster.m_id);
    EXPECT_EQ(static_cast<CGameEffect*>(entries[0].m_pProjectile->m_effects.GetHead())->m_sourceId, creature.m_id);

    // The caster leaves the game before the creature's next update.
    Game().m_objectRegistry.Delete(uint32_t(goneId));
    delete gone;
    m_app->m_router.DiscardMessages();
    creature.ProcessPendingSpellProjectiles();
    EXPECT_TRUE(creature.m_pendingSpellProjectiles.m_entries.empty());
    // Levels 3 and 1 came off both traps; the gone caster's 5 did not.
    std::vector<int32_t> left;
    for (POSITION at = creature.m_equipedEffectList.GetHeadPosition(); at;)
        left.push_back(static_cast<CGameEffect*>(creature.m_equipedEffectList.GetNext(at))->m_effectAmount);
    EXPECT_EQ(left, (std::vector<int32_t>{6, 3}));
    // One projectile was sent back: the absorbed spell is not.
    const auto fired = Queued<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->m_projectileId, 10);
    EXPECT_EQ(fired[0]->m_projectileTargetId, caster.m_id);
    EXPECT_EQ(fired[0]->m_targetId, creature.m_id);
    // The regained spell of the absorbed entry.
    ASSERT_GT(creature.m_timedEffectList.GetCount(), 0);
    EXPECT_EQ(static_cast<CGameEffect*>(creature.m_timedEffectList.GetTail())->m_effectId, 261);
    // The turning glow, once.
    int glows = 0;
    for (auto* message : Queued<CMessageAddEffect>())
        glows += message->m_pEffect != nullptr && message->m_pEffect->m_effectId == 215 &&
                 message->m_pEffect->m_res == CResRef("SPSTURNI");
    EXPECT_EQ(glows, 1);
}

// Paths hold search-map cell numbers: x = n mod 320, y = 319 - n / 320.
TEST_F(CGameSpriteQueriesTest, PathBackOffWalksBackOverCellNumbers)
{
    CGameSprite& creature = Creature();
    auto node = [](int32_t x, int32_t y) { return x - 320 * y + 102080; };
    struct Row {
        int32_t spacing;
        int32_t distance;
        CPoint point;
        int16_t index;
        int32_t reached;
        int32_t movedIndex; // -1: no node moved
        int32_t movedNode;
    };
    const Row rows[] = {
        {1, 1, CPoint(4 * 16, 120), 4, 0, -1, 0},
        // The index stops at 3; the rest goes on along the last segment.
        {1, 2, CPoint(1 * 16, 120), 3, 1, -1, 0},
        // Three cells back ends between the nodes at x 12 and x 10.
        {2, 1, CPoint(11 * 16, 120), 6, 0, 6, node(11, 10)},
    };
    for (const Row& row : rows) {
        int32_t path[8];
        for (int32_t k = 0; k < 8; ++k)
            path[k] = node(k * row.spacing, 10);
        creature.m_nPathNodes = 8;
        int16_t index = 7;
        int32_t reached = -1;
        EXPECT_EQ(creature.GetPathBackOffPoint(path, index, row.distance, reached), row.point) << row.spacing;
        EXPECT_EQ(index, row.index) << row.spacing;
        EXPECT_EQ(reached, row.reached) << row.spacing;
        for (int32_t k = 0; k < 8; ++k)
            EXPECT_EQ(path[k], k == row.movedIndex ? row.movedNode : node(k * row.spacing, 10)) << k;
    }
    creature.m_nPathNodes = 0;
}

// A take message moves, for each slot group, the items that may leave (header
// flag 0x4, not the fist, not marked 0x8 on the item itself): a copy to the
// taker and a removal to the giver, and the giver's quick buttons of those
// slots are emptied. A group outside 0 to 4 moves nothing.
TEST_F(CGameSpriteQueriesTest, TakeCreatureItemsByGroup)
{
    datakit::ItemFileData droppable;
    droppable.flags = 0x4;
    Item("DROP", droppable);
    Item("KEEP", datakit::ItemFileData{});
    CGameSprite& taker = Creature();
    CGameSprite& giver = Creature();
    for (int slot = 0; slot < CGameSprite::kSlotCount; ++slot) {
        delete giver.m_items[slot];
        giver.m_items[slot] = nullptr;
    }
    for (int slot : {9, 10, 12, 15, 16, 18, 34, 35, 38})
        giver.m_items[slot] = new CItem(CResRef("DROP"));
    giver.m_items[16]->SetItemFlags(0x8);
    giver.m_items[17] = new CItem(CResRef("KEEP"));

    struct Case {
        int32_t group;
        std::vector<int16_t> slots;
    };
    const Case cases[] = {
        {0, {9, 12, 15, 18, 34, 35, 38}}, {1, {18, 34}}, {2, {9, 12, 15, 35, 38}},
        {3, {9, 35, 38}},                 {4, {15}},     {5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        for (CButtonData& button : giver.m_quickItems)
            button.m_nSlot = 1;
        for (CButtonData& button : giver.m_quickWeapons)
            button.m_nSlot = 1;
        const size_t removesBefore = Queued<CMessageRemoveItem>().size();
        const size_t addsBefore = Queued<CMessageAddItem>().size();
        CMessageTakeCreatureItems(c.group, taker.m_id, giver.m_id).Run();

        std::vector<int16_t> removed;
        const auto removes = Queued<CMessageRemoveItem>();
        for (size_t i = removesBefore; i < removes.size(); ++i) {
            EXPECT_EQ(removes[i]->m_targetId, giver.m_id);
            removed.push_back(removes[i]->m_slot);
        }
        EXPECT_EQ(removed, c.slots);
        const auto adds = Queued<CMessageAddItem>();
        ASSERT_EQ(adds.size() - addsBefore, c.slots.size());
        for (size_t i = addsBefore; i < adds.size(); ++i) {
            EXPECT_EQ(adds[i]->m_targetId, taker.m_id);
            EXPECT_EQ(std::string(adds[i]->m_item.m_itemId, 4), "DROP");
        }
        for (int quick = 0; quick < CGameSprite::kQuickItems; ++quick) {
            const bool taken = std::find(c.slots.begin(), c.slots.end(), 15 + quick) != c.slots.end();
            EXPECT_EQ(giver.m_quickItems[quick].m_nSlot, taken ? -1 : 1) << quick;
        }
        for (int quick = 0; quick < CGameSprite::kQuickWeapons; ++quick) {
            const bool taken = std::find(c.slots.begin(), c.slots.end(), 35 + quick) != c.slots.end();
            EXPECT_EQ(giver.m_quickWeapons[quick].m_nSlot, taken ? -1 : 1) << quick;
        }
    }

    // In a session, on the host: the copy goes to the taker's controller
    // (over the network when that is the other machine) and the removal to
    // the giver. A giver another machine controls is moved by that machine,
    // so the host posts neither; its quick buttons are reset everywhere.
    m_app->m_router.DiscardMessages();
    CNetwork peer;
    CSessionHarness harness({&m_app->m_network, &peer});
    ASSERT_TRUE(GameIsHost());
    const int32_t local = int32_t(m_app->m_network.GetLocalPlayerID());
    const CMessageAddItem addKind;
    auto copiesSent = [&] {
        size_t copies = 0;
        const CPtrList& packets = m_app->m_network.GetSentPackets();
        for (POSITION at = packets.GetHeadPosition(); at != nullptr;) {
            const auto* packet = static_cast<const CNetwork::CPacket*>(packets.GetNext(at));
            copies += packet->m_major == addKind.GetMajorType() && packet->m_minor == addKind.GetSubtype();
        }
        return copies;
    };
    struct SessionCase {
        const char* what;
        int32_t giverController, takerController;
        size_t copiesHere, copiesSent, removes;
    };
    const SessionCase sessionCases[] = {
        {"both here", local, local, 1, 0, 1},
        {"taker on the other machine", local, local + 1, 0, 1, 1},
        {"giver on the other machine", local + 1, local, 0, 0, 0},
    };
    for (const SessionCase& c : sessionCases) {
        SCOPED_TRACE(c.what);
        giver.m_controllerPlayer = c.giverController;
        taker.m_controllerPlayer = c.takerController;
        giver.m_quickItems[0].m_nSlot = 1;
        m_app->m_network.ClearSentPackets();
        m_app->m_router.DiscardMessages();
        CMessageTakeCreatureItems(4, taker.m_id, giver.m_id).Run();
        const auto adds = Queued<CMessageAddItem>();
        ASSERT_EQ(adds.size(), c.copiesHere);
        for (const CMessageAddItem* add : adds) {
            EXPECT_EQ(add->m_targetId, taker.m_id);
            EXPECT_EQ(std::string(add->m_item.m_itemId, 4), "DROP");
        }
        EXPECT_EQ(copiesSent(), c.copiesSent);
        const auto removes = Queued<CMessageRemoveItem>();
        ASSERT_EQ(removes.size(), c.removes);
        for (const CMessageRemoveItem* remove : removes) {
            EXPECT_EQ(remove->m_targetId, giver.m_id);
            EXPECT_EQ(remove->m_slot, 15);
        }
        EXPECT_EQ(giver.m_quickItems[0].m_nSlot, -1);
    }
    m_app->m_router.DiscardMessages();
    giver.m_controllerPlayer = taker.m_controllerPlayer = local;
    m_app->m_network.m_nSessionState = 0;
}

// Bags (item type 36) go wherever they are; a bag held as the weapon leaves
// the fist selected. Other items stay.
TEST_F(CGameSpriteQueriesTest, RemoveItemsOfType36FallsBackToTheFist)
{
    datakit::ItemFileData bag;
    bag.itemType = 36;
    Item("BAG", bag);
    Item("KEEP", datakit::ItemFileData{});
    CGameSprite& creature = Creature();
    for (int slot : {20, 36}) {
        delete creature.m_items[slot];
        creature.m_items[slot] = new CItem(CResRef("BAG"));
    }
    delete creature.m_items[21];
    creature.m_items[21] = new CItem(CResRef("KEEP"));
    creature.SetSelectedWeapon(36, 1);
    creature.RemoveItemsOfType36();
    EXPECT_EQ(creature.m_items[20], nullptr);
    EXPECT_EQ(creature.m_items[36], nullptr);
    EXPECT_NE(creature.m_items[21], nullptr);
    EXPECT_EQ(creature.m_nSelectedWeaponSlot, CGameSprite::kSlotFist);
    EXPECT_EQ(creature.m_nSelectedWeaponAbility, 0);
}

// The attack sequence follows the weapon in hand: a ranged ability shoots,
// any other swings, no ability at all only readies; other sequences stay.
TEST_F(CGameSpriteQueriesTest, AdjustAttackSequenceFollowsTheSelectedAbility)
{
    datakit::ItemFileData sword;
    sword.abilities.push_back(datakit::ItemAbilityRecord{});
    Item("SWORD", sword);
    datakit::ItemFileData bow;
    datakit::ItemAbilityRecord shot;
    shot.type = 2;
    bow.abilities.push_back(shot);
    Item("BOW", bow);
    CGameSprite& creature = Creature();
    for (int slot : {35, 36}) {
        delete creature.m_items[slot];
        creature.m_items[slot] = nullptr;
    }
    creature.m_items[35] = new CItem(CResRef("SWORD"));
    creature.m_items[36] = new CItem(CResRef("BOW"));
    struct Case {
        const char* weapon;
        int32_t slot, ability;
        uint8_t in, out;
    };
    const Case cases[] = {
        {"melee", 35, 0, 0, 0},       {"melee", 35, 0, 8, 0},
        {"ranged", 36, 0, 0, 8},      {"ranged", 36, 0, 8, 8},
        {"no ability", 35, 1, 0, 7},  {"no ability", 35, 1, 8, 7},
        {"empty slot", 37, 0, 0, 7},  {"empty slot", 37, 0, 8, 7},
        {"ranged", 36, 0, 1, 1},      {"no ability", 35, 1, 7, 7},
        {"ranged", 36, 0, 11, 11},    {"empty slot", 37, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weapon) + " from " + std::to_string(c.in));
        creature.SetSelectedWeapon(c.slot, c.ability);
        EXPECT_EQ(creature.AdjustAttackSequence(c.in), c.out);
    }
}

// The damage an item ability describes: the first opcode 12 decides (its
// amount added to the total, its dice reported) unless an opcode 318 or 324
// comes before it; neither gives false.
TEST_F(CGameSpriteQueriesTest, AbilityDamageEffectIsTheFirstDamageUnlessAnImmunityComesFirst)
{
    auto effect = [](uint16_t opcode, uint32_t amount = 0, uint32_t dice = 0, uint32_t size = 0) {
        datakit::EffectRecord record;
        record.opcode = opcode;
        record.param1 = amount;
        record.diceCount = dice;
        record.diceSize = size;
        return record;
    };
    struct Case {
        const char* name;
        std::vector<datakit::EffectRecord> effects;
        bool answer;
        int32_t total, dice, size;
    };
    const Case cases[] = {
        {"DMGFIRST", {effect(17), effect(12, 4, 2, 6), effect(12, 9, 1, 1)}, true, 14, 2, 6},
        {"IMMFIRST", {effect(318), effect(12, 4, 2, 6)}, false, 10, -1, -1},
        {"IMM2FRST", {effect(324), effect(12, 4, 2, 6)}, false, 10, -1, -1},
        {"NODAMAGE", {effect(17)}, false, 10, -1, -1},
    };
    for (const Case& c : cases) {
        datakit::ItemFileData data;
        datakit::ItemAbilityRecord ability;
        ability.effects = c.effects;
        data.abilities.push_back(ability);
        Item(c.name, data);
    }
    CGameSprite& creature = Creature();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CItem item{CResRef(c.name)};
        int32_t total = 10, dice = -1, size = -1;
        EXPECT_EQ(creature.GetAbilityDamageEffect(&item, 0, int32_t(c.effects.size()), total, dice, size), c.answer);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(dice, c.dice);
        EXPECT_EQ(size, c.size);
    }
}

namespace {

// A timed persistent element of any kind that records its steps and ends
// after a given number of them; its slowing is the real one of its family.
class CountedPersistent : public CPersistantEffectDamage {
public:
    CountedPersistent(uint16_t kind, int steps, int* deleted)
        : CPersistantEffectDamage(kind), m_steps(steps), m_deleted(deleted)
    {
        m_period = 2;
        m_amount = 8;
    }
    ~CountedPersistent() override { ++*m_deleted; }
    void Update(CGameSprite*, int32_t) override
    {
        m_seen.push_back(m_tickCount);
        if (int(m_seen.size()) >= m_steps)
            m_bFinished = 1;
    }
    std::vector<int32_t> m_seen;
    int m_steps;
    int* m_deleted;

protected:
    void RunSeconds(CGameSprite*, int32_t) override {}
};

} // namespace

// Slowing reaches kinds 3, 4, 5 and 7 only, in both of the creature's
// persistent lists, and never a cancelled element; a step removes and
// deletes what finished or was cancelled, and the regenerated list counts
// its passes and hands the count to each element.
TEST_F(CGameSpriteQueriesTest, PersistentListsSlowRunAndDrop)
{
    CGameSprite& creature = Creature();
    int deleted = 0;
    for (uint16_t kind = 1; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        auto* own = new CountedPersistent(kind, 100, &deleted);
        auto* regenerated = new CountedPersistent(kind, 100, &deleted);
        auto* cancelled = new CountedPersistent(kind, 100, &deleted);
        cancelled->m_bCancelled = 1;
        creature.m_persistantEffects.AddTail(own);
        creature.m_persistantEffects.AddTail(cancelled);
        creature.m_derivedStats.m_regeneratedEffects.AddTail(regenerated);
        creature.m_persistantEffects.SlowKind(kind, 4);
        creature.m_derivedStats.m_regeneratedEffects.SlowKind(kind, 4);
        const bool slows = kind == 3 || kind == 4 || kind == 5 || kind == 7;
        EXPECT_EQ(own->m_amount != 8, slows);
        EXPECT_EQ(regenerated->m_amount != 8, slows);
        EXPECT_EQ(cancelled->m_amount, 8);
        creature.m_persistantEffects.RemoveAll();
        creature.m_derivedStats.m_regeneratedEffects.RemoveAll();
        delete own;
        delete regenerated;
        delete cancelled;
    }

    deleted = 0;
    auto* once = new CountedPersistent(3, 1, &deleted);
    auto* twice = new CountedPersistent(4, 2, &deleted);
    auto* cured = new CountedPersistent(3, 5, &deleted);
    cured->m_bCancelled = 1;
    CPersistantEffectListRegenerated& list = creature.m_derivedStats.m_regeneratedEffects;
    list.m_nPassCount = 4;
    list.AddTail(once);
    list.AddTail(cured);
    list.AddTail(twice);
    creature.ProcessPersistentEffects(1);
    EXPECT_EQ(deleted, 2);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetHead(), twice);
    EXPECT_EQ(list.m_nPassCount, 5);
    EXPECT_EQ(twice->m_seen, std::vector<int32_t>{4});
    creature.ProcessPersistentEffects(1);
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.m_nPassCount, 6);
}

// A blinded party member's sight shrinks on the area's visibility map when
// its statistics are next computed, not only its stored factor.
TEST_F(CGameSpriteQueriesTest, BlindnessShrinksAPartyMembersSightOnTheMap)
{
    CGameSprite& member = Creature();
    CGameArea& area = Area(std::vector<std::string>(12, std::string(24, '.')));
    Place(member, area, SearchCellCentre(CPoint(4, 5)));
    Game().m_characterPortraits[0] = member.m_id;
    Game().m_characters[0] = member.m_id;
    member.SetVisualRangeFactor(14);
    const CPoint far = SearchCellCentre(CPoint(12, 5));
    ASSERT_TRUE(area.m_visibility.IsVisible(far));
    member.m_baseStats.m_generalState |= 0x40000; // blind
    member.m_bStatsChanged = 1;
    member.RefreshDerivedStats(0);
    EXPECT_EQ(member.m_nVisualRangeFactor, 2);
    EXPECT_FALSE(area.m_visibility.IsVisible(far));
    EXPECT_TRUE(area.m_visibility.HasViewer(member.m_id));
}
