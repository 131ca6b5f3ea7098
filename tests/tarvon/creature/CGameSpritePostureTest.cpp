// Standing up and lying down in the area's draw lists, sight by
// infravision, interruptions, lightning, and the upkeep of the overlays
// and the damage spray, over real creature files, search maps, cells and
// waves read through the resource manager.

#include "pellix/res/CResCell.h"
#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/video/VidImageSeams.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/creature/CGameSpriteSounds.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/rules/CItem.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/RiffWriter.h"

#include <gtest/gtest.h>

using datakit::CreatureFile;

namespace {

// Adds three things to the application fixture: a sound mixer over the fake AL, a cell lookup that
// serves one named cell, and a typed view of the message queue. The tests place their creature on
// search cell (1, 1), and Marks reads that same cell.
class CGameSpritePostureTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        // The mixer is made the shared one before the test body runs, so any sound a creature
        // starts finds it.
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(8, 21);
    }
    void TearDown() override
    {
        // The base fixture goes down first, while the mixer and the cell lookup still stand. The
        // mixer is deleted only after the shared pointer has been cleared, so nothing can reach it
        // once it is gone.
        CreatureAppTest::TearDown();
        VidSetResourceLookups(VidResourceLookups{});
        // The pointer is static and outlives the fixture object, whereas the cell it points at
        // dies with the object. Left set, it would dangle into the next test.
        s_cell = nullptr;
        SoundSetMixer(nullptr);
        delete m_mixer;
    }
    CGameSprite& Creature(CGameArea* area = nullptr, uint8_t race = 1)
    {
        CreatureFile file = StandInFile();
        file.race = race;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        if (area != nullptr)
            Place(*sprite, *area, SearchCellCentre(CPoint(1, 1)));
        return *sprite;
    }
    // Reads the live marks of the cell Creature places on; nonzero means that the footprint is in
    // the search map.
    static int Marks(CGameArea& area) { return area.m_searchMap.GetLiveMarks(CPoint(1, 1)); }
    // A cell of sequences with the given frame counts, parsed from the
    // kit's bytes (the test application builds no image classes).
    void Cell(const std::string& name, std::vector<int> lengths)
    {
        datakit::CevV1 cev;
        cev.palette.assign(256, 0);
        // A single one-pixel frame is enough: every entry of every sequence refers to frame 0, so
        // only the lengths differ. Lengths {2, 3, 3} give sequences 0, 1 and 2 with 2, 3 and 3
        // entries.
        cev.frames.push_back({1, 1, 0, 0, true, std::string(1, '\x01')});
        for (int length : lengths)
            cev.cycles.push_back(std::vector<uint16_t>(size_t(length), 0));
        m_cellBytes = datakit::WriteCevV1(cev);
        m_cell = std::make_unique<CResCell>();
        // On failure this leaves only Cell, not the calling test, and the lookup is then never
        // installed.
        ASSERT_TRUE(m_cell->ParseBytes(reinterpret_cast<const uint8_t*>(m_cellBytes.data()), m_cellBytes.size()));
        s_cell = m_cell.get();
        s_cellName = name;
        VidResourceLookups lookups;
        // The lambda captures nothing and so reaches the cell through the two statics. A name
        // other than the one given to Cell yields null.
        lookups.cell = [](const char* wanted) { return s_cellName == wanted ? s_cell : nullptr; };
        VidSetResourceLookups(lookups);
    }
    void Rescan()
    {
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    // Collects the queued messages of one type from head to tail without taking them out. The
    // pointers are still the queue's entries, so read them before ProcessMessages runs.
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        // GetNext returns the entry and moves the position on. The entry is an untyped pointer and
        // has to become a CMessage before dynamic_cast can test its real type.
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }

    // As a member it exists before SetUp creates the mixer and is still there when TearDown
    // deletes it.
    FakeAL m_al;
    CSoundMixer* m_mixer = nullptr;
    // Declared before m_cell and therefore destroyed after it, so the bytes outlast the cell
    // parsed from them.
    std::string m_cellBytes;
    std::unique_ptr<CResCell> m_cell;
    static inline CResCell* s_cell = nullptr;
    static inline std::string s_cellName;
};

} // namespace

TEST_F(CGameSpritePostureTest, RequestsWaitForAListPositionAndCancelOut)
{
    CGameSprite& sprite = Creature();
    // With no list position the call returns 0 and is remembered as a stand-up request. The
    // opposite call uses that request up instead of adding its own, which leaves both counters at
    // 0.
    EXPECT_EQ(sprite.ReleaseGroundPosition(), 0);
    EXPECT_EQ(sprite.TakeGroundPosition(), 0);
    EXPECT_EQ(sprite.m_nStandUpRequests, 0);
    EXPECT_EQ(sprite.m_nLieDownRequests, 0);
    sprite.TakeGroundPosition();
    sprite.TakeGroundPosition();
    EXPECT_EQ(sprite.m_nLieDownRequests, 2);

    // Once listed, the per-tick logic carries out one a tick.
    CGameArea& area = Area({"....", "....", "...."});
    Place(sprite, area, SearchCellCentre(CPoint(1, 1)));
    // Dead, so that lying down also takes the footprint out of the search map.
    sprite.m_derivedStats.m_stateFlags = CGameSprite::kStateDead;
    sprite.CarryOutPostureRequests();
    EXPECT_EQ(sprite.m_nLieDownRequests, 1);
    EXPECT_EQ(sprite.m_drawListType, 1);
    EXPECT_EQ(sprite.m_bInSearchMap, 0);
    EXPECT_EQ(sprite.m_bSearchMapRestore, 1);
    EXPECT_EQ(Marks(area), 0);
    // The sort gives the creature its position in the new list. Without one, the second request
    // could not be carried out.
    area.SortDrawLists();
    ASSERT_NE(sprite.m_drawListPosition, nullptr);
    // The creature already lies in the back list, yet the request is still used up: the counter
    // goes from 1 to 0.
    sprite.CarryOutPostureRequests();
    EXPECT_EQ(sprite.m_nLieDownRequests, 0);
}

TEST_F(CGameSpritePostureTest, StandingUpAndLyingDownMoveBetweenTheLists)
{
    CGameArea& area = Area({"....", "....", "...."});
    CGameSprite& sprite = Creature(&area);
    const int standing = Marks(area);
    // Later checks compare against this value; if it were 0 they could not tell a kept footprint
    // from a missing one.
    ASSERT_NE(standing, 0);
    // Already standing in the front list.
    EXPECT_EQ(sprite.ReleaseGroundPosition(), 0);
    EXPECT_EQ(sprite.m_drawListType, 0);

    // Lying down alive keeps the footprint; dead takes it out.
    EXPECT_EQ(sprite.TakeGroundPosition(), 1);
    EXPECT_EQ(sprite.m_drawListType, 1);
    EXPECT_EQ(Marks(area), standing);
    area.SortDrawLists();
    EXPECT_EQ(sprite.TakeGroundPosition(), 0);

    // In the back list with 0x1: it leaves the ground and wakes.
    sprite.m_derivedStats.m_stateFlags = CGameSprite::kStateSleeping;
    // The result 0 says only that the list did not change. Waking and leaving the search map
    // happen all the same.
    EXPECT_EQ(sprite.TakeGroundPosition(), 0);
    EXPECT_EQ(sprite.m_derivedStats.m_stateFlags & CGameSprite::kStateSleeping, 0u);
    EXPECT_EQ(Marks(area), 0);
    // This flag remembers that a footprint was taken out; standing up puts it back and clears the
    // flag.
    EXPECT_EQ(sprite.m_bSearchMapRestore, 1);

    // Standing up puts the footprint back.
    EXPECT_EQ(sprite.ReleaseGroundPosition(), 1);
    EXPECT_EQ(sprite.m_drawListType, 0);
    EXPECT_EQ(Marks(area), standing);
    EXPECT_EQ(sprite.m_bSearchMapRestore, 0);
    area.SortDrawLists();

    // An animation that cannot lie down never changes lists.
    CGameAnimationTypeStandIn::Of(sprite.m_pAnimation)->m_bCanLieDown = 0;
    sprite.m_derivedStats.m_stateFlags = CGameSprite::kStateDead;
    // The result is 1 although neither the list nor the footprint changes, so a 1 alone does not
    // prove a move.
    EXPECT_EQ(sprite.TakeGroundPosition(), 1);
    EXPECT_EQ(sprite.m_drawListType, 0);
    EXPECT_EQ(Marks(area), standing);
}

TEST_F(CGameSpritePostureTest, InfravisionByStateAndRace)
{
    datakit::TwoDAWriter feats("0");
    feats.Columns({"VALUE"});
    // HUMAN holds 2 rather than 0, which shows that a nonzero VALUE is not enough.
    feats.Row("HUMAN", {"2"});
    feats.Row("ELF", {"1"});
    Table("RACEFEAT", feats);
    Game();
    const struct {
        uint8_t race;
        uint32_t state;
        bool expected;
    } cases[] = {
        {2, 0, true},        // ELF: VALUE 1
        {1, 0, false},       // HUMAN: VALUE 2
        {200, 0, false},     // no row
        {1, 0x20000, true},  // granted
        {2, 0x1, false},     // asleep, even with the race
        {1, 0x20001, false}, // asleep, even when granted
    };
    for (const auto& k : cases) {
        CGameSprite& sprite = Creature(nullptr, k.race);
        sprite.m_derivedStats.m_stateFlags = k.state;
        // The race is cast to int because a uint8_t would print as a character.
        EXPECT_EQ(sprite.HasInfravision(), k.expected) << int(k.race) << " " << k.state;
    }
}

TEST_F(CGameSpritePostureTest, InterruptibleUnlessDyingPartyDialogOrHeldAction)
{
    CGameSprite& sprite = Creature();
    EXPECT_TRUE(sprite.IsInterruptible());
    sprite.m_curAction.m_flags = 0x1;
    EXPECT_FALSE(sprite.IsInterruptible());
    // Replacing 0x1 clears the flag that blocked above, leaving the dialog as the condition under
    // test.
    sprite.m_curAction.m_flags = 0x2;
    sprite.SetInDialog(1, -1);
    EXPECT_FALSE(sprite.IsInterruptible());
    sprite.SetInDialog(0, -1);
    Game().m_bGameOverStarted = 1;
    EXPECT_FALSE(sprite.IsInterruptible());
    // Reset so that the game is left as it was found.
    Game().m_bGameOverStarted = 0;
}

TEST_F(CGameSpritePostureTest, LightningStrikesByArmourInsideTheView)
{
    auto armour = [this](const std::string& name, const char code[2]) {
        datakit::ItemFileData item;
        item.animation[0] = code[0];
        item.animation[1] = code[1];
        Item(name, item);
    };
    armour("PLATE", "4A");
    armour("CHAIN", "3A");
    armour("ROBE", "3W");
    CGameArea& area = Area({"....", "....", "...."});
    area.m_areaScriptId = 4242;
    area.m_view.m_viewPosition = CPoint(0, 0);
    area.m_view.m_viewRect = CRect(0, 0, 100, 100);
    // The roll that gives p = (r * 100) >> 15.
    auto roll = [](int p) { return (p * 32768 + 99) / 100; };
    // The cases sit on both sides of each limit: code 3A is struck up to p = 64, while a robe or
    // no armour is struck up to 29. Code 4A is struck even at 99, the highest p.
    const struct {
        const char* armour;
        int p;
        bool strikes;
    } cases[] = {
        {"PLATE", 99, true}, {"CHAIN", 64, true}, {"CHAIN", 65, false}, {"ROBE", 29, true},
        {"ROBE", 30, false}, {nullptr, 29, true}, {nullptr, 30, false},
    };
    for (const auto& k : cases) {
        CGameSprite& sprite = Creature(&area);
        if (k.armour != nullptr)
            sprite.m_items[1] = new CItem(CResRef(k.armour));
        // Empties the queue, so that the count below covers this strike alone.
        m_app->m_router.ProcessMessages();
        // For p = 65 the helper gives (65 * 32768 + 99) / 100 = 21300, and 21300 * 100 >> 15 is 65
        // again. Without the added 99 the division would round down to 21299, which gives 64.
        Rand({roll(k.p)});
        sprite.StrikeByLightning();
        const auto posted = Queued<CMessageAddAction>();
        ASSERT_EQ(posted.size(), k.strikes ? 1u : 0u) << (k.armour ? k.armour : "none") << " " << k.p;
        if (k.strikes) {
            EXPECT_EQ(posted[0]->m_action.m_actionId, 181);
            EXPECT_EQ(posted[0]->m_action.m_name1, "SpWi938");
            // The strike is posted in the name of the area's script object, with the creature
            // itself as target.
            EXPECT_EQ(posted[0]->m_callerId, 4242);
            EXPECT_EQ(posted[0]->m_targetId, sprite.m_id);
        }
        sprite.RemoveFromArea();
    }
    // Outside the view: never.
    CGameSprite& away = Creature(&area);
    away.m_items[1] = new CItem(CResRef("PLATE"));
    // Plate and a roll of 0 would strike inside the view, so only the moved view can prevent it
    // here.
    area.m_view.m_viewPosition = CPoint(500, 500);
    m_app->m_router.ProcessMessages();
    Rand({0});
    away.StrikeByLightning();
    EXPECT_TRUE(Queued<CMessageAddAction>().empty());

    // The posted strike lands in the creature's queue.
    area.m_view.m_viewPosition = CPoint(0, 0);
    Rand({0});
    away.StrikeByLightning();
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(away.m_actionQueue.GetCount(), 1);
}

TEST_F(CGameSpritePostureTest, OverlaysLoopAfterTheirOpeningAndShareOneSound)
{
    Cell("GLOBE", {2, 3, 3});
    const std::string pcm(400, '\x11');
    Override("AFT_P01.wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
    Rescan();
    CGameArea& area = Area({"....", "....", "...."});
    m_mixer->SetActiveArea(&area);
    m_mixer->SetListenPosition(24, 18, 0);
    CGameSprite& sprite = Creature(&area);
    CGameSpriteOverlays& overlays = sprite.Overlays();
    // All three overlays share one cell: sequence 0 is the opening, 1 and 2 are the loops.
    for (CVidCell* cell : {&overlays.m_sanctuaryCell, &overlays.m_minorGlobeCell, &overlays.m_shieldGlobeCell})
        cell->SetResRef("GLOBE");
    sprite.m_bSanctuary = sprite.m_bMinorGlobe = sprite.m_bShieldGlobe = 1;

    // Sequence 0 has two frames: one step, then at its end the roll picks.
    Rand({0x4000, 0, 0});
    // The opening has 2 frames, so this update moves from frame 0 to 1 and the next one reaches
    // its end. There the first roll, 0x4000, halfway through the range of 0x8000, picks the second
    // loop.
    sprite.UpdateEffectAnimations();
    EXPECT_EQ(overlays.m_sanctuaryCell.m_nCurrentSequence, 0);
    EXPECT_EQ(overlays.m_sanctuaryCell.m_nCurrentFrame, 1);
    sprite.UpdateEffectAnimations();
    EXPECT_EQ(overlays.m_sanctuaryCell.m_nCurrentSequence, 2);
    EXPECT_EQ(overlays.m_sanctuaryCell.m_nCurrentFrame, 0);
    // Ten updates run past the end of the 3-frame loop several times; the sequence chosen once is
    // kept.
    for (int i = 0; i < 10; ++i) {
        sprite.UpdateEffectAnimations();
        EXPECT_EQ(overlays.m_sanctuaryCell.m_nCurrentSequence, 2);
    }
    // One looping sound, the sanctuary's, on channel 14 at the creature.
    CSound& sound = sprite.Sounds().m_effectSound;
    EXPECT_TRUE(sound.IsSoundPlaying(0));
    EXPECT_STREQ(sound.GetResRef().GetResRefStr().GetString(), "AFT_P01");
    EXPECT_EQ(sound.GetChannel(), 14);
    EXPECT_EQ(sound.GetLooping(), 1);
    // The minor globe used the next roll, 0, and so took the first loop.
    EXPECT_EQ(overlays.m_minorGlobeCell.m_nCurrentSequence, 1);
}

TEST_F(CGameSpritePostureTest, SprayRowsRefillOnTheirTurnAndDieOut)
{
    CGameArea& area = Area({"....", "....", "...."});
    CGameSprite& sprite = Creature(&area);
    CGameAnimationTypeStandIn::Of(sprite.m_pAnimation)->m_boundingRect = CRect(0, 0, 30, 60);
    CGameSpriteOverlays& o = sprite.Overlays();
    o.m_nSprayFrameCount = 4;
    o.m_nSprayStart = 2;
    o.m_nSprayLength = 3; // rows of 4 entries
    o.m_nSpurtCount = 2;
    o.m_nSprayEndCounter = 5;
    // Four rows of four entries. 0xFFFF marks an empty entry; otherwise the high byte is the
    // spurt's kind and the low byte its frame.
    o.m_sprayFrames = new uint16_t[16];
    o.m_sprayPositions = new CPoint[16];
    std::fill(o.m_sprayFrames, o.m_sprayFrames + 16, 0xFFFF);

    // Game time 6: row (6 / 2) mod 4 = 3 takes its turn: start 2 plus a
    // random share of 3 spurts.
    Game().m_worldTime.m_gameTime = 6;
    // The first roll gives 16384 * 3 >> 15 = 1, so 2 + 1 = 3 entries of row 3 are filled and entry
    // 15 stays empty. The second gives 32767 * 2 >> 15 = 1, the kind in entry 12, hence 0x0100.
    Rand({16384, 32767, 0, 0, 0, 0, 0, 0, 0, 0});
    sprite.UpdateEffectAnimations();
    EXPECT_EQ(o.m_sprayFrames[12], 0x0100);
    EXPECT_EQ(o.m_sprayFrames[13], 0x0000);
    EXPECT_EQ(o.m_sprayFrames[14], 0x0000);
    EXPECT_EQ(o.m_sprayFrames[15], 0xFFFF);
    for (int j = 0; j < 12; ++j)
        EXPECT_EQ(o.m_sprayFrames[j], 0xFFFF);
    EXPECT_EQ(o.m_nSprayEndCounter, 4);

    // Other rows step their frames; below the frame count no new spurts.
    Game().m_worldTime.m_gameTime = 0;
    // At game time 0 the turn is row 0's, so row 3 only steps: 0x0100 becomes 0x0101.
    sprite.UpdateEffectAnimations();
    EXPECT_EQ(o.m_sprayFrames[12], 0x0101);
    Game().m_worldTime.m_gameTime = 6;
    // Row 3 has its turn again, but the end counter is now below 4: the row is emptied and not
    // refilled.
    sprite.UpdateEffectAnimations();
    EXPECT_EQ(o.m_sprayFrames[12], 0xFFFF);
    EXPECT_EQ(o.m_sprayFrames[13], 0xFFFF);
    // At 0 the tables go.
    while (o.m_nSprayEndCounter > 0)
        sprite.UpdateEffectAnimations();
    // The counter reaching 0 does not drop the tables by itself; it takes one more update.
    sprite.UpdateEffectAnimations();
    EXPECT_EQ(o.m_sprayFrames, nullptr);
    EXPECT_EQ(o.m_sprayPositions, nullptr);
}

TEST_F(CGameSpritePostureTest, VisualEffectMessagesSwitchTheOverlays)
{
    const std::string pcm(400, '\x11');
    Override("AFT_M01.wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
    CGameArea& area = Area({"....", "....", "...."});
    m_mixer->SetActiveArea(&area);
    m_mixer->SetListenPosition(24, 18, 0);
    CGameSprite& sprite = Creature(&area);
    // Pairs each effect type with the flag it switches, so one loop can check both on and off
    // through the message queue.
    const struct {
        uint8_t type;
        uint8_t CGameSprite::*flag;
    } cases[] = {
        {1, &CGameSprite::m_bEntangle},   {4, &CGameSprite::m_bSanctuary}, {5, &CGameSprite::m_bMinorGlobe},
        {6, &CGameSprite::m_bShieldGlobe}, {7, &CGameSprite::m_bWebHold},  {8, &CGameSprite::m_bGreasePool},
    };
    for (const auto& k : cases) {
        m_app->m_router.PostMessage(new CMessageVisualEffect(k.type, 1, sprite.m_id, sprite.m_id), 0);
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(sprite.*k.flag, 1) << int(k.type);
        m_app->m_router.PostMessage(new CMessageVisualEffect(k.type, 0, sprite.m_id, sprite.m_id), 0);
        m_app->m_router.ProcessMessages();
        EXPECT_EQ(sprite.*k.flag, 0) << int(k.type);
    }
    // The protections stop the shared sound when switched; the others not.
    sprite.m_bShieldGlobe = 1;
    sprite.UpdateEffectAnimations();
    CSound& sound = sprite.Sounds().m_effectSound;
    // Must hold first, or the final check that the sound has stopped would prove nothing.
    ASSERT_TRUE(sound.IsSoundPlaying(0));
    m_app->m_router.PostMessage(new CMessageVisualEffect(7, 1, sprite.m_id, sprite.m_id), 0);
    m_app->m_router.ProcessMessages();
    EXPECT_TRUE(sound.IsSoundPlaying(0));
    // The sound was started for the shield globe, yet switching the minor globe on stops it,
    // because the protections share one sound.
    m_app->m_router.PostMessage(new CMessageVisualEffect(5, 1, sprite.m_id, sprite.m_id), 0);
    m_app->m_router.ProcessMessages();
    EXPECT_FALSE(sound.IsSoundPlaying(0));
}
