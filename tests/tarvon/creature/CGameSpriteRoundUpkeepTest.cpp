// The round's upkeep of a creature's modal state: secret doors noticed by
// party members, the song and its built form, searching for traps and
// illusions, hiding, and turning undead.

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDoors.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/area/AreaObjectFixture.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/RiffWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

// Each test puts creatures and area objects on an open map, writes the modal state and derived
// stats directly, runs one upkeep through Round, and then reads what was posted to the message
// router's queue or changed on the objects. The queue keeps its messages from one round to the
// next, so a test calls Drop before a round whose messages it wants to count alone.
class CGameSpriteRoundUpkeepTest : public CreatureAppTest {
protected:
    // The map is 20 rows of 30 identical cells, so nothing on it blocks one cell differently from
    // another. Objects and creatures placed by cell number must stay inside those bounds.
    CGameArea& Open()
    {
        return Area(std::vector<std::string>(20, std::string(30, '.')));
    }
    // The defaults serve the thief tests; others pass class 5 for the singer, class 3 for the
    // priest, and an ea of 255 for an enemy. The null check is an EXPECT because gtest's fatal
    // assertions can only be used in functions that return void.
    CGameSprite& Creature(CGameArea& area, const CPoint& cell, uint8_t klass = 4, uint8_t race = 1, uint8_t ea = 2)
    {
        CreatureFile file;
        file.klass = klass;
        file.race = race;
        file.ea = ea;
        CGameSprite* sprite = Build(file);
        EXPECT_NE(sprite, nullptr);
        Place(*sprite, area, SearchCellCentre(cell));
        return *sprite;
    }
    // Membership matters to what the upkeep does: noticing secret doors, sharing the song's
    // effects and the trap pause are all tested on creatures that have joined. The fatal assertion
    // leaves only this helper, not the calling test.
    void Join(CGameSprite& sprite) { ASSERT_EQ(Game().AddCharacterToParty(sprite.m_id, -1), 1); }
    template <class T>
    T* Object(CGameArea& area, const CPoint& at, uint8_t list = DRAW_LIST_FRONT)
    {
        // The registry hands out the id, which has to be copied into the object before it enters
        // the area. Sorting the draw lists comes last, so that the new object is in them when the
        // round runs.
        auto* object = new T;
        uint32_t id = 0;
        EXPECT_EQ(Game().m_objectRegistry.Add(&id, object, 0), 0);
        object->m_id = int32_t(id);
        object->AddToArea(&area, at, 0, list);
        area.SortDrawLists();
        return object;
    }
    template <class T>
    std::vector<T*> Queued()
    {
        // Walks the queue without removing anything. The list holds untyped pointers, so each is
        // first taken back to CMessage and then tested by dynamic_cast, which yields null for
        // other message types. The results are in posting order and still belong to the queue, so
        // read them before calling Drop.
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }
    std::vector<int32_t> EffectsTo(int32_t target)
    {
        // Keeps the order of posting, so a comparison with a list of opcodes checks the sequence
        // as well as the content. Effects for other targets are left out.
        std::vector<int32_t> opcodes;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_targetId == target)
                opcodes.push_back(message->m_pEffect->m_effectId);
        return opcodes;
    }
    void Drop() { m_app->m_router.DiscardMessages(); }
    // Runs the upkeep on the creature's round in phase.
    static void Round(CGameSprite& sprite)
    {
        // The phase is the creature's id modulo 100: a creature with id 237 has its round when the
        // counter stands at 37. Setting the counter on every call makes each call a full round,
        // whatever the counter held before. The cast keeps the remainder from being negative.
        sprite.m_nRoundCounter = uint32_t(sprite.m_id) % 100;
        sprite.UpdateBardSong();
    }
    // Feedback is held back, in order, while a dialog holds the screen.
    std::vector<int> Feedback(CGameSprite& sprite)
    {
        // Reading also empties the list, so each call reports only what came since the last one.
        // Some tests call it just for that, ignoring the result.
        std::vector<int> ids;
        for (POSITION at = sprite.m_pendingFeedback.GetHeadPosition(); at;)
            ids.push_back(sprite.m_pendingFeedback.GetNext(at)->m_id);
        sprite.m_pendingFeedback.DeleteAll();
        return ids;
    }
    // Has to be called before the round whose feedback is to be read, since Feedback looks only at
    // the pending list.
    void HoldFeedback() { Game().m_nGameInputState = 0x182; }
};

} // namespace

TEST_F(CGameSpriteRoundUpkeepTest, OnlyTheRoundInPhaseCountsAndBlockingStatesStopTheRest)
{
    CGameArea& area = Open();
    CGameSprite& bard = Creature(area, CPoint(5, 5), 5);
    HoldFeedback();
    bard.m_nModalState = 1;
    // One past the phase: the call must leave even the round count alone.
    bard.m_nRoundCounter = uint32_t(bard.m_id) % 100 + 1;
    bard.UpdateBardSong();
    EXPECT_EQ(bard.m_nRoundCount, 0u);
    // Every bit of the blocking states: the round is counted, nothing else.
    for (uint32_t state : {0x1u, 0x2u, 0x4u, 0x8u, 0x20u, 0x800u, 0x80000000u}) {
        bard.m_derivedStats.m_stateFlags = state;
        // The modal state stays 1 throughout, so the singer would report 57 on each of these
        // rounds if the state flag did not stop it.
        Round(bard);
        EXPECT_TRUE(Feedback(bard).empty()) << state;
    }
    // Seven flags were tried with one round each, and the earlier call out of phase added nothing.
    EXPECT_EQ(bard.m_nRoundCount, 7u);
    bard.m_derivedStats.m_stateFlags = 0;
    // The same creature and modal state with the flags cleared. Its feedback shows that the
    // blocking states alone kept the earlier rounds quiet.
    Round(bard);
    EXPECT_EQ(Feedback(bard), (std::vector<int>{57}));
}

TEST_F(CGameSpriteRoundUpkeepTest, PartyMembersNoticeSecretDoorsByTheirChance)
{
    CGameArea& area = Open();
    CGameSprite& thief = Creature(area, CPoint(5, 5), 4, 2);
    Join(thief);
    auto* door = Object<CGameDoor>(area, SearchCellCentre(CPoint(7, 5)));
    door->m_flags = CGameDoor::kSecret;
    // Chance 35 (thief 15, race 20); difficulty 0 counts -1.
    Rand({36});
    // The two rolls sit on either side of the limit: 36 misses and leaves the door untouched, 35
    // notices it.
    Round(thief);
    EXPECT_EQ(door->m_flags & CGameDoor::kSecretFound, 0u);
    EXPECT_EQ(door->m_highlightTime, 0);
    Drop();
    Rand({35});
    Round(thief);
    EXPECT_NE(door->m_flags & CGameDoor::kSecretFound, 0u);
    EXPECT_EQ(door->m_highlightTime, 400);
    EXPECT_EQ(Queued<CMessageDoorStatus>().size(), 1u);
    // Found already: only its outline again.
    door->m_highlightTime = 0;
    Drop();
    Round(thief);
    EXPECT_EQ(door->m_highlightTime, 400);
    EXPECT_TRUE(Queued<CMessageDoorStatus>().empty());

    // A silenced singer sings nothing yet notices doors.
    auto* second = Object<CGameDoor>(area, SearchCellCentre(CPoint(3, 5)));
    second->m_flags = CGameDoor::kSecret;
    HoldFeedback();
    // State flag 0x1000 is not one of the flags that end the whole upkeep. It only stops modal
    // state 1, so the door is still noticed while the feedback stays empty.
    thief.m_nModalState = 1;
    thief.m_derivedStats.m_stateFlags = 0x1000;
    Rand({0});
    Round(thief);
    EXPECT_NE(second->m_flags & CGameDoor::kSecretFound, 0u);
    EXPECT_TRUE(Feedback(thief).empty());
    // The flag 0x1000 is still set here, yet modal state 5 gives the feedback that modal state 1
    // was denied.
    thief.m_nModalState = 5;
    Round(thief);
    EXPECT_EQ(Feedback(thief), (std::vector<int>{57}));
}

TEST_F(CGameSpriteRoundUpkeepTest, WithoutASongSpellTheSongsEffectsGoToEveryMember)
{
    CGameArea& area = Open();
    CGameSprite& bard = Creature(area, CPoint(5, 5), 5);
    CGameSprite& friendly = Creature(area, CPoint(8, 5), 1);
    Join(bard);
    Join(friendly);
    bard.m_nModalState = 1;
    // The effects carry an absolute end time rather than a length: game time 1000 plus the song's
    // 90 gives the 1090 expected below.
    bard.m_derivedStats.m_songDuration = 90;
    Game().m_worldTime.m_gameTime = 1000;
    // Empties the queue after the setup, so the count of eight is the round's own: four effects
    // for each of two members.
    Drop();
    Round(bard);
    const std::vector<CMessageAddEffect*> posted = Queued<CMessageAddEffect>();
    ASSERT_EQ(posted.size(), 8u);
    const struct {
        int32_t opcode, param1, param2;
    } expected[] = {{142, 0, 40}, {23, 10, 0}, {161, 1, 0}, {101, 1, 24}};
    for (size_t i = 0; i < posted.size(); ++i) {
        const CGameEffect& effect = *posted[i]->m_pEffect;
        // The effects are grouped by member, in the order of joining: entries 0 to 3 go to the
        // singer and 4 to 7 to the friend. The index modulo 4 picks the expected effect within
        // each group.
        EXPECT_EQ(posted[i]->m_targetId, i < 4 ? bard.m_id : friendly.m_id);
        EXPECT_EQ(effect.m_effectId, expected[i % 4].opcode);
        EXPECT_EQ(effect.m_effectAmount, expected[i % 4].param1);
        EXPECT_EQ(effect.m_dWFlags, expected[i % 4].param2);
        EXPECT_EQ(effect.m_durationType, 4096);
        EXPECT_EQ(effect.m_duration, 1090u);
    }
    EXPECT_TRUE(Queued<CMessageFireProjectile>().empty());

    // With the spell, it is cast at the singer.
    datakit::SpellFileData song;
    // One ability is enough for the spell to be cast. The file is added only now because the first
    // half of the test needs the song to have none.
    song.abilities.push_back({});
    song.abilities[0].projectile = 1;
    Override("BARDSONG.spl", datakit::SpellFile(song));
    dimmBuildOverrideList();
    dimmScanOverrides("*", "*");
    Drop();
    Round(bard);
    // The two ways exclude each other: once the spell exists, the round posts a projectile and
    // none of the direct effects.
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    const auto fired = Queued<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->m_callerId, bard.m_id);
    EXPECT_EQ(fired[0]->m_projectileTargetId, bard.m_id);
}

TEST_F(CGameSpriteRoundUpkeepTest, SearchingFindsTrapsWithinTheSkillAndUnmasksIllusions)
{
    CGameArea& area = Open();
    CGameSprite& thief = Creature(area, CPoint(5, 5));
    thief.m_nModalState = 2;
    thief.m_derivedStats.m_findTraps = 40;
    thief.m_derivedStats.m_detectIllusion = 60;
    HoldFeedback();
    // A trap is found when the skill reaches the difficulty and the door has flag 0x8. Skill 40
    // finds 40 but not 41, and without the flag it does not find 40 either. Difficulty 100 stays
    // out of reach even for a skill of 200.
    const struct {
        uint16_t difficulty;
        uint32_t flags;
        int16_t skill;
        bool found;
    } doors[] = {{40, 0x8, 40, true}, {41, 0x8, 40, false}, {40, 0, 40, false}, {100, 0x8, 200, false}};
    for (const auto& c : doors) {
        auto* door = Object<CGameDoor>(area, SearchCellCentre(CPoint(7, 5)));
        door->m_trapped = 1;
        door->m_trapDetectDifficulty = c.difficulty;
        door->m_flags = c.flags;
        thief.m_derivedStats.m_findTraps = c.skill;
        Drop();
        Round(thief);
        EXPECT_EQ(door->m_trapDetected, c.found ? 1 : 0) << c.difficulty << "/" << c.flags;
        const auto triggers = Queued<CMessageSetTrigger>();
        ASSERT_EQ(triggers.size(), c.found ? 1u : 0u);
        if (c.found) {
            // The trigger is addressed to the door, not to the thief who found the trap.
            EXPECT_EQ(triggers[0]->m_trigger.m_triggerId, 84);
            EXPECT_EQ(triggers[0]->m_targetId, door->m_id);
            EXPECT_EQ(door->m_highlightTime, 400);
            EXPECT_EQ(Queued<CMessageDoorStatus>().size(), 1u);
            EXPECT_EQ(Feedback(thief), (std::vector<int>{11}));
        }
        // Every case puts its own door in the same cell, so the old one has to leave before the
        // next round searches there.
        door->RemoveFromArea();
    }

    // A region and a container, each by its own test.
    auto* region = Object<CGameTrigger>(area, SearchCellCentre(CPoint(6, 6)));
    // The skill last written to the thief is the 200 of the final door case, well above the
    // difficulty of 30 used for the region and the container.
    region->m_trapped = 1;
    region->m_trapDetectionDifficulty = 30;
    region->m_flags = CGameTrigger::kDetectable;
    const CPoint pile = SearchCellCentre(CPoint(4, 4));
    CGameContainer* chest = CGameContainer::CreatePile(&area, CRect(pile.x - 8, pile.y - 6, pile.x + 8, pile.y + 6));
    ASSERT_NE(chest, nullptr);
    // The pile does not come through the Object helper, so the draw lists have to be sorted here.
    area.SortDrawLists();
    chest->SetTrapped(1);
    chest->m_trapDetectDifficulty = 30;
    Drop();
    Round(thief);
    EXPECT_EQ(region->m_trapDetected, 1);
    EXPECT_EQ(chest->m_trapDetected, 1);
    ASSERT_EQ(Queued<CMessageTriggerStatus>().size(), 1u);
    EXPECT_EQ(Queued<CMessageTriggerStatus>()[0]->m_detected, 1);
    ASSERT_EQ(Queued<CMessageContainerStatus>().size(), 1u);

    // An enemy in range is shown what it is.
    CGameSprite& enemy = Creature(area, CPoint(9, 5), 1, 1, 255);
    Drop();
    Round(thief);
    // Both effects go to the enemy, 220 before 177. The thief's illusion skill of 60 becomes their
    // upper probability bound, with 0 as the lower one.
    EXPECT_EQ(EffectsTo(enemy.m_id), (std::vector<int32_t>{220, 177}));
    for (CMessageAddEffect* message : Queued<CMessageAddEffect>()) {
        EXPECT_EQ(message->m_pEffect->m_probabilityUpper, 60);
        EXPECT_EQ(message->m_pEffect->m_probabilityLower, 0);
    }
    EXPECT_TRUE(EffectsTo(thief.m_id).empty());
}

TEST_F(CGameSpriteRoundUpkeepTest, HidingByRollLightAndTheNearestEnemy)
{
    CGameArea& area = Open();
    CGameSprite& thief = Creature(area, CPoint(5, 5));
    HoldFeedback();
    // Sets every input afresh because an attempt changes them: a failure puts the modal state back
    // to 0 and each round raises the count. Calls are therefore independent of their order, apart
    // from the marks and the enemies, which the lambda leaves alone.
    auto hide = [&](int roll, bool wasHidden) {
        thief.m_nModalState = 3;
        thief.m_bHidden = wasHidden ? 1 : 0;
        thief.m_nRoundCount = 2;  // the next round is the third
        thief.m_derivedStats.m_moveSilently = 100;
        thief.m_derivedStats.m_hideInShadows = 100;
        Rand({roll});
        Drop();
        Round(thief);
        return thief.m_bHidden == 1;
    };
    // White light: (100 - 50) x 100 / 100 = 50 must reach the roll + 1.
    EXPECT_TRUE(hide(49, false));
    EXPECT_EQ(Feedback(thief), (std::vector<int>{17}));
    const auto effects = Queued<CMessageAddEffect>();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->m_pEffect->m_effectId, 20);
    EXPECT_EQ(effects[0]->m_pEffect->m_durationType, 4096);
    // One more than the roll that succeeded: 50 + 1 = 51 is above the 50 that the skill and light
    // allow. A failure also ends the modal state and sets a delay of 90 before stealth.
    EXPECT_FALSE(hide(50, false));
    EXPECT_EQ(Feedback(thief), (std::vector<int>{13, 23}));
    EXPECT_EQ(thief.m_nModalState, 0);
    EXPECT_EQ(thief.m_nStealthDelay, 90);
    EXPECT_FALSE(hide(99, false)) << "99 always fails";
    Feedback(thief);
    // Roll 0 needs only 1 out of the 50 available, so the mark alone makes this attempt fail. It
    // is cleared afterwards, or the later attempts would fail too.
    thief.m_derivedStats.m_marks[0] = 1;
    EXPECT_FALSE(hide(0, false)) << "the failed-stealth mark";
    thief.m_derivedStats.m_marks[0] = 0;
    // Not every round rolls.
    thief.m_nModalState = 3;
    // The count goes from 3 to 4, which is not a third round, and the modal state survives.
    thief.m_nRoundCount = 3;
    Rand({0});
    Round(thief);
    EXPECT_EQ(thief.m_nRoundCount, 4u);
    EXPECT_EQ(thief.m_nModalState, 3);
    Feedback(thief);

    // A seen enemy next to it: only one already hidden stays so.
    Creature(area, CPoint(7, 5), 1, 1, 255);
    // Both calls use roll 0, which succeeds when no enemy is near. The only difference between
    // them is whether the thief was hidden beforehand.
    EXPECT_TRUE(hide(0, true));
    EXPECT_FALSE(hide(0, false));
}

TEST_F(CGameSpriteRoundUpkeepTest, TurningDestroysOrTurnsUndeadByLevel)
{
    CGameArea& area = Open();
    CGameSprite& priest = Creature(area, CPoint(5, 5), 3);
    HoldFeedback();
    // With the levels fixed at 10 against 5, roll and alignment decide the outcome. Roll 0 gives
    // effect 13, or 241 for a turner of alignment 0x13; the two higher rolls give 141 and make the
    // target flee.
    const struct {
        int roll;
        uint8_t alignment;
        std::vector<int32_t> effects;
        bool flees;
    } cases[] = {
        {0, 0, {13}, false},
        {0, 0x13, {241}, false},
        {8192, 0, {141}, true},
        {24576, 0, {141}, true},
    };
    for (const auto& c : cases) {
        CreatureFile file;
        file.general = 4;
        file.ea = 255;
        CGameSprite* undead = Build(file);
        ASSERT_NE(undead, nullptr);
        Place(*undead, area, SearchCellCentre(CPoint(8, 5)));
        undead->m_derivedStats.m_level1 = 5;
        priest.m_derivedStats.m_turnUndeadLevel = 10;
        priest.m_aiObjectType.m_alignment = c.alignment;
        Rand({c.roll});
        Drop();
        // Called directly on one target, so neither the round's phase nor the modal state plays a
        // part.
        EXPECT_TRUE(priest.TurnUndeadTarget(*undead));
        EXPECT_EQ(EffectsTo(undead->m_id), c.effects) << c.roll;
        EXPECT_EQ(Queued<CMessageAddAction>().size(), c.flees ? 1u : 0u) << c.roll;
        if (c.flees) {
            // Fleeing is an action queued for the creature in addition to the effect, together
            // with one trigger. The cases that do not flee must queue no action.
            EXPECT_EQ(Queued<CMessageAddAction>()[0]->m_action.m_actionId, 354);
            EXPECT_EQ(Queued<CMessageAddAction>()[0]->m_action.m_int1, 1000);
            EXPECT_EQ(Queued<CMessageSetTrigger>().size(), 1u);
        }
        if (c.effects[0] == 13) {
            EXPECT_EQ(Queued<CMessageAddEffect>()[0]->m_pEffect->m_dWFlags, 8);
        }
        // Who cannot be turned is skipped, whatever the roll.
        undead->m_derivedStats.m_turnUndeadImmunity = 1;
        Drop();
        EXPECT_FALSE(priest.TurnUndeadTarget(*undead));
        EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
        // Taken out so that the full round further down meets only the creature built for it.
        undead->RemoveFromArea();
    }
    priest.m_aiObjectType.m_alignment = 0;
    // Discards the feedback left by the direct calls; otherwise the front entry checked after the
    // round could be one of theirs.
    Feedback(priest);

    // The round turns every undead in range and plays its sound once.
    CreatureFile file;
    file.general = 4;
    CGameSprite* undead = Build(file);
    Place(*undead, area, SearchCellCentre(CPoint(7, 6)));
    priest.m_nModalState = 4;
    priest.m_derivedStats.m_turnUndeadLevel = 10;
    Rand({0});
    Drop();
    Round(priest);
    EXPECT_EQ(Feedback(priest).front(), 54);
    EXPECT_EQ(EffectsTo(undead->m_id), (std::vector<int32_t>{13}));

    // A global creature turns nothing.
    Game().m_lstGlobalCreatures.AddTail(reinterpret_cast<void*>(intptr_t(priest.m_id)));
    Drop();
    // The list stores creature ids in the form of pointers. The previous round affected this same
    // target, so the new entry is what makes the call return false. It is removed again at the
    // end.
    EXPECT_FALSE(priest.TurnUndeadTarget(*undead));
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    Game().m_lstGlobalCreatures.RemoveTail();
}

// The alignment pass of a good or evil turner acts on class-207 creatures
// of the other side only; the glow goes to the target.
TEST_F(CGameSpriteRoundUpkeepTest, AGoodTurnerActsOnEvilFiendsOnly)
{
    CGameArea& area = Open();
    CGameSprite& priest = Creature(area, CPoint(5, 5), 3);
    priest.m_nModalState = 4;
    priest.m_aiObjectType.m_alignment = 0x11;
    // For a turner of alignment 0x11 only the target of 0x13 is acted on. One of the turner's own
    // alignment and one of 0x22 are both left alone.
    const struct {
        uint8_t alignment;
        bool acted;
    } cases[] = {{0x13, true}, {0x11, false}, {0x22, false}};
    for (const auto& c : cases) {
        CreatureFile file;
        // The record sets the class but not the general value of 4 that the undead tests use, so
        // the creature is reached by its class.
        file.klass = 207;
        file.alignment = c.alignment;
        file.ea = 255;
        CGameSprite* fiend = Build(file);
        ASSERT_NE(fiend, nullptr);
        Place(*fiend, area, SearchCellCentre(CPoint(8, 5)));
        fiend->m_aiObjectType.m_alignment = c.alignment;
        fiend->m_derivedStats.m_level1 = 1;
        priest.m_derivedStats.m_turnUndeadLevel = 10;
        Rand({0});
        Drop();
        Round(priest);
        // A target that is acted on gets three effects in this fixed order, and the others get
        // none at all.
        const std::vector<int32_t> expected = c.acted ? std::vector<int32_t>{141, 24, 142} : std::vector<int32_t>{};
        EXPECT_EQ(EffectsTo(fiend->m_id), expected) << std::hex << int(c.alignment);
        // The fear's lower probability bound falls with the target's level.
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            if (message->m_pEffect->m_effectId == 24) {
                // An effective level of 1, for example, gives a lower bound of 40, and each
                // further level lowers it by one.
                EXPECT_EQ(message->m_pEffect->m_probabilityLower,
                          41 - fiend->GetActiveStats().GetEffectiveLevel(207));
            }
        EXPECT_EQ(Queued<CMessageSetTrigger>().size(), c.acted ? 1u : 0u);
        fiend->RemoveFromArea();
    }
}

// A thief read from its creature file searches in an area read from its
// area file and, on its round, finds the trapped door the file describes.
TEST_F(CGameSpriteRoundUpkeepTest, AThiefFromItsFileFindsTheTrappedDoorOfTheAreaFile)
{
    // The wed, SR and LM files share the area's name, so they have to be in place, and the name
    // set on the area, before LoadFromFile runs.
    Override("AR7300.wed", areaobjects::TileMap());
    Override("AR7300SR.bmp", datakit::WriteUniformBmp(20, 20, 4));
    Override("AR7300LM.bmp", datakit::WriteUniformBmp(8, 8, 8));
    CVasGame& game = Game();
    auto* area = new CGameArea(0);
    area->m_resourceName = "AR7300";
    game.m_gameAreas[0] = area;
    // A loaded area keeps its game: it goes while the game is still there.
    struct Release {
        CVasGame& game;
        CGameArea* area;
        ~Release()
        {
            // Runs on every way out of the test, including a failed ASSERT that returns early. The
            // game's slot is cleared before the area is deleted, so the game does not keep a
            // pointer to freed memory.
            game.m_gameAreas[0] = nullptr;
            delete area;
        }
    } release{game, area};

    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR7300", 8);
    writer.Section(datakit::AreaSection::Vertices,
                   datakit::AreaFileWriter::Vertices({{60, 60}, {80, 60}, {80, 70}, {60, 70}}));
    datakit::AreaRecord door = areaobjects::DoorRecord("Trapped Door", "DOOR01", CGameDoor::kTrapDetectable);
    // The outline uses four vertices starting at index 0, and the box from 60,60 to 80,70 encloses
    // exactly those points.
    door.U32(0x34, 0).U16(0x32, 4).I16(0x40, 60).I16(0x42, 60).I16(0x44, 80).I16(0x46, 70);
    // These two values come back below as the detection difficulty of 40 and the trapped flag of
    // 1.
    door.U16(0x6C, 40).U16(0x70, 1);
    writer.Section(datakit::AreaSection::Doors, {door});
    const std::string image = writer.Image();
    ASSERT_TRUE(area->LoadFromFile(image.data(), uint32_t(image.size()), 0));
    // The lookup uses capitals although the record spells the name in mixed case.
    auto* loaded = dynamic_cast<CGameDoor*>(area->FindScriptingName("TRAPPED DOOR"));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->m_trapped, 1);
    ASSERT_EQ(loaded->m_trapDetectDifficulty, 40);

    CreatureFile file;
    file.klass = 4;
    // Nothing is written to the derived stats in this test. The 45 has to pass from the file
    // through RefreshDerivedStats and appear as stat 28, where it exceeds the door's difficulty of
    // 40.
    file.skills[3] = 45;  // find traps
    CGameSprite* thief = Build(file);
    ASSERT_NE(thief, nullptr);
    thief->AddToArea(area, CPoint(70, 90), 0, DRAW_LIST_FRONT);
    area->SortDrawLists();
    thief->RefreshDerivedStats(1);
    ASSERT_EQ(thief->GetActiveStats().GetStat(28), 45);
    thief->SetModalState(2, 0);
    Drop();
    // First one step out of phase, with everything else ready, so that the find further down can
    // be put down to the round itself.
    thief->m_nRoundCounter = uint32_t(thief->m_id) % 100 + 1;
    thief->UpdateBardSong();
    EXPECT_EQ(loaded->m_trapDetected, 0) << "not its round";
    Round(*thief);
    EXPECT_EQ(loaded->m_trapDetected, 1);
    EXPECT_EQ(loaded->m_highlightTime, 400);
    EXPECT_EQ(Queued<CMessageDoorStatus>().size(), 1u);
}

// What a round finds is heard and, for a party member, may pause the game:
// a secret door plays "ACT_09", slipping into the shadows "ACT_07", and a
// found trap asks for the trap pause. Only the named waves exist, so the
// busy effect channel shows which one played.
TEST_F(CGameSpriteRoundUpkeepTest, FindingsAreHeardAndAFoundTrapPausesForAMember)
{
    // Declared before the mixer so that it is destroyed after it.
    FakeAL al;
    CSoundMixer mixer;
    SoundSetMixer(&mixer);
    mixer.Initialize(8, 21);
    constexpr int kEffectChannel = 14;
    const std::string pcm(400, '\x11');
    for (const char* name : {"ACT_09", "ACT_07"})
        Override(std::string(name) + ".wav",
                 datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", pcm}}));
    CGameArea& area = Open();
    mixer.SetActiveArea(&area);
    CGameSprite& thief = Creature(area, CPoint(5, 5), 4, 2);
    // The listener is placed where the thief stands, so this has to follow the creature's
    // placement.
    mixer.SetListenPosition(thief.m_position.x, thief.m_position.y, 0);
    Join(thief);
    Game().GetOptions()->m_nAutoPauseState = 1024;
    m_app->m_pActiveEngine = m_app->m_pScreenWorld;

    auto* secret = Object<CGameDoor>(area, SearchCellCentre(CPoint(7, 5)));
    secret->m_flags = CGameDoor::kSecret;
    // The same class and race as in the secret door test, so 36 again just misses. The channel
    // must then stay idle, which shows that a failed notice makes no sound.
    Rand({36});
    Round(thief);
    EXPECT_EQ(mixer.IsChannelBusy(kEffectChannel), 0) << "missed: silent";
    Rand({0});
    Round(thief);
    EXPECT_EQ(mixer.IsChannelBusy(kEffectChannel), 1);
    // The channel is stopped after each find; otherwise a wave still playing would pass for the
    // next one.
    mixer.StopChannel(kEffectChannel);
    // A found door would be outlined again on later rounds, so it is removed before hiding and
    // searching are tested.
    secret->RemoveFromArea();

    // Hiding with no enemy near.
    thief.m_nModalState = 3;
    thief.m_bHidden = 0;
    thief.m_nRoundCount = 2;
    thief.m_derivedStats.m_moveSilently = 100;
    thief.m_derivedStats.m_hideInShadows = 100;
    Rand({0});
    Round(thief);
    EXPECT_EQ(thief.m_bHidden, 1);
    EXPECT_EQ(mixer.IsChannelBusy(kEffectChannel), 1);
    mixer.StopChannel(kEffectChannel);

    // Searching finds a trapped door: the member pauses for the trap.
    EXPECT_EQ(thief.m_nAutoPauses, 0);
    thief.m_nModalState = 2;
    thief.m_derivedStats.m_findTraps = 40;
    auto* trapped = Object<CGameDoor>(area, SearchCellCentre(CPoint(7, 5)));
    trapped->m_trapped = 1;
    trapped->m_trapDetectDifficulty = 40;
    trapped->m_flags = 0x8;
    Round(thief);
    EXPECT_EQ(trapped->m_trapDetected, 1);
    EXPECT_EQ(thief.m_nAutoPauses, 1);
    // The recorded reason is the same value that was enabled in the options above.
    EXPECT_EQ(thief.m_nLastAutoPause, 1024u);
    // The mixer is a local object, so the global pointer to it has to be cleared before it goes.
    // The checks in this test body are all EXPECTs, so a failing one still lets the test reach
    // this line.
    SoundSetMixer(nullptr);
}
