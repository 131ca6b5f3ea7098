// The party roster through the application's own game object: join and
// portrait order, the waiting queue, kept creatures and familiars, the
// leader, the familiar pool, the gold and a composition from another
// machine.

#include "pellix/base/PellixRandom.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ResOverrides.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/rules/CItem.h"
#include "tests/tarvon/game/PartyTestFixture.h"
#include "tests/support/RecordingScreen.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/TlkWriter.h"

#include <algorithm>
#include <memory>

namespace {

class CVasGamePartyTest : public PartyTestFixture {};

// The packets of one type the network was handed.
int PacketsSentBy(const CNetwork& network, uint8_t major, uint8_t minor)
{
    int count = 0;
    for (POSITION pos = network.GetSentPackets().GetHeadPosition(); pos;) {
        const auto* packet = static_cast<const CNetwork::CPacket*>(network.GetSentPackets().GetNext(pos));
        count += packet->m_major == major && packet->m_minor == minor ? 1 : 0;
    }
    return count;
}

// The session settings records the network was handed.
int SessionSettingsSentBy(const CNetwork& network)
{
    return PacketsSentBy(network, 'M', 'S');
}

TEST_F(CVasGamePartyTest, RemovingAMemberClosesThePortraitOrderAndKeepsIt)
{
    CGameSprite* a = AddCreature();
    CGameSprite* b = AddCreature();
    CGameSprite* c = AddCreature();
    SetParty({a, b, c});
    std::vector<ScreenNotice> notices;
    RecordingScreen<CScreenWorld> world("world", notices);
    ScreenStandIn<CScreenWorld> standIn(*m_app, m_app->m_pScreenWorld, world);
    b->Select();
    m_game->m_lstGlobals.AddTail(Element(a->m_id));

    int32_t wasWaiting = -1;
    EXPECT_EQ(m_game->RemoveCharacterFromParty(b->m_id, &wasWaiting, 1), 1);
    EXPECT_EQ(wasWaiting, 0);
    EXPECT_EQ(Portraits(), (std::vector<int32_t>{a->m_id, c->m_id, -1, -1, -1, -1}));
    EXPECT_EQ(Characters(), (std::vector<int32_t>{a->m_id, -1, c->m_id, -1, -1, -1}));
    EXPECT_EQ(m_game->m_nCharacters, 2);
    EXPECT_EQ(Ids(m_game->m_lstGlobals), (std::vector<int32_t>{b->m_id, a->m_id}));
    EXPECT_FALSE(m_game->m_group.Contains(b->m_id));
    EXPECT_EQ(notices, (std::vector<ScreenNotice>{{"world", "UpdatePortrait", 20}})) << "the new count's slot";

    // Without the keep flag the former member goes nowhere.
    EXPECT_EQ(m_game->RemoveCharacterFromParty(c->m_id, &wasWaiting, 0), 1);
    EXPECT_EQ(Ids(m_game->m_lstGlobals), (std::vector<int32_t>{b->m_id, a->m_id}));
    EXPECT_EQ(m_game->m_nCharacters, 1);
}

TEST_F(CVasGamePartyTest, RemovingAWaitingCharacterLeavesThePartyAlone)
{
    CGameSprite* a = AddCreature();
    CGameSprite* waiting = AddCreature();
    SetParty({a});
    m_game->AddCharacterOverflow(0x07000001); // does not resolve
    m_game->AddCharacterOverflow(waiting->m_id);
    EXPECT_EQ(m_game->m_nCharacterOverflowCount, 2);

    int32_t wasWaiting = -1;
    EXPECT_EQ(m_game->RemoveCharacterFromParty(waiting->m_id, &wasWaiting, 1), 1);
    EXPECT_EQ(wasWaiting, 1);
    EXPECT_EQ(m_game->m_characterOverflow.GetSize(), 1);
    EXPECT_EQ(Portraits()[0], a->m_id);
    EXPECT_EQ(m_game->m_nCharacters, 1);
    EXPECT_TRUE(m_game->m_lstGlobals.IsEmpty());

    // A waiting id that no longer resolves, and an unknown one, stay put.
    EXPECT_EQ(m_game->RemoveCharacterFromParty(0x07000001, &wasWaiting, 1), 0);
    EXPECT_EQ(wasWaiting, 0);
    EXPECT_EQ(m_game->m_characterOverflow.GetSize(), 1);
    EXPECT_EQ(m_game->RemoveCharacterFromParty(-1, &wasWaiting, 1), 0);
}

TEST_F(CVasGamePartyTest, JoiningTakesTheCreatureOutOfEveryListAndGivesItsDialogs)
{
    LoadTable(m_game->m_ruleTables.m_tabINTERDIA,
              datakit::TwoDAWriter("NONE").Columns({"FILE", "25FILE"}).Row("KELD", {"KELDI", "KELD25I"}));
    CGameSprite* a = AddCreature();
    CGameSprite* b = AddCreature();
    SetParty({a, b});
    CGameSprite* joiner = AddCreature();
    std::strcpy(joiner->m_scriptName, "KELD");
    m_game->m_lstGlobalCreatures.AddTail(Element(joiner->m_id));
    m_game->m_lstGlobals.AddTail(Element(a->m_id));
    m_game->m_lstGlobals.AddTail(Element(joiner->m_id));
    m_game->m_lstGlobals.AddTail(Element(joiner->m_id));
    std::vector<ScreenNotice> notices;
    RecordingScreen<CScreenWorld> world("world", notices);
    ScreenStandIn<CScreenWorld> standIn(*m_app, m_app->m_pScreenWorld, world);

    EXPECT_EQ(m_game->AddCharacterToParty(joiner->m_id, -1), 1);
    EXPECT_EQ(Portraits(), (std::vector<int32_t>{a->m_id, b->m_id, joiner->m_id, -1, -1, -1}));
    EXPECT_EQ(Characters()[2], joiner->m_id);
    EXPECT_EQ(m_game->m_nCharacters, 3);
    EXPECT_TRUE(m_game->m_lstGlobalCreatures.IsEmpty());
    // Only the first node of the kept list goes.
    EXPECT_EQ(Ids(m_game->m_lstGlobals), (std::vector<int32_t>{a->m_id, joiner->m_id}));
    EXPECT_EQ(joiner->m_interactionDialog, "KELDI");
    EXPECT_EQ(joiner->m_nVoiceChannel, 18);
    EXPECT_EQ(notices, (std::vector<ScreenNotice>{{"world", "UpdatePortrait", 21}})) << "the joiner's slot";
    // Already in the portrait order.
    EXPECT_EQ(m_game->AddCharacterToParty(joiner->m_id, -1), 0);

    // The expansion campaign has its own companions' files.
    m_game->m_bExpansionCampaign = 1;
    CGameSprite* second = AddCreature();
    std::strcpy(second->m_scriptName, "KELD");
    m_game->m_lstFamiliars.AddTail(Element(second->m_id));
    EXPECT_EQ(m_game->AddCharacterToParty(second->m_id, 1), 1);
    EXPECT_EQ(second->m_interactionDialog, "KELD25I");
    EXPECT_TRUE(m_game->m_lstFamiliars.IsEmpty());
    // A given slot overwrites its entry; b keeps its character slot.
    EXPECT_EQ(Portraits(), (std::vector<int32_t>{a->m_id, second->m_id, joiner->m_id, -1, -1, -1}));
    EXPECT_EQ(Characters(), (std::vector<int32_t>{a->m_id, b->m_id, joiner->m_id, second->m_id, -1, -1}));
}

TEST_F(CVasGamePartyTest, ASeventhMemberOrAnUnresolvedOneChangesNothing)
{
    std::vector<CGameSprite*> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(AddCreature());
    SetParty(six);
    CGameSprite* seventh = AddCreature();
    m_game->m_lstGlobalCreatures.AddTail(Element(seventh->m_id));
    const auto before = Portraits();
    EXPECT_EQ(m_game->AddCharacterToParty(seventh->m_id, -1), 0);
    EXPECT_EQ(Portraits(), before);
    EXPECT_EQ(m_game->m_nCharacters, 6);
    EXPECT_EQ(Ids(m_game->m_lstGlobalCreatures), std::vector<int32_t>{seventh->m_id});

    SetParty({six[0]});
    m_game->m_lstGlobalCreatures.AddTail(Element(0x07000001));
    EXPECT_EQ(m_game->AddCharacterToParty(0x07000001, -1), 0);
    // The removals before the look-up stay done.
    EXPECT_EQ(Ids(m_game->m_lstGlobalCreatures), std::vector<int32_t>{seventh->m_id});
    EXPECT_EQ(m_game->m_nCharacters, 1);
}

TEST_F(CVasGamePartyTest, CharacterSlotsTakeOnlyEmptySlotsInRange)
{
    CGameSprite* a = AddCreature();
    for (int slot : {-1, 6, 100})
        EXPECT_EQ(m_game->SetCharacterSlot(slot, a->m_id), 0) << slot;
    EXPECT_EQ(m_game->SetCharacterSlot(3, a->m_id), 1);
    EXPECT_EQ(m_game->SetCharacterSlot(3, 77), 0);
    EXPECT_EQ(m_game->GetCharacterSlot(a->m_id), 3);
    EXPECT_EQ(m_game->FindCharacterSlot(a->m_id), 3);
    EXPECT_EQ(m_game->GetCharacterSlot(-1), -1);
    EXPECT_EQ(m_game->FindCharacterSlot(-1), 0);
    EXPECT_EQ(m_game->GetCharacterSlot(77), -1);
}

TEST_F(CVasGamePartyTest, MakePartyLeaderMovesTheLeaderToTheFront)
{
    std::vector<CGameSprite*> m;
    for (int i = 0; i < 7; ++i)
        m.push_back(AddCreature());
    const int32_t A = m[0]->m_id, B = m[1]->m_id, C = m[2]->m_id, L = m[3]->m_id, D = m[4]->m_id, E = m[5]->m_id,
                  X = m[6]->m_id;
    struct Case {
        int32_t leader;
        std::vector<int32_t> slots;
    } cases[] = {
        {L, {L, A, B, C, D, E}},
        {A, {A, B, C, L, D, E}},
        {X, {X, A, B, C, L, D}},
    };
    for (const Case& c : cases) {
        SetParty({m[0], m[1], m[2], m[3], m[4], m[5]});
        m_game->m_nPartyLeaderId = -1;
        m_game->MakePartyLeader(c.leader);
        EXPECT_EQ(Characters(), c.slots);
        EXPECT_EQ(m_game->m_nPartyLeaderId, c.leader);
        // The portrait order is not touched.
        EXPECT_EQ(Portraits()[0], A);
    }
}

TEST_F(CVasGamePartyTest, ALeaderThatResolvesFillsTheProtagonistTokens)
{
    CGameSprite* leader = AddCreature("Ardith");
    CStringTable& strings = m_app->m_stringTable;
    m_game->SetPartyLeaderId(0x07000001);
    EXPECT_EQ(m_game->m_nPartyLeaderId, 0x07000001);
    CString name;
    EXPECT_FALSE(strings.m_tokens.Lookup("CHARNAME", name));
    EXPECT_TRUE(LuaCalls().empty());

    m_game->SetPartyLeaderId(leader->m_id);
    ASSERT_TRUE(strings.m_tokens.Lookup("CHARNAME", name));
    EXPECT_STREQ(name, "Ardith");
    EXPECT_EQ(LuaCalls(), std::vector<std::string>{"buildQuestsTable()"});
    EXPECT_EQ(m_game->m_nPartyLeaderId, leader->m_id);
}

TEST_F(CVasGamePartyTest, ClearCharacterSlotTakesTheCreatureOutOfPartyListsAndArea)
{
    CGameArea* area = PutArea(0);
    CGameSprite* a = AddCreature();
    CGameSprite* b = AddCreature();
    SetParty({a, b});
    for (CGameSprite* member : {a, b}) {
        member->AddToArea(area, CPoint(100, 100), 0, 0);
        area->m_visibility.AddViewer(member->m_id);
    }
    area->SortDrawLists();
    struct Case {
        uint8_t before, after;
    } counts[] = {{3, 2}, {0, 0}, {255, 255}};
    for (const Case& c : counts) {
        SetParty({a, b});
        b->AddToArea(area, CPoint(100, 100), 0, 0);
        area->m_visibility.AddViewer(b->m_id);
        area->m_nPartyCount = c.before;
        EXPECT_EQ(m_game->ClearCharacterSlot(1), 1);
        EXPECT_EQ(area->m_nPartyCount, c.after);
        EXPECT_EQ(b->m_area, nullptr);
        EXPECT_FALSE(area->m_visibility.IsViewer(b->m_id));
        EXPECT_TRUE(area->m_visibility.IsViewer(a->m_id));
        EXPECT_EQ(Characters()[1], -1);
        EXPECT_EQ(Portraits(), (std::vector<int32_t>{a->m_id, -1, -1, -1, -1, -1}));
        // The keep flag put it into the kept list, and the slot took it out again.
        EXPECT_TRUE(m_game->m_lstGlobals.IsEmpty());
    }
    EXPECT_EQ(LuaCalls().back(), "clearCharacterSlot(2,false)");
    EXPECT_EQ(m_game->ClearCharacterSlot(1), 0);
    EXPECT_EQ(m_game->ClearCharacterSlot(6), 0);
    EXPECT_EQ(m_game->ClearCharacterSlot(-1), 0);

    JoinSession(true);
    EXPECT_EQ(m_game->ClearCharacterSlot(0), 1);
    EXPECT_EQ(LuaCalls().back(), "clearCharacterSlot(1,true)");
}

TEST_F(CVasGamePartyTest, RebuildPartyKeepsChosenSlotsInJoinOrderInASession)
{
    std::vector<CGameSprite*> m;
    for (int i = 0; i < 4; ++i)
        m.push_back(AddCreature());
    // Join slots 0, 2, 3, 5 hold creatures; the portrait order is stale.
    const int32_t slots[6] = {m[0]->m_id, -1, m[1]->m_id, m[2]->m_id, -1, m[3]->m_id};
    std::copy(slots, slots + 6, m_game->m_characters);
    std::fill(m_game->m_characterPortraits, m_game->m_characterPortraits + 6, 0x12345);

    m_game->RebuildParty();
    EXPECT_EQ(Characters(), (std::vector<int32_t>{m[0]->m_id, m[1]->m_id, m[2]->m_id, m[3]->m_id, -1, -1}));
    EXPECT_EQ(Portraits(), Characters());
    EXPECT_EQ(m_game->m_nCharacters, 4);
    EXPECT_EQ(m[2]->m_statistics.m_bWithParty, 1u);

    JoinSession(true);
    CSessionSettings& settings = m_game->m_multiplayerSettings;
    std::copy(slots, slots + 6, m_game->m_characters);
    const uint8_t status[6] = {1, 1, 12, 1, 0, 1};
    const int32_t controllers[6] = {1, 9, 2, 1, 9, 2};
    for (int slot = 0; slot < 6; ++slot) {
        settings.m_characterStatus[slot] = status[slot];
        settings.m_characterControllers[slot] = controllers[slot];
    }
    m_app->m_network.ClearSentPackets();
    m_game->RebuildParty();
    EXPECT_EQ(Characters(), (std::vector<int32_t>{m[0]->m_id, m[2]->m_id, m[3]->m_id, -1, -1, -1}));
    EXPECT_EQ(Portraits(), Characters());
    for (int slot = 0; slot < 6; ++slot) {
        const bool used = slot < 3;
        EXPECT_EQ(settings.GetCharacterStatus(slot), used ? 11 : 12) << slot;
        EXPECT_EQ(settings.m_characterReady[slot], used ? 1 : 0) << slot;
    }
    EXPECT_EQ(settings.GetCharacterControllerId(1), 1); // join slot 3's player
    EXPECT_EQ(settings.GetCharacterControllerId(2), 2);
    EXPECT_EQ(settings.GetCharacterControllerId(4), 0);
    EXPECT_EQ(SessionSettingsSentBy(m_app->m_network), 1);
}

TEST_F(CVasGamePartyTest, SwappingTheFirstPortraitLetsTheNewFirstMemberSpeak)
{
    CGameSprite* a = AddCreature();
    CGameSprite* b = AddCreature();
    CGameSprite* c = AddCreature();
    SetParty({a, b, c});
    EXPECT_EQ(m_game->SwapPortraitSlots(1, 2), 1);
    EXPECT_EQ(Portraits()[1], c->m_id);
    EXPECT_TRUE(Queued<CMessagePlaySound>().empty());

    EXPECT_EQ(m_game->SwapPortraitSlots(2, 0), 1);
    EXPECT_EQ(Portraits(), (std::vector<int32_t>{b->m_id, c->m_id, a->m_id, -1, -1, -1}));
    const auto sounds = Queued<CMessagePlaySound>();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->m_category, 7);
    EXPECT_EQ(sounds[0]->m_showText, 1);
    EXPECT_EQ(sounds[0]->m_targetId, b->m_id);
    EXPECT_EQ(sounds[0]->m_callerId, b->m_id);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(b->m_nLastSoundCategory, 7);

    // An empty slot stops the reload and the voice.
    EXPECT_EQ(m_game->SwapPortraitSlots(0, 4), 1);
    EXPECT_TRUE(Queued<CMessagePlaySound>().empty());
    for (auto [x, y] : {std::pair{-1, 0}, {0, 6}, {6, 6}})
        EXPECT_EQ(m_game->SwapPortraitSlots(x, y), 0);
}

TEST_F(CVasGamePartyTest, KeptCreaturesAndFamiliarsAreListedOnce)
{
    CGameSprite* member = AddCreature();
    SetParty({member});
    CGameSprite* kept = AddCreature();
    // Sorting keeps copies of spells that exist, by the names players read.
    m_install.WriteFile("dialog.tlk", datakit::WriteTlk({{0, "", 0, 0, ""}, {1, "", 0, 0, "Bravo"}, {1, "", 0, 0, "Alpha"}}));
    m_app->m_stringTable.OpenFile(0, "install:/dialog.tlk");
    for (const auto& [name, text] : {std::pair<const char*, uint32_t>{"SPWI1", 2}, {"SPWI2", 1}}) {
        datakit::SpellFileData data;
        data.name = text;
        Override(std::string(name) + ".spl", datakit::SpellFile(data));
    }
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    auto* spell = new CCreatureFileMemorizedSpell{{'S', 'P', 'W', 'I', '2'}, 1};
    auto* first = new CCreatureFileMemorizedSpell{{'S', 'P', 'W', 'I', '1'}, 1};
    kept->m_memorizedSpellsMage[0].AddTail(spell);
    kept->m_memorizedSpellsMage[0].AddTail(first);

    EXPECT_EQ(m_game->AddGlobalCreature(member->m_id), 0);
    EXPECT_EQ(m_game->AddGlobalCreature(kept->m_id), 1);
    EXPECT_EQ(kept->m_memorizedSpellsMage[0].GetHead(), first);
    EXPECT_EQ(m_game->AddGlobalCreature(kept->m_id), 0);
    EXPECT_EQ(m_game->AddFamiliar(kept->m_id), 0);
    // An id that does not resolve stays listed but fails.
    EXPECT_EQ(m_game->AddFamiliar(0x07000001), 0);
    EXPECT_EQ(Ids(m_game->m_lstFamiliars), std::vector<int32_t>{0x07000001});
    EXPECT_EQ(m_game->RemoveFamiliar(0x07000001), 1);
    EXPECT_EQ(m_game->RemoveFamiliar(0x07000001), 0);
    EXPECT_EQ(m_game->RemoveGlobalCreature(kept->m_id), 1);
}

TEST_F(CVasGamePartyTest, MoveGlobalsByResRefPostsAMoveForEachKeptCreatureOfThatFile)
{
    CGameSprite* first = AddCreature();
    CGameSprite* other = AddCreature();
    CGameSprite* second = AddCreature();
    first->m_resRef = "GUARD";
    other->m_resRef = "GUARD2";
    second->m_resRef = "guard";
    first->m_position = CPoint(10, 20);
    second->m_position = CPoint(30, 40);
    for (CGameSprite* c : {first, other, second})
        m_game->m_lstGlobals.AddTail(Element(c->m_id));
    m_game->m_lstGlobals.AddTail(Element(0x07000001));

    m_game->MoveGlobalsByResRef("GUARD", "", CPoint(5, 5), first->m_id);
    m_game->MoveGlobalsByResRef("", "AR0200", CPoint(5, 5), first->m_id);
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);

    m_game->MoveGlobalsByResRef("Guard", "AR0200", CPoint(0, 0), other->m_id);
    auto moves = Queued<CMessageMoveGlobal>();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0]->m_callerId, first->m_id);
    EXPECT_EQ(moves[0]->m_targetId, other->m_id);
    EXPECT_STREQ(moves[0]->m_area, "AR0200");
    EXPECT_EQ(moves[0]->m_point, CPoint(10, 20));
    EXPECT_EQ(moves[1]->m_callerId, second->m_id);
    EXPECT_EQ(moves[1]->m_point, CPoint(30, 40));
    m_app->m_router.DiscardMessages();

    m_game->MoveGlobalsByResRef("GUARD", "AR0200", CPoint(7, 8), other->m_id);
    moves = Queued<CMessageMoveGlobal>();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1]->m_point, CPoint(7, 8));
}

TEST_F(CVasGamePartyTest, FamiliarPoolIndexesByAlignmentAndRank)
{
    for (int i = 0; i < CVasGame::kAlignmentCount; ++i)
        m_game->m_familiarResRefs[i] = ("FAMDEF" + std::to_string(i)).c_str();
    // One named familiar in every list, so the indexes show in the name.
    for (int a = 0; a < CVasGame::kAlignmentCount; ++a)
        for (int r = 0; r < CVasGame::kFamiliarRanks; ++r)
            m_game->m_familiarPool[a][r].AddTail(new CResRef(("F" + std::to_string(a) + std::to_string(r)).c_str()));
    struct Case {
        int rank;
        uint8_t alignment;
        const char* name;
    } cases[] = {
        {0, 0x11, "F00"}, {1, 0x11, "FAMDEF0"}, {5, 0x11, "F04"}, {12, 0x33, "F88"},
        {8, 0x22, "F47"}, {9, 0x13, "F28"},     {3, 0x00, ""},    {3, 0x34, ""},   {3, 0x01, ""},
    };
    // Rank 1 shares index 0 with rank 0, whose only familiar was taken.
    for (const Case& c : cases) {
        CResRef name("XXXX");
        m_game->PickFamiliarResRef(c.rank, c.alignment, name);
        EXPECT_EQ(name, c.name) << c.rank << " " << int(c.alignment);
    }
}

TEST_F(CVasGamePartyTest, APickedFamiliarLeavesEveryMachinesPool)
{
    JoinSession(true);
    CPtrList& pool = m_game->m_familiarPool[4][2];
    for (const char* name : {"FAMA", "FAMB", "FAMC"})
        pool.AddTail(new CResRef(name));
    const int script[] = {16384}; // k = (3 x 16384) >> 15 = 1
    PellixScriptRand(script, 1);
    CResRef name;
    m_game->PickFamiliarResRef(3, 0x22, name);
    PellixScriptRand(nullptr, 0);
    EXPECT_EQ(name, "FAMB");
    EXPECT_EQ(pool.GetCount(), 2);

    // The other machines receive the name and indexes and take it out too.
    const CPtrList& sent = m_app->m_network.GetSentPackets();
    ASSERT_EQ(sent.GetCount(), 1);
    const auto* packet = static_cast<const CNetwork::CPacket*>(sent.GetTail());
    EXPECT_EQ(packet->m_minor, CMessageFamiliarRemoveResRef::kSubtype);
    std::vector<uint8_t> frame = {0xFF, 'C', uint8_t(CMessageFamiliarRemoveResRef::kSubtype)};
    frame.insert(frame.end(), packet->m_pData, packet->m_pData + packet->m_nLength);
    // A peer whose pool still holds the name.
    pool.AddHead(new CResRef("FAMB"));
    CMessageFamiliarRemoveResRef received;
    ASSERT_EQ(received.Unmarshal(frame.data(), uint32_t(frame.size())), 1);
    received.Run();
    EXPECT_EQ(pool.GetCount(), 2);
    EXPECT_EQ(*static_cast<CResRef*>(pool.GetHead()), "FAMA");
    // A damaged payload is refused.
    CMessageFamiliarRemoveResRef shortOne;
    EXPECT_EQ(shortOne.Unmarshal(frame.data(), uint32_t(frame.size() - 1)), 0);

    // Indexes above 8 do nothing; an empty pool gives the default unposted.
    m_game->RemoveFamiliarResRef(9, 2, "FAMA");
    m_game->RemoveFamiliarResRef(4, 9, "FAMA");
    EXPECT_EQ(pool.GetCount(), 2);
    m_game->m_familiarResRefs[0] = "FAMLG";
    m_app->m_network.ClearSentPackets();
    m_game->PickFamiliarResRef(2, 0x11, name);
    EXPECT_EQ(name, "FAMLG");
    EXPECT_EQ(m_app->m_network.GetSentPackets().GetCount(), 0);
}

TEST_F(CVasGamePartyTest, PartyGoldChangesHereOrThroughTheSession)
{
    struct Case {
        uint32_t gold;
        int32_t amount;
        uint32_t after;
    } cases[] = {{200, -500, 0}, {200, -200, 0}, {200, -50, 150}, {200, 0, 200}, {200, 75, 275}};
    for (const Case& c : cases) {
        m_game->m_nPartyGold = c.gold;
        m_game->AddPartyGold(c.amount);
        EXPECT_EQ(m_game->m_nPartyGold, c.after) << c.amount;
    }
    EXPECT_EQ(m_app->m_router.GetQueuedCount(), 0);

    JoinSession(false);
    m_game->m_nPartyGold = 200;
    m_game->AddPartyGold(-30);
    const auto gold = Queued<CMessagePartyGold>();
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_EQ(gold[0]->m_amount, -30);
    EXPECT_EQ(gold[0]->m_relative, 1);
    EXPECT_EQ(gold[0]->m_feedback, 0);
    EXPECT_EQ(m_game->m_nPartyGold, 200u);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(m_game->m_nPartyGold, 170u);
}

TEST_F(CVasGamePartyTest, AGoldEffectOnAMemberChangesThePartyGoldOnEveryMachine)
{
    CGameSprite* member = AddCreature("member");
    SetParty({member});
    JoinSession(false);
    m_game->m_nPartyGold = 300;
    auto effect = [](int32_t param1, uint32_t param2) {
        CItemEffectRecord record;
        record.InitForOpcode(105);
        record.m_effectAmount = uint32_t(param1);
        record.m_dWFlags = param2;
        return std::unique_ptr<CGameEffect>(
            CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1));
    };
    effect(500, 0)->ApplyEffect(member);
    effect(1000, 1)->ApplyEffect(member);
    const auto gold = Queued<CMessagePartyGold>();
    ASSERT_EQ(gold.size(), 2u);
    EXPECT_EQ(gold[0]->m_amount, -300);
    EXPECT_EQ(gold[0]->m_feedback, 1);
    EXPECT_EQ(gold[1]->m_amount, 700);
    // The other machine is sent both; here they run in order.
    EXPECT_GE(m_app->m_network.GetSentPackets().GetCount(), 2);
    EXPECT_EQ(m_game->m_nPartyGold, 300u);
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(m_game->m_nPartyGold, 700u);
}

TEST_F(CVasGamePartyTest, ToggleAIFlipsTheSwitchAndTellsTheMenus)
{
    for (int expected : {1, 0}) {
        m_game->ToggleAI();
        EXPECT_EQ(m_game->m_bPartyAI, expected);
        RunLua("toggled = aiButtonToggle");
        lua_State* L = PellixGetLua();
        lua_getglobal(L, "toggled");
        EXPECT_EQ(lua_tointeger(L, -1), expected);
        lua_pop(L, 1);
    }
}

class CVasGameCompositionTest : public PartyTestFixture {
protected:
    void SetUp() override
    {
        PartyTestFixture::SetUp();
        LoadTable(m_game->m_ruleTables.m_tabPDIALOG,
                  datakit::TwoDAWriter("NONE").Columns({"JOIN_DIALOG_FILE"}).Row("KELD", {"KELDJ"}));
        m_area = PutArea(0);
        m_area->m_nPartyCount = 1;
    }
    CGameSprite* Member(const char* script)
    {
        CGameSprite* creature = AddCreature(script);
        std::strcpy(creature->m_scriptName, script);
        creature->AddToArea(m_area, CPoint(50, 50), 0, 0);
        return creature;
    }
    std::vector<int16_t> Triggers()
    {
        std::vector<int16_t> ids;
        for (CMessageSetTrigger* message : Queued<CMessageSetTrigger>())
            ids.push_back(message->m_trigger.m_triggerId);
        return ids;
    }
    CGameArea* m_area = nullptr;
};

TEST_F(CVasGameCompositionTest, MembersLeavingAndJoiningChangeSidesAndTellTheParty)
{
    CGameSprite* a = Member("ANNA");
    CGameSprite* b = Member("BRAN");
    CGameSprite* keld = Member("KELD");
    CGameSprite* newcomer = Member("NOONE");
    SetParty({a, b});
    b->m_derivedState = CGameSprite::kStateDead;
    b->m_items[20] = new CItem;
    b->m_nFlagsWord = 0x2;
    m_game->m_worldTime.m_gameTime = 5000;

    const int32_t received[6] = {a->m_id, keld->m_id, newcomer->m_id, -1, -1, -1};
    EXPECT_EQ(m_game->ApplyPartyComposition(received, 0, nullptr), 1);
    EXPECT_EQ(Characters(), (std::vector<int32_t>{a->m_id, keld->m_id, newcomer->m_id, -1, -1, -1}));
    EXPECT_EQ(m_game->m_nCharacters, 3);
    // b was let go: neutral, dead, so it dropped what it may drop (standing
    // in no area, nothing) and kept its time.
    EXPECT_EQ(b->GetAIType().m_ea, 128);
    EXPECT_EQ(b->m_startType.m_ea, 128);
    EXPECT_NE(b->m_items[20], nullptr);
    EXPECT_EQ(b->m_nDeathTime, 5000u);
    EXPECT_EQ(Ids(m_game->m_lstGlobals).front(), b->m_id);
    // The two newcomers joined the party's side with their join dialogs.
    EXPECT_EQ(keld->GetAIType().m_ea, 2);
    EXPECT_EQ(keld->m_liveType.m_ea, 2);
    EXPECT_EQ(keld->m_dialog, "KELDJ");
    EXPECT_EQ(newcomer->m_dialog, "MULTIG");
    // Party count: one left, two came.
    EXPECT_EQ(m_area->m_nPartyCount, 2);
    // One "left" trigger per member, then "joined" for each newcomer.
    const std::vector<int16_t> triggers = Triggers();
    EXPECT_EQ(std::count(triggers.begin(), triggers.end(), 5), 1);
    EXPECT_EQ(std::count(triggers.begin(), triggers.end(), 4), 2 + 3);
    const auto moves = Queued<CMessageVisibilityMapMove>();
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0]->m_add, 0);
    EXPECT_EQ(moves[0]->m_targetId, b->m_id);
    EXPECT_EQ(moves[1]->m_add, 1);
}

TEST_F(CVasGameCompositionTest, TheWaitingQueueFollowsTheReceivedOne)
{
    CGameSprite* a = Member("ANNA");
    CGameSprite* stays = Member("KELD");
    CGameSprite* leaves = Member("BRAN");
    CGameSprite* arrives = Member("KELD");
    SetParty({a});
    m_game->AddCharacterOverflow(stays->m_id);
    m_game->AddCharacterOverflow(leaves->m_id);
    const int32_t characters[6] = {a->m_id, -1, -1, -1, -1, -1};
    const int32_t waiting[2] = {stays->m_id, arrives->m_id};
    EXPECT_EQ(m_game->ApplyPartyComposition(characters, 2, waiting), 1);
    ASSERT_EQ(m_game->m_characterOverflow.GetSize(), 2);
    EXPECT_EQ(int32_t(uintptr_t(m_game->m_characterOverflow[1])), arrives->m_id);
    EXPECT_EQ(m_game->m_nCharacterOverflowCount, 3);
    EXPECT_EQ(leaves->GetAIType().m_ea, 128);
    EXPECT_EQ(arrives->GetAIType().m_ea, 2);
    EXPECT_EQ(stays->GetAIType().m_ea, 2); // unchanged
    EXPECT_TRUE(Queued<CMessageVisibilityMapMove>().empty());
}

TEST_F(CVasGameCompositionTest, AnIdThatDoesNotResolveStopsWithTheOldSlots)
{
    CGameSprite* a = Member("ANNA");
    CGameSprite* b = Member("BRAN");
    SetParty({a, b});
    const int32_t received[6] = {a->m_id, 0x07000001, -1, -1, -1, -1};
    EXPECT_EQ(m_game->ApplyPartyComposition(received, 0, nullptr), 0);
    EXPECT_EQ(Characters(), (std::vector<int32_t>{a->m_id, b->m_id, -1, -1, -1, -1}));
    const int32_t waiting[1] = {0x07000002};
    const int32_t same[6] = {a->m_id, b->m_id, -1, -1, -1, -1};
    EXPECT_EQ(m_game->ApplyPartyComposition(same, 1, waiting), 0);
    EXPECT_EQ(m_game->m_characterOverflow.GetSize(), 0);
}

TEST_F(CVasGameCompositionTest, TheHostPassesTheCompositionOnWithTheSlotsSettings)
{
    JoinSession(true);
    CGameSprite* a = Member("ANNA");
    CGameSprite* b = Member("BRAN");
    a->m_controllerPlayer = 1;
    b->m_controllerPlayer = 2; // another player's creature: no triggers or moves from here
    SetParty({a});
    const int32_t received[6] = {a->m_id, b->m_id, -1, -1, -1, -1};
    EXPECT_EQ(m_game->ApplyPartyComposition(received, 0, nullptr), 1);
    const CSessionSettings& settings = m_game->m_multiplayerSettings;
    EXPECT_EQ(settings.GetCharacterStatus(1), 11);
    EXPECT_EQ(settings.m_characterReady[1], 1);
    EXPECT_TRUE(Triggers().empty());
    EXPECT_TRUE(Queued<CMessageVisibilityMapMove>().empty());
    EXPECT_EQ(PacketsSentBy(m_app->m_network, 'p', 'A'), 1);
    EXPECT_EQ(SessionSettingsSentBy(m_app->m_network), 1);
}

} // namespace
