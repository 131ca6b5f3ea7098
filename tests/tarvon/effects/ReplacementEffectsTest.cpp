// Replacement, self-destruction, copies and puppets on creatures of the
// real application standing in an area: creature files and spells from the
// data-kit writers read by the resource manager, effects made by the
// factory from their 48-byte records and stepped by the creature's own
// statistics pass.

#include "tarvon/effects/EffectsDeath.h"
#include "tarvon/effects/EffectsReplacement.h"
#include "tarvon/effects/EffectsSummoning.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/script/CAIScript.h"
#include "tests/tarvon/effects/SpellEffectsFixture.h"

#include <cstring>
#include <string>

namespace {

// Tests stand a creature up with Being, hand it an effect from Make through Offer, and call Pass
// so that the effect acts. What the effect leaves behind is then read from the creature, the area
// and the game object. Others finds creatures that an effect brought into the area without the
// test holding a pointer to them.
class ReplacementEffectsTest : public SpellEffectsTest {
protected:
    void SetUp() override
    {
        SpellEffectsTest::SetUp();
        datakit::CreatureFile golem;
        // Side 200 differs from the side 2 of the targets that get replaced, so finding 200 on a
        // replacement shows that it came from this file and not from the target.
        golem.ea = 200;
        golem.scriptName = "GOLEM";
        Override("GOLEM.cre", datakit::WriteCreatureFile(golem));
        for (const char* spell : {"MISLEAD", "PROJIMAG", "SIMULACR"}) {
            datakit::SpellFileData data;
            data.abilities.push_back({});
            Spell(spell, data);
        }
    }
    // With slot -1 the creature stands in the area without belonging to the party; a slot from 0
    // up also enters it in the party tables. The result can be null when Standing fails, so
    // callers assert on it before use.
    CGameSprite* Being(uint8_t ea, int slot = -1, const CPoint& at = CPoint(200, 200), int level = 6,
                       int16_t hitPoints = 10)
    {
        datakit::CreatureFile file;
        file.ea = ea;
        file.klass = 2;
        file.levels = {uint8_t(level), 0, 0};
        file.hitPoints = hitPoints;
        file.maxHitPoints = hitPoints;
        // The file names five scripts, so a test that expects a copy's script slots to be empty
        // starts from an original whose file does name some.
        file.scripts = {"OVERRIDE", "CLASS", "RACE", "GENERAL", "DEFAULT"};
        file.scriptName = "BEING";
        CGameSprite* creature = Standing(file, at);
        if (creature != nullptr && slot >= 0) {
            // The id goes into both the portrait table and the character table. A test that reuses
            // the slot has to reset both to -1.
            Game().m_characterPortraits[slot] = creature->m_id;
            Game().m_characters[slot] = creature->m_id;
            // The count only grows: slot 2 in an empty party gives 3, and filling slot 0
            // afterwards leaves it at 3. It therefore covers the highest slot used, even with
            // empty slots below it.
            Game().m_nCharacters = int16_t(std::max<int>(Game().m_nCharacters, slot + 1));
        }
        return creature;
    }
    // Goes through a record, so a negative parameter is stored as its unsigned bit pattern: -1
    // becomes 0xFFFFFFFF and reads back as -1 in the effect. By default the effect has timing 0
    // and lasts 60 seconds.
    CGameEffect* Make(int32_t opcode, const char* res, int32_t param1, int32_t param2, int32_t timing = 0,
                      uint32_t seconds = 60)
    {
        CItemEffectRecord record;
        // This comes before the field assignments, so that preparing the record cannot overwrite
        // the values the test asked for.
        record.InitForOpcode(uint16_t(opcode));
        record.m_effectAmount = uint32_t(param1);
        record.m_dWFlags = uint32_t(param2);
        record.m_durationType = uint16_t(timing);
        record.m_duration = seconds;
        // Copies at most eight bytes. A shorter name such as NOSUCH is padded with zeros, while a
        // name of exactly eight letters fills its part of the field without a terminator.
        std::strncpy(reinterpret_cast<char*>(record.m_res), res, 8);
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, CPoint(0, 0), -1);
        // EXPECT is used because an ASSERT returns without a value and cannot stand in a function
        // that returns a pointer. A null effect is reported here and still reaches the caller.
        EXPECT_NE(effect, nullptr);
        return effect;
    }
    // The creatures of the area other than those given, newest last.
    std::vector<CGameSprite*> Others(std::initializer_list<const CGameSprite*> known)
    {
        std::vector<CGameSprite*> found;
        for (int32_t index = 0; index < CGameObjectRegistry::kCapacity; ++index) {
            const uint16_t serial = CGameObjectRegistry::GetEntrySerial(index);
            if (serial == 0xFFFF)
                continue;
            // Rebuilds the object id from its two halves, with the registry index in the upper 16
            // bits and the serial in the lower 16. Index 3 with serial 5 gives 0x00030005.
            const int32_t id = int32_t((uint32_t(index) << 16) | uint32_t(serial));
            CGameSprite* creature = Game().ResolveCreature(id);
            // Drops registry entries that do not resolve to a creature, and creatures that stand
            // outside the test's area, such as one already taken out of it.
            if (creature == nullptr || creature->m_area != &World())
                continue;
            if (std::find(known.begin(), known.end(), creature) == known.end())
                found.push_back(creature);
        }
        return found;
    }
    // The list holds ids in the form of pointers, so the id is widened through intptr_t before the
    // cast to give the same value that was stored.
    bool IsGlobal(int32_t id) { return Game().m_lstGlobalCreatures.Find(reinterpret_cast<void*>(intptr_t(id))); }
    bool InParty(int32_t id) { return Game().GetPortraitSlot(id) != -1; }
};

// The target's fate by membership, param2 and "Memory Level"; the
// replacement stands exactly where the target stood, on its file's side,
// named in the area.
TEST_F(ReplacementEffectsTest, ReplaceSelfSettlesTheTargetsFateAndPlacesTheReplacement)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    // The first three fields are the input: party membership, param2 and the value put into
    // m_gore. The others are what is expected of the target after one pass.
    struct FateCase {
        bool member;
        // Passed on as the effect's param2, which chooses the target's fate together with
        // membership and the memory option.
        int32_t param2;
        int memory;
        // Means leaving the party, so it only matters for a member; a target outside the party is
        // expected to be outside it in any case.
        bool leaves;
        bool removed;
        int death1; // -1 no death effect
        // Compared with the death effect's m_dWFlags, as death1 is with its amount. It is not
        // looked at when death1 is -1.
        int death2;
    };
    // Param2 2 shows how the three inputs combine. With memory 1 a member leaves the party and
    // gets a death of amount 1 and flags 8, while a creature outside the party gets flags 4;
    // neither is marked for removal. With memory 0 the creature outside the party is marked for
    // removal as well.
    const FateCase cases[] = {
        {true, 0, 1, true, true, -1, 0},   {false, 0, 1, false, true, -1, 0},
        {true, 1, 1, false, false, 0, 8},  {false, 1, 1, false, false, 1, 8},
        {true, 2, 1, true, false, 1, 8},   {false, 2, 1, false, false, 1, 4},
        {true, 5, 1, false, false, -1, 0}, {false, 5, 1, false, false, -1, 0},
        {true, 1, 0, true, true, -1, 0},   {false, 2, 0, false, true, 1, 4},
        {false, 5, 0, false, true, 1, 4},  {true, 0, 0, true, true, -1, 0},
    };
    for (const FateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "member " << c.member << " param2 " << c.param2 << " memory "
                                        << c.memory);
        Game().GetOptions()->m_gore = c.memory;
        // The point is not the default of Being, so a replacement found at (211, 207) must have
        // taken its place from the target.
        CGameSprite* target = Being(2, c.member ? 1 : -1, CPoint(211, 207));
        ASSERT_NE(target, nullptr);
        CGameEffect* effect = Make(CGameEffectReplaceSelf::kOpcode, "GOLEM", 0, c.param2);
        Offer(*target, effect);
        Pass(*target);
        EXPECT_EQ(InParty(target->m_id), c.member && !c.leaves);
        EXPECT_EQ(target->m_bRemoveMe, c.removed ? 1 : 0);
        const CGameEffect* death = target->m_timedEffectList.FindEffect(CGameEffectDeath::kOpcode, -1);
        if (c.death1 == -1) {
            EXPECT_EQ(death, nullptr);
        } else if (death != nullptr) {
            EXPECT_EQ(death->m_effectAmount, c.death1);
            EXPECT_EQ(death->m_dWFlags, c.death2);
        } else {
            // A death that has already struck shows in the target's state.
            EXPECT_FALSE(target->IsAlive());
        }
        // The area's table of script names maps the name to an object id. This is how the test
        // reaches the replacement, to which it holds no pointer.
        const CVariable* named = World().m_scriptingNames.Find("GOLEM");
        ASSERT_NE(named, nullptr);
        CGameSprite* golem = Game().ResolveCreature(named->m_intValue);
        ASSERT_NE(golem, nullptr);
        EXPECT_EQ(golem->m_position, CPoint(211, 207));
        EXPECT_EQ(golem->GetAIType().m_ea, 200);
        // The effect is used up in a single pass, whichever fate the row describes.
        EXPECT_EQ(target->m_timedEffectList.FindEffect(CGameEffectReplaceSelf::kOpcode, -1), nullptr);
        // Golems of earlier rows are not taken out of the area, so the name is cleared to keep the
        // next lookup from finding an old one. Party slot 1 is emptied for the same reason, since
        // member rows use it again.
        World().m_scriptingNames.RemoveAll();
        Game().m_characterPortraits[1] = -1;
        Game().m_characters[1] = -1;
    }
}

TEST_F(ReplacementEffectsTest, ReplaceSelfWithoutItsCreatureOrOnAProtectedTargetChangesNothing)
{
    CGameSprite* target = Being(2);
    ASSERT_NE(target, nullptr);
    // No creature file has this name. The effect is still used up, but the target is not marked
    // for removal and no creature appears.
    Offer(*target, Make(CGameEffectReplaceSelf::kOpcode, "NOSUCH", 0, 0));
    Pass(*target);
    EXPECT_EQ(target->m_bRemoveMe, 0);
    EXPECT_EQ(target->m_timedEffectList.FindEffect(CGameEffectReplaceSelf::kOpcode, -1), nullptr);
    EXPECT_TRUE(Others({target}).empty());

    // This bit in the base flags protects the target. GOLEM does exist, so the flag alone accounts
    // for the missing replacement; unlike the effect with the unknown name, this one stays in the
    // list.
    target->m_baseStats.m_flags |= 0x4000;
    Offer(*target, Make(CGameEffectReplaceSelf::kOpcode, "GOLEM", 0, 0));
    Pass(*target);
    EXPECT_EQ(target->m_bRemoveMe, 0);
    EXPECT_NE(target->m_timedEffectList.FindEffect(CGameEffectReplaceSelf::kOpcode, -1), nullptr) << "it waits";
    EXPECT_TRUE(Others({target}).empty());
}

TEST_F(ReplacementEffectsTest, DestroySelfSendsAMemberAwayButOnlyRemovesTheLeader)
{
    CGameSprite* leader = Being(2, 0);
    CGameSprite* member = Being(2, 1, CPoint(260, 200));
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(member, nullptr);
    // The creature in slot 0 is marked for removal but keeps its place in the party, and the
    // effect remains in its list after the pass.
    Offer(*leader, Make(CGameEffectDestroySelf::kOpcode, "", 0, 0));
    Pass(*leader);
    EXPECT_EQ(leader->m_bRemoveMe, 1);
    EXPECT_TRUE(InParty(leader->m_id));
    EXPECT_NE(leader->m_timedEffectList.FindEffect(CGameEffectDestroySelf::kOpcode, -1), nullptr);

    // The creature in slot 1 is marked for removal too, but it also loses its party slot and
    // receives a new dialog.
    Offer(*member, Make(CGameEffectDestroySelf::kOpcode, "", 0, 0));
    Pass(*member);
    EXPECT_EQ(member->m_bRemoveMe, 1);
    EXPECT_FALSE(InParty(member->m_id));
    EXPECT_EQ(member->m_dialog, CResRef("MULTIJ"));
    // Script level 7 lives in the last slot.
    EXPECT_TRUE(member->m_scripts[6] == nullptr || !member->m_scripts[6]->m_resRef.IsValid());
}

// The kinds of copy: what each gives the copy, its side and its puppet
// link, and what the original keeps.
TEST_F(ReplacementEffectsTest, CopySelfMakesTheCopyOfItsKind)
{
    // The fields up to level describe the original; those after it describe what the copy must
    // show.
    struct CopyCase {
        const char* label;
        int32_t param2;
        uint8_t ea;
        int slot;
        int level;
        int drain; // -1 no level drain
        int ea2;
        bool global;
        int puppet; // kind of the puppet link, 0 none
    };
    // Projected images change side, 2 becoming 4 and 230 becoming 255, while simulacra and plain
    // copies keep the original's side. Only the party member's image is entered in the list of
    // global creatures.
    const CopyCase cases[] = {
        {"simulacrum of level 10", 3, 20, -1, 10, 4, 20, false, 3},
        {"simulacrum of level 2", 3, 20, -1, 2, 0, 20, false, 3},
        {"party member's projected image", 2, 2, 1, 6, -1, 4, true, 2},
        {"evil creature's projected image", 2, 230, -1, 6, -1, 255, false, 2},
        {"plain copy 0", 0, 2, 1, 6, -1, 2, false, 0},
        {"plain copy 4", 4, 20, -1, 6, -1, 20, false, 0},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.label);
        CGameSprite* original = Being(c.ea, c.slot, CPoint(300, 200), c.level);
        ASSERT_NE(original, nullptr);
        // Taken once the original stands but before the effect acts. Originals of earlier rows
        // remain in the area, so whatever appears beyond this list must be the new copy.
        const auto before = Others({});
        Offer(*original, Make(CGameEffectCopySelf::kOpcode, "", 0, c.param2));
        Pass(*original);
        auto copies = Others({original});
        copies.erase(std::remove_if(copies.begin(), copies.end(),
                                    [&](CGameSprite* s) {
                                        return std::find(before.begin(), before.end(), s) != before.end();
                                    }),
                     copies.end());
        // Stops the test unless there is exactly one new creature, as the next line takes the
        // first element without a check.
        ASSERT_EQ(copies.size(), 1u);
        CGameSprite& copy = *copies[0];
        EXPECT_STREQ(copy.m_scriptName, "COPY");
        EXPECT_EQ(copy.m_bIsCopy, 1);
        // A slot counts as empty both when it holds no script object and when it holds one without
        // a valid resource name.
        for (int slot = 0; slot < CGameAIBase::kScriptSlots; ++slot)
            EXPECT_EQ(copy.m_scripts[slot] == nullptr || !copy.m_scripts[slot]->m_resRef.IsValid(), true) << slot;
        // Each kind in the table carries an unsummon effect, the plain copies included.
        EXPECT_NE(copy.m_timedEffectList.FindEffect(CGameEffectUnsummon::kOpcode, -1), nullptr);
        EXPECT_EQ(copy.GetAIType().m_ea, c.ea2);
        EXPECT_EQ(IsGlobal(copy.m_id), c.global);
        const CGameEffect* drain = copy.m_timedEffectList.FindEffect(216, -1);
        // An absent drain and a drain of 0 are different results: the level 2 simulacrum must have
        // the effect with amount 0, while an image must not have it at all. Level 10 gives 4.
        if (c.drain == -1) {
            EXPECT_EQ(drain, nullptr);
        } else {
            ASSERT_NE(drain, nullptr);
            EXPECT_EQ(drain->m_effectAmount, c.drain);
        }
        const CGameEffect* link = copy.m_timedEffectList.FindEffect(CGameEffectPuppetMaster::kOpcode, -1);
        // A missing link reads as 0, so one comparison covers both the plain copies and the
        // puppets.
        EXPECT_EQ(link != nullptr ? link->m_dWFlags : 0, c.puppet);
        if (c.puppet != 0) {
            // The link holds through the puppet's own pass.
            Pass(copy);
            EXPECT_EQ(copy.m_derivedStats.m_puppetType, c.puppet);
        }
        // Takes the copy out of the area and clears the party slot and the global list, so that
        // the next row starts without traces of this one.
        copy.m_bRemoveMe = 1;
        copy.RemoveFromArea();
        Game().m_characterPortraits[1] = -1;
        Game().m_characters[1] = -1;
        Game().m_lstGlobalCreatures.RemoveAll();
    }
}

TEST_F(ReplacementEffectsTest, MisleadDoublesHitPointsDisablesTheCopyAndHidesTheOriginal)
{
    CGameSprite* original = Being(2, 0, CPoint(300, 200), 6, 150);
    ASSERT_NE(original, nullptr);
    // Param2 1 selects the misleading double, a kind that the table of copies above leaves out.
    Offer(*original, Make(CGameEffectCopySelf::kOpcode, "", 0, 1, 0, 60));
    Pass(*original);
    const auto copies = Others({original});
    ASSERT_EQ(copies.size(), 1u);
    CGameSprite& copy = *copies[0];
    // The original has 150 hit points, and the copy starts with twice as many.
    EXPECT_EQ(copy.m_baseStats.m_hitPoints, 300);
    EXPECT_EQ(copy.GetAIType().m_gender, 7);
    // The start type must carry the new gender as well as the current type.
    EXPECT_EQ(copy.m_startType.m_gender, 7);
    EXPECT_EQ(copy.GetAIType().m_ea, 4);
    // Each disabled button is an effect of its own with the button's number as its parameter, so
    // the five are looked for one by one. The same holds for the three kinds under opcode 145.
    for (int32_t button : {8, 9, 11, 12, 13})
        EXPECT_TRUE(copy.m_timedEffectList.HasEffect(144, button)) << button;
    for (int32_t kind : {0, 1, 2})
        EXPECT_TRUE(copy.m_timedEffectList.HasEffect(145, kind)) << kind;
    EXPECT_EQ(copy.m_scripts[3], nullptr) << "a party member's double has no script of its own";
    // Looked for on the original and not on the copy: the one that cast the double is hidden while
    // the double stays in view.
    const CGameEffect* hidden = original->m_timedEffectList.FindEffect(20, -1);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->m_school, 5);
    // The link: the copy names its master, the master its puppet.
    Pass(copy);
    // Both ends are read from derived statistics, which is why the copy's own pass has to run
    // first. Stat 141 of the master holds the id of its puppet.
    EXPECT_EQ(copy.m_derivedStats.m_puppetMasterId, original->m_id);
    EXPECT_EQ(original->m_derivedStats.GetStat(141), copy.m_id);
}

// A monster's double acts by its own form of the monster's slot-4 script.
TEST_F(ReplacementEffectsTest, MisleadDoubleOfAMonsterGetsItsOwnScript)
{
    datakit::CreatureFile file;
    file.ea = 40;
    CGameSprite* monster = Standing(file, CPoint(100, 100));
    ASSERT_NE(monster, nullptr);
    auto* own = new CAIScript();
    own->m_resRef = CResRef("GUARDIAN");
    // SetScript counts levels from 1 while m_scripts counts from 0, so level 4 is the entry read
    // as m_scripts[3] on the copy.
    monster->SetScript(4, own);
    Offer(*monster, Make(CGameEffectCopySelf::kOpcode, "", 0, 1));
    Pass(*monster);
    const auto copies = Others({monster});
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_NE(copies[0]->m_scripts[3], nullptr);
    // GUARDIAN already has eight letters, the full length of a resource name, so the M takes the
    // place of its last letter.
    EXPECT_EQ(copies[0]->m_scripts[3]->m_resRef, CResRef("GUARDIAM"));
    // A monster's double keeps the monster's side, whereas the double of a party member goes from
    // 2 to 4.
    EXPECT_EQ(copies[0]->GetAIType().m_ea, 40);
}

TEST_F(ReplacementEffectsTest, ReloadedCopyEffectMakesNoCopy)
{
    CGameSprite* original = Being(20);
    ASSERT_NE(original, nullptr);
    CGameEffect* effect = Make(CGameEffectCopySelf::kOpcode, "", 0, 3);
    // Cleared before the effect is offered, to stand for an effect that has already had its first
    // call. The same param2 does make a copy in the table of copies, so this flag is what prevents
    // it here; the effect is removed all the same.
    effect->m_firstCall = 0;
    Offer(*original, effect);
    Pass(*original);
    EXPECT_TRUE(Others({original}).empty());
    EXPECT_EQ(original->m_timedEffectList.FindEffect(CGameEffectCopySelf::kOpcode, -1), nullptr);
}

TEST_F(ReplacementEffectsTest, PuppetMasterByTheSourceOrASlot)
{
    CGameSprite* master = Being(2, 2);
    CGameSprite* puppet = Being(2, -1, CPoint(300, 300));
    ASSERT_NE(master, nullptr);
    ASSERT_NE(puppet, nullptr);
    CGameEffect* bySource = Make(CGameEffectPuppetMaster::kOpcode, "", -1, 2, 1);
    // An amount of -1 asks for the master to be taken from the source id, which therefore has to
    // be set before the pass.
    bySource->m_sourceId = master->m_id;
    Offer(*puppet, bySource);
    Pass(*puppet);
    EXPECT_EQ(puppet->m_derivedStats.m_puppetMasterId, master->m_id);
    EXPECT_EQ(puppet->m_derivedStats.m_puppetType, 2);
    EXPECT_EQ(master->m_derivedStats.GetStat(141), puppet->m_id);
    // After the pass the amount no longer holds -1 but the master's character slot.
    EXPECT_EQ(bySource->m_effectAmount, Game().FindCharacterSlot(master->m_id));

    // In a session a master controlled elsewhere takes its puppet to its
    // player's machine.
    m_app->m_network.m_nSessionState = 1;
    // The master belongs to another player and the puppet to the local one. The receiver comes
    // from the controller entry of the master's slot 2, hence 42 and not the number stored here.
    master->m_controllerPlayer = int32_t(GameLocalPlayerId()) + 1;
    puppet->m_controllerPlayer = int32_t(GameLocalPlayerId());
    Game().m_multiplayerSettings.m_characterControllers[2] = 42;
    Pass(*puppet);
    // Reset before the next ASSERT, which would leave the test on failure with the session still
    // marked as running.
    m_app->m_network.m_nSessionState = 0;
    ASSERT_NE(GameGetMessenger(), nullptr);
    EXPECT_EQ(GameGetMessenger()->m_nLastGivenObject, puppet->m_id);
    EXPECT_EQ(GameGetMessenger()->m_nLastGivenPlayer, 42u);

    CGameSprite* loose = Being(2, -1, CPoint(100, 300));
    ASSERT_NE(loose, nullptr);
    // Slot 7 holds no creature in this test. The puppet's kind is still recorded, but its master
    // id stays -1.
    Offer(*loose, Make(CGameEffectPuppetMaster::kOpcode, "", 7, 1, 1));
    Pass(*loose);
    EXPECT_EQ(loose->m_derivedStats.m_puppetMasterId, -1);
    EXPECT_EQ(loose->m_derivedStats.m_puppetType, 1);
}

} // namespace
