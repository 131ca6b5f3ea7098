// Script and world effects on creatures of the real application: GLOBAL and
// LOCALS variables set or added through the set-variable message, AI
// identities and scripts, map notes, area messages, rest and the
// contingency and sequencer records their instance effects write.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/charscreens/CScreenWizSpell.h"
#include "tarvon/effects/EffectsContingency.h"
#include "tarvon/effects/EffectsReplacement.h"
#include "tarvon/area/CGameSpawning.h"
#include "tarvon/area/CGameStatic.h"
#include "tarvon/screens/CScreenMap.h"
#include "tarvon/game/GameContext.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/effects/EffectsScriptWorld.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageStatics.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAIScript.h"
#include "tools/datakit/TwoDAWriter.h"
#include "tests/tarvon/effects/SpellEffectsFixture.h"

#include <cstring>
#include <string>

namespace {

// Drives effects through a creature's effect list and checks what they leave behind: variables,
// identifiers, posted messages, derived records or the state of a screen. A test builds an effect
// with Make, hands it to a creature with Offer and runs it with Pass. Messages are then read back
// with Posted, and RunVariableMessages carries out the variable ones by hand, since a pass by
// itself just posts them. The game, the area and the application's screens are shared by all cases
// of a looping test, so the loops reset what an earlier case could have left there.
class ScriptWorldEffectsTest : public SpellEffectsTest {
protected:
    void SetUp() override
    {
        SpellEffectsTest::SetUp();
        std::vector<uint32_t> refs(std::begin(kEngineRefs), std::end(kEngineRefs));
        refs.insert(refs.end(), std::begin(kSpellLines), std::end(kSpellLines));
        // The tracking test compares its logged line with the self-naming text of this reference,
        // so the string has to be in the table next to the engine and spell lines.
        refs.push_back(0xF000BC);
        WriteSelfNamingStrings(m_install, refs);
    }
    // Goes through the item-effect record, so the effect is made by the same factory as one from
    // an item. param1 becomes m_effectAmount and param2 becomes m_dWFlags; the second and third
    // resource are set on the finished effect. Fields with no argument here, such as m_special,
    // m_param3 and the source, are set by the tests between Make and Offer.
    static CGameEffect* Make(int32_t opcode, int32_t param1, int32_t param2, const char* res = "",
                             const char* res2 = "", const char* res3 = "", int32_t timing = 0,
                             const CPoint& target = CPoint(-1, -1))
    {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(opcode));
        // The cast keeps the bit pattern, so a param1 of -1 is stored as 0xFFFFFFFF.
        record.m_effectAmount = uint32_t(param1);
        record.m_dWFlags = uint32_t(param2);
        record.m_durationType = uint16_t(timing);
        // Counted in seconds: at 15 ticks a second this is the 1500 ticks that the clairvoyance
        // and tracking tests expect.
        record.m_duration = 100;
        // Copies at most eight characters. A shorter name is padded with zeros, while an
        // eight-letter name fills the field and leaves no terminator.
        std::strncpy(reinterpret_cast<char*>(record.m_res), res, 8);
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(0, 0), -1, target, -1);
        // An EXPECT, because the ASSERT macros return without a value and do not compile in a
        // function that returns one. The opcode in the message tells which effect could not be
        // made.
        EXPECT_NE(effect, nullptr) << opcode;
        effect->m_res2 = CResRef(res2);
        effect->m_res3 = CResRef(res3);
        return effect;
    }
    // Runs the posted set-variable messages here, as the router would.
    void RunVariableMessages()
    {
        for (CMessageSetVariable* message : Posted<CMessageSetVariable>())
            message->Run();
        // Posted leaves the messages where they are, so they are dropped once run. Otherwise a
        // second call would run the first message again, and the local variable test would reach
        // 12 instead of 8.
        DropPosted();
    }
    static bool HasIcon(const CGameSprite& creature, int32_t icon)
    {
        for (const auto& entry : creature.m_portraitIcons)
            if (entry.m_id == icon)
                return true;
        return false;
    }
};

// One row of the table: whether the variable is there beforehand with the value 10, the param2
// given, and the value and message mode expected afterwards.
struct GlobalCase {
    const char* label;
    bool exists;
    int32_t param2;
    int32_t value;
    uint8_t messageMode;
};

// The variable's name is the first two resources joined, "AB" and "CD" giving "ABCD". Modes are
// checked on the posted message and values after it has run, so a failure shows which half went
// wrong.
TEST_F(ScriptWorldEffectsTest, GlobalVariableIsSetOrAddedByTheJoinedNameAndLowByteOfParam2)
{
    // The amount is 7 and an existing variable starts at 10. Adding gives 17 and setting gives 7.
    // 257 is 0x101, whose low byte 1 still means add. For a missing variable the add flag is
    // overruled: the mode is 0 and the value is the bare 7.
    const GlobalCase cases[] = {
        {"missing: created, no addition", false, 1, 7, 0},
        {"add flag 1", true, 1, 17, 1},
        {"low byte 1 of 257", true, 257, 17, 1},
        {"2 sets", true, 2, 7, 2},
    };
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    for (const GlobalCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Variables belong to the game and outlast the effect, so the "ABCD" of the previous case
        // would still be there when the next seed is added.
        Game().m_variables.RemoveAll();
        if (c.exists) {
            CVariable seed{};
            seed.SetName("ABCD");
            seed.m_intValue = 10;
            Game().m_variables.Add(seed);
        }
        CGameEffect* effect = Make(CGameEffectSetGlobal::kOpcode, 7, c.param2, "AB", "CD");
        Offer(*creature, effect);
        Pass(*creature);
        // Read before RunVariableMessages, which drops the messages at its end.
        const auto posted = Posted<CMessageSetVariable>();
        // Fatal on purpose: the lines below index the first element.
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_STREQ(posted[0]->m_scope.GetString(), "GLOBAL");
        EXPECT_STREQ(posted[0]->m_name.GetString(), "ABCD");
        EXPECT_EQ(posted[0]->m_nMode, c.messageMode);
        RunVariableMessages();
        const CVariable* variable = Game().m_variables.Find("ABCD");
        ASSERT_NE(variable, nullptr);
        EXPECT_EQ(variable->m_intValue, c.value);
        EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectSetGlobal::kOpcode), 0);
    }
}

// The same joining of names as for global variables, but the result has to land in the creature's
// own table. The lookup in the game's table proves that nothing leaks there.
TEST_F(ScriptWorldEffectsTest, LocalVariableByNameGoesToTheCreaturesLocalsOnly)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    ASSERT_NE(creature->m_pLocalVariables, nullptr);
    // Empties the global table first, so that finding no "METGUARD" there later says something
    // about this effect.
    Game().m_variables.RemoveAll();
    Offer(*creature, Make(CGameEffectSetLocalExternal::kOpcode, 4, 1, "MET", "GUARD"));
    Pass(*creature);
    RunVariableMessages();
    const CVariable* local = creature->m_pLocalVariables->Find("METGUARD");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->m_intValue, 4);
    EXPECT_EQ(Game().m_variables.Find("METGUARD"), nullptr);

    // Existing now: add flag 1 adds.
    Offer(*creature, Make(CGameEffectSetLocalExternal::kOpcode, 4, 1, "MET", "GUARD"));
    Pass(*creature);
    RunVariableMessages();
    // The first effect had the same add flag but found no variable and so stored 4; the second
    // finds that 4 and makes it 4 + 4 = 8.
    EXPECT_EQ(creature->m_pLocalVariables->Find("METGUARD")->m_intValue, 8);
}

// Here the resources are not the name. The name comes from the effect's own m_variableName, and
// the three resources are joined into the string value: "AB", "CD" and "EF" give "ABCDEF".
TEST_F(ScriptWorldEffectsTest, LocalVariableRecordJoinsShortResourceNamesIntoItsText)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    CGameEffect* effect = Make(CGameEffectSetLocalVariable::kOpcode, 3, 0, "AB", "CD", "EF");
    std::strncpy(effect->m_variableName, "KEPT", sizeof effect->m_variableName);
    Offer(*creature, effect);
    Pass(*creature);
    // No messages are run in this test: the pass itself writes the variable into the creature's
    // table.
    const CVariable* variable = creature->m_pLocalVariables->Find("KEPT");
    ASSERT_NE(variable, nullptr);
    EXPECT_STREQ(variable->m_stringValue, "ABCDEF");
    // Guards against the joined text being taken for the name, as the other two variable effects
    // do with theirs.
    EXPECT_EQ(creature->m_pLocalVariables->Find("ABCDEF"), nullptr);
}

// For a timed change, param2 picks one of seven identifiers and the current copies take the new
// value, while the start copy keeps the old one. The effect stays in the list, as it has to last
// through later passes.
TEST_F(ScriptWorldEffectsTest, AiChangeWritesTheIdentifierParam2PicksAndLastsThroughPasses)
{
    struct Case {
        int32_t param2;
        // A pointer to member, so that one loop can read the same identifier from three different
        // CAIObjectType copies with the .* operator.
        uint8_t CAIObjectType::*field;
    };
    const Case cases[] = {{0, &CAIObjectType::m_ea},       {1, &CAIObjectType::m_general},
                          {2, &CAIObjectType::m_race},     {3, &CAIObjectType::m_class},
                          {4, &CAIObjectType::m_specific}, {5, &CAIObjectType::m_gender},
                          {6, &CAIObjectType::m_alignment}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param2);
        CGameSprite* creature = Fighter();
        ASSERT_NE(creature, nullptr);
        const uint8_t before = creature->m_startType.*c.field;
        // 0x1F3 does not fit an identifier, which is one byte wide; its low byte 0xF3 is what must
        // arrive.
        Offer(*creature, Make(CGameEffectAIChange::kOpcode, 0x1F3, c.param2));
        Pass(*creature);
        // The second pass shows that the value holds when the creature's effects are worked
        // through again, and that the effect is still there once.
        Pass(*creature);
        EXPECT_EQ(creature->GetAIType().*c.field, 0xF3);
        EXPECT_EQ(creature->m_liveType.*c.field, 0xF3);
        EXPECT_EQ(creature->m_startType.*c.field, before);
        EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectAIChange::kOpcode), 1);
    }
}

// With timing 1 the change is written into the start copy as well, so the effect is no longer
// needed to keep it up and leaves the list.
TEST_F(ScriptWorldEffectsTest, PermanentAiChangeWritesTheStartCopyAndEnds)
{
    CGameSprite* creature = Fighter(2);
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Make(CGameEffectAIChange::kOpcode, 200, 0, "", "", "", 1));
    Pass(*creature);
    Pass(*creature);
    EXPECT_EQ(creature->GetAIType().m_ea, 200);
    EXPECT_EQ(creature->m_startType.m_ea, 200);
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectAIChange::kOpcode), 0);

    // An identifier index past the table changes nothing.
    const CAIObjectType before = creature->GetAIType();
    // The valid indices run from 0 to 6, so 7 is the first one past the end. The comparison copy
    // was taken after the permanent change and already holds the 200.
    Offer(*creature, Make(CGameEffectAIChange::kOpcode, 9, 7));
    Pass(*creature);
    EXPECT_TRUE(creature->GetAIType().SameIdentifiers(before));
}

// An effect with a name replaces the script in its slot and the name in the base statistics; one
// with an empty name leaves the loaded script in place. The effect ends in both cases.
TEST_F(ScriptWorldEffectsTest, AiScriptReplacesTheScriptOfItsLevelUnlessTheNameIsEmpty)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Make(CGameEffectSetAIScript::kOpcode, 0, 4, "NEWSCR"));
    Pass(*creature);
    // Level 4 is the fourth slot (level 3 has none) and the file's second name.
    ASSERT_NE(creature->m_scripts[3], nullptr);
    EXPECT_EQ(creature->m_scripts[3]->m_resRef, CResRef("NEWSCR"));
    // The stored name is a field of eight bytes that need not end in a zero, so it is read with an
    // explicit length. c_str() then cuts it at the first zero if the name is shorter.
    EXPECT_EQ(CResRef(std::string(creature->m_baseStats.m_scripts[1], 8).c_str()), CResRef("NEWSCR"));

    Offer(*creature, Make(CGameEffectSetAIScript::kOpcode, 0, 4, ""));
    Pass(*creature);
    ASSERT_NE(creature->m_scripts[3], nullptr);
    EXPECT_EQ(creature->m_scripts[3]->m_resRef, CResRef("NEWSCR"));
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectSetAIScript::kOpcode), 0);
}

TEST_F(ScriptWorldEffectsTest, MapNotesAreAddedAndRemovedAtTheTargetPoint)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    CAreaNoteList& notes = creature->m_area->m_noteList;
    // The area may already have notes of its own, so the test compares with this count and not
    // with zero.
    const int32_t before = notes.GetCount();
    // The target point passed to Make is where the note goes; the removal below names the same
    // point to mean the same note.
    Offer(*creature, Make(CGameAddMapNote::kOpcode, 1234, 3, "", "", "", 0, CPoint(300, 220)));
    Pass(*creature);
    EXPECT_EQ(notes.GetCount(), before + 1);
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameAddMapNote::kOpcode), 0);

    // The list removes only while its notes are shown; the effect hands the
    // request over and ends either way.
    Offer(*creature, Make(CGameRemoveMapNote::kOpcode, -1, 0, "", "", "", 0, CPoint(300, 220)));
    Pass(*creature);
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameRemoveMapNote::kOpcode), 0);
}

// Without an area, the two map note effects and the clean air effect stay in the list for a later
// pass, while the show area effect is used up at once. Once the creature is placed, the waiting
// clean air effect does its work on the next pass without being offered again.
TEST_F(ScriptWorldEffectsTest, AreaEffectsWaitForAnAreaExceptShowAreaWhichEnds)
{
    CGameSprite* creature = Creature(2);
    ASSERT_NE(creature, nullptr);
    ASSERT_EQ(creature->m_area, nullptr);
    // All four are offered before a single pass, so they meet exactly the same state.
    for (int32_t opcode : {CGameAddMapNote::kOpcode, CGameRemoveMapNote::kOpcode, CGameEffectCleanAir::kOpcode,
                           CGameEffectShowArea::kOpcode})
        Offer(*creature, Make(opcode, 1, 0, "AIRTAB"));
    Pass(*creature);
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameAddMapNote::kOpcode), 1);
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameRemoveMapNote::kOpcode), 1);
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectCleanAir::kOpcode), 1);
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectShowArea::kOpcode), 0);
    // Waiting must be silent: no message goes out before there is an area to name in it.
    EXPECT_TRUE(Posted<CMessageCleanAir>().empty());
    EXPECT_TRUE(Posted<CMessageExploreArea>().empty());

    // Placed in an area, the waiting clean air goes out with the area's name.
    Place(*creature, World(), CPoint(120, 120));
    Pass(*creature);
    const auto air = Posted<CMessageCleanAir>();
    ASSERT_EQ(air.size(), 1u);
    EXPECT_EQ(air[0]->m_area, World().m_resourceName);
    // The table name comes from the effect's first resource and has to survive the wait unchanged.
    EXPECT_EQ(air[0]->m_table, CResRef("AIRTAB"));
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectCleanAir::kOpcode), 0);
    // Showing the area names it: every machine explores the area of that name.
    Offer(*creature, Make(CGameEffectShowArea::kOpcode, 1, 0));
    Pass(*creature);
    const auto explore = Posted<CMessageExploreArea>();
    ASSERT_EQ(explore.size(), 1u);
    EXPECT_EQ(explore[0]->m_areaName, World().m_resourceName.GetResRefStr());
}

TEST_F(ScriptWorldEffectsTest, ExploreHoldsWhileItLastsAndRestRecordsTheRestTime)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    Offer(*creature, Make(CGameEffectExplore::kOpcode, 0, 0));
    Pass(*creature);
    // After a second pass the flag is still 1: it neither lapses nor counts up while the effect
    // lasts.
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_explore, 1);

    // Set before the pass, because the rest effect stores the game time at which it runs.
    SetTime(4321);
    Offer(*creature, Make(CGameEffectRest::kOpcode, 0, 0));
    Pass(*creature);
    EXPECT_EQ(creature->m_nLastRestTime, 4321u);
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectRest::kOpcode), 0);
}

// The low hex digit of the alignment decides who answers: 3 to kind 0, 2 to kind 1 and 1 to kind
// 2. Kind 3 gets no answer here. A match brings one sound, one text and an added effect; a
// mismatch brings none of them, and the detecting effect ends either way.
TEST_F(ScriptWorldEffectsTest, DetectAlignmentPulsesSoundsAndNamesOnlyTheKindAsked)
{
    Game().m_worldTime.StartTime(); // the clock runs, as in play
    struct Case {
        uint8_t alignment;
        int32_t param2;
        const char* sound; // null: nothing happens
        uint32_t feedback;
    };
    // 0x33 and 0x13 both answer kind 0, so the high digit does not choose the kind. 0x03 ends in 3
    // too but has a high digit of 0, and gets nothing.
    const Case cases[] = {
        {0x33, 0, "EFF_M35A", 0xF00021}, {0x13, 0, "EFF_M35A", 0xF00021}, {0x22, 0, nullptr, 0},
        {0x22, 1, "EFF_M37", 0xF00024},  {0x31, 2, "ACT_08", 0xF00022},   {0x31, 3, nullptr, 0},
        {0x03, 0, nullptr, 0},
    };
    Game().GetOptions()->m_nEffectTextLevel = 0x8;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.alignment) << " kind " << c.param2);
        datakit::CreatureFile file;
        file.klass = 2;
        file.levels = {6, 0, 0};
        file.alignment = c.alignment;
        CGameSprite* creature = Standing(file);
        ASSERT_NE(creature, nullptr);
        Offer(*creature, Make(CGameEffectDetectAlignment::kOpcode, 0, c.param2));
        Pass(*creature);
        const auto sounds = Posted<CMessagePlaySoundRef>();
        const auto texts = Posted<CMessageDisplayTextRef>();
        EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectDetectAlignment::kOpcode), 0);
        if (c.sound == nullptr) {
            EXPECT_TRUE(sounds.empty());
            EXPECT_TRUE(texts.empty());
            // A match adds a further effect of opcode 50 to the creature's list, which remains
            // after the detecting effect is gone. Without a match it must not appear.
            EXPECT_EQ(Count(creature->m_timedEffectList, 50), 0);
        } else {
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_EQ(sounds[0]->m_sound, CResRef(c.sound));
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0]->m_textRef, c.feedback);
            EXPECT_EQ(Count(creature->m_timedEffectList, 50), 1);
        }
        // The next case expects exactly one sound and one text, so those of this case must not be
        // counted with them.
        DropPosted();
    }
}

// Neither movie exists as a resource. "NOPE" has no row in the table and is not played; "OVRMOV"
// has one and is. The effect ends in both cases.
TEST_F(ScriptWorldEffectsTest, MovieWithoutResourcePlaysOnlyWhenTheMovieSoundTableOverridesIt)
{
    datakit::TwoDAWriter table("****");
    table.Columns({"OVERRIDE"});
    // The cell names a different resource than the row. What is checked below is that the movie's
    // own name, the row's, becomes the pending one.
    table.Row("OVRMOV", {"SNDMOV"});
    Table("MVESND", table);
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    ASSERT_NE(m_app->m_pScreenWorld, nullptr);
    const std::pair<const char*, const char*> cases[] = {{"NOPE", ""}, {"OVRMOV", "OVRMOV"}};
    for (const auto& [movie, played] : cases) {
        SCOPED_TRACE(movie);
        // Cleared before the pass, so that an empty name afterwards means that nothing was
        // requested.
        m_app->m_pScreenWorld->m_pendingMovie = CResRef();
        Offer(*creature, Make(CGameEffectPlayMovie::kOpcode, 0, 0, movie));
        Pass(*creature);
        EXPECT_EQ(m_app->m_pScreenWorld->m_pendingMovie, CResRef(played));
        EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectPlayMovie::kOpcode), 0);
    }
}

// Contingencies and sequencers.

struct ConditionCase {
    // Goes into param2 and picks the condition. 21 is the highest index with a condition here; 22
    // and 255 lie past the end.
    uint32_t index;
    // Written to m_special. Some conditions take it as their parameter, while others bring a fixed
    // one.
    uint32_t special;
    int16_t trigger;
    // Expected parameter of the trigger. Index 2 gives 50 with a special value of 0, so that
    // number comes with the index; index 10 gives back the 7 that was put into m_special.
    int32_t parameter;
    uint8_t causeSpecial; // first special-case identifier of the cause
};

// The effect leaves a record in the derived statistics, and its condition is looked up by index.
// An index without a condition still makes a record, but with trigger 0 and parameter 0, even
// though m_special is 5.
TEST_F(ScriptWorldEffectsTest, ContingencyRecordTakesItsConditionFromTheIndex)
{
    const ConditionCase cases[] = {
        {2, 0, 0x402D, 50, 1},   {1, 0, 0x401C, 0, 12},    {10, 7, 0x4027, 7, 0}, {14, 33, 0x40B3, 33, 0},
        {21, 9, 0x40E2, 9, 1},   {6, 0, 0x4037, 0x4000, 1}, {22, 5, 0, 0, 0},      {255, 5, 0, 0, 0},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.index);
        CGameSprite* creature = Fighter();
        ASSERT_NE(creature, nullptr);
        CGameEffect* effect = Make(CGameEffectContingencyInstance::kOpcode, 0, int32_t(c.index), "SPELLA", "SPELLB");
        effect->m_special = c.special;
        Offer(*creature, effect);
        Pass(*creature);
        ASSERT_EQ(creature->m_derivedStats.m_contingencies.GetCount(), 1);
        const CContingency* record = creature->m_derivedStats.m_contingencies.GetHead();
        EXPECT_EQ(record->m_condition.m_triggerId, c.trigger);
        EXPECT_EQ(record->m_condition.m_int1, c.parameter);
        EXPECT_EQ(record->m_condition.m_cause.m_specialCase[0], c.causeSpecial);
        EXPECT_EQ(record->m_spell1, CResRef("SPELLA"));
        EXPECT_EQ(record->m_spell2, CResRef("SPELLB"));
        EXPECT_EQ(record->m_target.m_specialCase[0], 1); // param1 0: the creature itself
        // The record holds an effect of its own as a member, which has to carry the opcode of the
        // effect that made it.
        EXPECT_EQ(record->m_instanceEffect.m_effectId, CGameEffectContingencyInstance::kOpcode);
    }
}

// Covers the four targets param1 can name and the marks of a single-use contingency: its flag, its
// icon and the immunity entry for the spell it came from.
TEST_F(ScriptWorldEffectsTest, ContingencyRecordIsRebuiltEachPassAndMarksSingleUse)
{
    // Pairs of param1 and the special-case identifier expected in the target: 0 gives 1, 1 gives
    // 15, 2 gives 12, and 3 gives 0.
    const std::pair<int32_t, uint8_t> targets[] = {{0, 1}, {1, 15}, {2, 12}, {3, 0}};
    for (const auto& [param1, special] : targets) {
        SCOPED_TRACE(param1);
        CGameSprite* creature = Fighter(2);
        ASSERT_NE(creature, nullptr);
        CGameEffect* effect = Make(CGameEffectContingencyInstance::kOpcode, param1, 0, "SPELLA");
        effect->m_special = 0x4;
        // Marks the contingency as single use. This adds bit 0x1 to the 0x4 from m_special, which
        // makes the flags 0x5, and it brings icon 75.
        effect->m_param3 = 1;
        // Source type 1 says that the effect came from a spell, and m_sourceRes names that spell.
        // Both are needed for the immunity entry looked up below.
        effect->m_sourceType = 1;
        effect->m_sourceRes = CResRef("CONTSPL");
        Offer(*creature, effect);
        Pass(*creature);
        Pass(*creature);
        // Two passes but one record: the list is built anew on a pass, and a record left from the
        // first would make the count 2.
        ASSERT_EQ(creature->m_derivedStats.m_contingencies.GetCount(), 1);
        const CContingency* record = creature->m_derivedStats.m_contingencies.GetHead();
        EXPECT_EQ(record->m_target.m_specialCase[0], special);
        EXPECT_EQ(record->m_flags, 0x5u);
        EXPECT_TRUE(HasIcon(*creature, 75));
        const CImmunitySpell* entry = creature->m_derivedStats.m_spellImmunities.Find(CResRef("CONTSPL"), false);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_strref, 0xF0002A);
    }
}

// Outside the party the immunity entry is still made, but its text reference is -1 where a party
// member gets 0xF0002A.
TEST_F(ScriptWorldEffectsTest, ContingencySpellImmunityIsSilentForCreaturesOutsideTheParty)
{
    CGameSprite* monster = Fighter(255);
    ASSERT_NE(monster, nullptr);
    CGameEffect* effect = Make(CGameEffectContingencyInstance::kOpcode, 0, 0, "SPELLA");
    effect->m_sourceType = 1;
    effect->m_sourceRes = CResRef("CONTSPL");
    Offer(*monster, effect);
    Pass(*monster);
    const CImmunitySpell* entry = monster->m_derivedStats.m_spellImmunities.Find(CResRef("CONTSPL"), false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_strref, -1);
    EXPECT_FALSE(HasIcon(*monster, 75)); // reusable: no single-use icon
    EXPECT_EQ(monster->m_derivedStats.m_contingencies.GetHead()->m_flags, 0u);

    // Not from a spell: no immunity at all.
    CGameSprite* other = Fighter(255, CPoint(400, 300));
    ASSERT_NE(other, nullptr);
    // The same effect without a source type or a source spell, so there is no spell to become
    // immune to.
    Offer(*other, Make(CGameEffectContingencyInstance::kOpcode, 0, 0, "SPELLA"));
    Pass(*other);
    EXPECT_EQ(other->m_derivedStats.m_spellImmunities.GetCount(), 0);
}

// A sequencer uses the same record type but goes into a list of its own. Both param values are set
// to show that they have no effect: param1 2 would give a contingency the target 12, and here the
// target and the trigger stay 0.
TEST_F(ScriptWorldEffectsTest, SequencerRecordHoldsThreeSpellsAndNoCondition)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    CGameEffect* effect = Make(CGameEffectSequencerInstance::kOpcode, 2, 5, "SPELLA", "SPELLB", "SPELLC");
    effect->m_special = 0xC;
    effect->m_param3 = 1;
    effect->m_sourceType = 1;
    effect->m_sourceRes = CResRef("SEQSPL");
    Offer(*creature, effect);
    Pass(*creature);
    Pass(*creature);
    EXPECT_EQ(creature->m_derivedStats.m_contingencies.GetCount(), 0);
    ASSERT_EQ(creature->m_derivedStats.m_sequencers.GetCount(), 1);
    const CContingency* record = creature->m_derivedStats.m_sequencers.GetHead();
    EXPECT_EQ(record->m_condition.m_triggerId, 0);
    EXPECT_EQ(record->m_target.m_specialCase[0], 0);
    // m_special was 0xC, yet just the single-use bit from m_param3 arrives. A contingency would
    // have merged the two into 0xD.
    EXPECT_EQ(record->m_flags, 0x1u);
    EXPECT_EQ(record->m_spell3, CResRef("SPELLC"));
    EXPECT_EQ(record->m_instanceEffect.m_sourceRes, CResRef("SEQSPL"));
    // Single-use sequencers have their own icon, 92; the contingency's 75 must not show up with
    // it.
    EXPECT_TRUE(HasIcon(*creature, 92));
    EXPECT_FALSE(HasIcon(*creature, 75));
    EXPECT_TRUE(creature->m_derivedStats.m_spellImmunities.Contains(CResRef("SEQSPL"), false));
}


// The start effects open the wizard spell book and pass it the character slot, level, spell count,
// kind and source spell. The slot is the creature's own if it is in the party, or that of its
// controller if it is a familiar.
TEST_F(ScriptWorldEffectsTest, StartEffectsOpenTheSpellBookSetUpForThePartySlot)
{
    struct Case {
        const char* label;
        int32_t opcode;
        // The low byte is the number of spells to choose. For a contingency the high word gives
        // the kind, so 0x10003 means three spells of kind 1. A sequencer is of kind 2 with or
        // without it.
        int32_t param2;
        bool inParty;
        bool familiar; // its controller is in slot 3
        // For a contingency on a creature that belongs to nobody, this is the 5 selected
        // beforehand, which means the selection is left alone. A sequencer sets -1 in that
        // situation.
        int32_t slot;
        int32_t kind;
    };
    const Case cases[] = {
        {"contingency, member", CGameEffectContingencyStart::kOpcode, 0x10003, true, false, 2, 1},
        {"contingency, familiar", CGameEffectContingencyStart::kOpcode, 0x3, false, true, 3, 0},
        {"contingency, nobody's", CGameEffectContingencyStart::kOpcode, 0x3, false, false, 5, 0},
        {"sequencer, member", CGameEffectSequencerStart::kOpcode, 0x10002, true, false, 2, 2},
        {"sequencer, not in the party", CGameEffectSequencerStart::kOpcode, 0x2, false, false, -1, 2},
    };
    Game();
    CScreenWizSpell* book = m_app->m_pScreenWizSpell;
    ASSERT_NE(book, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A slot that none of the creatures here occupies, so that an untouched selection can be
        // told from one the effect made.
        book->SetSelectedCharacterIndex(5);
        CGameSprite* creature = Fighter();
        CGameSprite* master = Fighter(2, CPoint(300, 200));
        ASSERT_NE(creature, nullptr);
        ASSERT_NE(master, nullptr);
        // The portraits belong to the shared game, and the creature of an earlier case would
        // otherwise still count as a member in slot 2.
        std::fill(std::begin(Game().m_characterPortraits), std::end(Game().m_characterPortraits), -1);
        if (c.inParty)
            Game().m_characterPortraits[2] = creature->m_id;
        Game().m_characterPortraits[3] = master->m_id;
        Game().m_characters[3] = master->m_id;
        // Offered ahead of the start effect; the same pass then works through both.
        if (c.familiar) // the link to the controller in party slot 3
            Offer(*creature, Make(CGameEffectPuppetMaster::kOpcode, 3, 0));
        // The level is the low byte of param1: 0x105 gives 5.
        CGameEffect* effect = Make(c.opcode, 0x105, c.param2);
        effect->m_sourceType = 1;
        effect->m_sourceRes = CResRef("SETUPSP");
        Offer(*creature, effect);
        Pass(*creature);
        EXPECT_EQ(Count(creature->m_timedEffectList, c.opcode), 0);
        EXPECT_EQ(book->m_nSelectedCharacter, c.slot);
        EXPECT_TRUE(book->m_bSequencing);
        EXPECT_EQ(book->m_sequenceLevel, 5);
        EXPECT_EQ(book->m_sequenceCount, c.param2 & 0xFF);
        EXPECT_EQ(book->m_sequenceKind, c.kind);
        EXPECT_EQ(book->m_sequenceSpell, CResRef("SETUPSP"));
        // The book opened for the choice; closed for the next case.
        EXPECT_EQ(m_app->GetActiveEngine(), book);
        // A start effect waits as long as the spell book is the active screen, so without this
        // switch the next case would never get to run its effect.
        m_app->SelectEngine(m_app->m_pScreenWorld);
    }
}

// Two states in which the book cannot be opened, with opposite results: if it is already open, the
// effect stays and tries again, but in a cut scene it ends without opening anything.
TEST_F(ScriptWorldEffectsTest, StartEffectsWaitWhileTheSpellBookIsOpenAndEndInACutScene)
{
    Game();
    CScreenWizSpell* book = m_app->m_pScreenWizSpell;
    ASSERT_NE(book, nullptr);
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    Game().m_characterPortraits[0] = creature->m_id;
    // Put into a known state, so that the flag can show whether a set-up was started.
    book->m_bSequencing = false;

    m_app->SelectEngine(book);
    Offer(*creature, Make(CGameEffectSequencerStart::kOpcode, 3, 2));
    Pass(*creature);
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectSequencerStart::kOpcode), 1);
    // The waiting effect marks the statistics as changed, and it is still in the list for the next
    // pass.
    EXPECT_EQ(creature->m_bStatsChanged, 1);
    EXPECT_FALSE(book->m_bSequencing);
    m_app->SelectEngine(m_app->m_pScreenWorld);
    Pass(*creature);
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectSequencerStart::kOpcode), 0);
    EXPECT_TRUE(book->m_bSequencing);

    book->m_bSequencing = false;
    Game().m_nGameInputState = CVasGame::kInputCutScene;
    Offer(*creature, Make(CGameEffectContingencyStart::kOpcode, 3, 2));
    Pass(*creature);
    // The input state is the game's and not the creature's, so it is put back as soon as the pass
    // has run.
    Game().m_nGameInputState = CVasGame::kInputNormal;
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectContingencyStart::kOpcode), 0);
    EXPECT_FALSE(book->m_bSequencing);
}

// Confirming the choice sends a permanent, single-use instance effect to the creature. A sequencer
// sends a second effect after it, with the ability that releases the spells.
TEST_F(ScriptWorldEffectsTest, ConfirmedSetUpSendsASingleUseInstanceAndASequencersReleaseAbility)
{
    // Header byte 12 of the first ability: 4 on both spells names the
    // release "P", any other "D"; an eight-letter set-up spell keeps seven.
    struct Case {
        const char* label;
        int32_t kind;
        uint8_t aim2;
        const char* setUp;
        const char* release; // null: a contingency, no release ability
        const char* second;  // a fresh name: spells stay cached once read
    };
    // "SETUPSP" has seven letters and gains a "P" or a "D". "SETUPSPX" has eight, so it is cut to
    // "SETUPSP" first and also ends up as "SETUPSPP". In the mixed case the two aim bytes are 4
    // and 1, which gives the "D".
    const Case cases[] = {
        {"contingency", 1, 4, "SETUPSP", nullptr, "AIMTWO"},
        {"sequencer at points", 2, 4, "SETUPSP", "SETUPSPP", "AIMTWO"},
        {"sequencer mixed", 2, 1, "SETUPSP", "SETUPSPD", "AIMTHREE"},
        {"long name", 2, 4, "SETUPSPX", "SETUPSPP", "AIMTWO"},
    };
    Game();
    CScreenWizSpell* book = m_app->m_pScreenWizSpell;
    ASSERT_NE(book, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& [name, aim] : {std::pair<const char*, uint8_t>{"AIMONE", 4}, {c.second, c.aim2}}) {
            datakit::SpellFileData spell;
            datakit::SpellAbilityRecord ability;
            ability.targetType = aim;
            spell.abilities.push_back(ability);
            Spell(name, spell);
        }
        // The spell files were written just now and have to be picked up before the book reads
        // them.
        Rescan();
        CGameSprite* creature = Fighter();
        ASSERT_NE(creature, nullptr);
        // The book finds the receiver by its selected slot, so the creature is entered in slot 1
        // and that slot is selected.
        Game().m_characters[1] = creature->m_id;
        book->SetSelectedCharacterIndex(1);
        book->StartSpellSequence(6, 2, c.kind, CResRef(c.setUp));
        // Leaves the list empty, so that the messages counted below come from SendSequencedSpells.
        DropPosted();
        const CResRef spells[3] = {CResRef("AIMONE"), CResRef(c.second), CResRef()};
        ASSERT_TRUE(book->SendSequencedSpells(3, 2, spells));
        // The set-up stays open until the book closes.
        EXPECT_TRUE(book->m_bSequencing);
        const auto posted = Posted<CMessageAddEffect>();
        // The order matters for the checks: the instance effect is posted first and the release
        // ability second.
        ASSERT_EQ(posted.size(), c.release != nullptr ? 2u : 1u);
        const CGameEffect& instance = *posted[0]->m_pEffect;
        EXPECT_EQ(posted[0]->m_targetId, creature->m_id);
        // 256 is the sequencer instance and 232 the contingency instance.
        EXPECT_EQ(instance.m_effectId, c.release != nullptr ? 256 : 232);
        EXPECT_EQ(instance.m_effectAmount, 2);
        EXPECT_EQ(instance.m_dWFlags, 1);
        EXPECT_EQ(instance.m_param3, 1);
        EXPECT_EQ(instance.m_durationType, 1);
        EXPECT_EQ(instance.m_res2, CResRef(c.second));
        // The source keeps the full name of the set-up spell, eight letters included; the cut to
        // seven applies to the release ability alone.
        EXPECT_EQ(instance.m_sourceRes, CResRef(c.setUp));
        if (c.release != nullptr) {
            EXPECT_EQ(posted[1]->m_pEffect->m_effectId, 171);
            EXPECT_EQ(posted[1]->m_pEffect->m_res, CResRef(c.release));
        }
        // A slot that holds nobody: nothing sent.
        DropPosted();
        book->SetSelectedCharacterIndex(4);
        EXPECT_FALSE(book->SendSequencedSpells(3, 2, spells));
        EXPECT_TRUE(Posted<CMessageAddEffect>().empty());
    }
}


// A creature without an area keeps the effect for later. In an area the effect hands a request to
// the map screen, with the creature's id and the ticks left, and is then used up.
TEST_F(ScriptWorldEffectsTest, ClairvoyanceOpensTheMapRequestWithTheTicksLeftAndWaitsForAnArea)
{
    CGameSprite* loose = Creature(2);
    ASSERT_NE(loose, nullptr);
    Offer(*loose, Make(CGameEffectClairvoyance::kOpcode, 0, 1));
    Pass(*loose);
    EXPECT_EQ(Count(loose->m_timedEffectList, CGameEffectClairvoyance::kOpcode), 1);

    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    // Gives the area a resource of its own name with the ending ".mos". It holds nothing but its
    // eight-character signature, so no picture data is involved.
    Override(std::string(World().m_resourceName.GetResRef()) + ".mos", "MOS V1  ");
    Rescan();
    m_app->SelectEngine(m_app->m_pScreenWorld);
    // The clock is set before the effect is offered and does not move before the pass, so the full
    // 100 seconds are left: 100 * 15 = 1500 ticks.
    SetTime(500);
    Offer(*creature, Make(CGameEffectClairvoyance::kOpcode, 0, 1)); // 100 seconds
    Pass(*creature);
    EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectClairvoyance::kOpcode), 0);
    const CScreenMap* map = m_app->m_pScreenMap;
    EXPECT_EQ(map->m_nPendingClairvoyanceId, creature->m_id);
    EXPECT_EQ(map->m_nPendingClairvoyanceDuration, 100 * 15);
    EXPECT_EQ(map->m_bPendingClairvoyanceAnywhere, 1);
}

// Weather needs bit 0x1 in the flags of the master area: 0x4 lacks it and 0x5 has it. The effect
// stays in the list in both cases and tries again on the next pass.
TEST_F(ScriptWorldEffectsTest, WeatherStartsOnlyInAMasterAreaWithItsFlagAndAgainEachPass)
{
    CGameSprite* creature = Fighter();
    ASSERT_NE(creature, nullptr);
    Game().GetOptions()->m_bWeatherEnabled = 1;
    CGameArea& master = World();
    Game().m_pMasterArea = &master;
    for (const uint8_t flags : {uint8_t(0x4), uint8_t(0x5)}) {
        SCOPED_TRACE(int(flags));
        // Written straight into the area's raw record, at the offset of its flag byte.
        master.m_areaRecord[CGameArea::kAreaTypeOffset] = flags;
        // Weather from an earlier case would look like a start, so the state is brought to none
        // before the effect runs.
        master.m_weather.EndWeather(&master, 0);
        CGameEffect* effect = Make(CGameEffectChangeWeather::kOpcode, 0x102, 0); // snow
        Offer(*creature, effect);
        Pass(*creature);
        const bool starts = (flags & 0x1) != 0;
        EXPECT_EQ(master.m_weather.GetState() != 0, starts);
        // Ended by hand, it starts again on the next pass while the effect lasts.
        master.m_weather.EndWeather(&master, 0);
        Pass(*creature);
        EXPECT_EQ(master.m_weather.GetState() != 0, starts);
        EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectChangeWeather::kOpcode), 1);
        // Taken out by hand because it would last on; the next case expects exactly one such
        // effect in the list.
        creature->m_timedEffectList.RemoveEffect(*effect, creature, 1);
    }
    // The pointer was aimed at this test's area, so it is cleared again when the loop is done.
    Game().m_pMasterArea = nullptr;
}

// Tracking sets a countdown on the creatures and spawn points it finds, then uses the area's table
// cell: "O_40" shows string 40 over the head, "40" puts it into the CREATURE token of a logged
// line, and "-1" or text that is no number says nothing.
TEST_F(ScriptWorldEffectsTest, TrackingMarksWhatIsInRangeAndTellsTheAreasTrackText)
{
    struct Case {
        const char* cell;
        uint32_t overhead; // the text reference over the head, or 0
        bool logged;       // 0xF000BC with the CREATURE token
    };
    const Case cases[] = {{"O_40", 40, false}, {"40", 0, true}, {"-1", 0, false}, {"junk", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // From the tracker, the near and the hidden creature are both 60 away, the spawn point
        // about 28 and the far creature about 412. With param1 150 the last one is out of range,
        // and the hidden one can be left out for its statistic alone.
        CGameSprite* tracker = Fighter(2, CPoint(200, 200));
        CGameSprite* near = Fighter(255, CPoint(260, 200));
        CGameSprite* hidden = Fighter(255, CPoint(200, 260));
        CGameSprite* far = Fighter(255, CPoint(600, 300));
        ASSERT_TRUE(tracker && near && hidden && far);
        CAreaFileSpawnPoint record{};
        std::strncpy(record.m_name, "Spawn", sizeof record.m_name);
        record.m_x = 220;
        record.m_y = 220;
        CGameSpawning* spawn = CGameSpawning::Create(&World(), record);
        ASSERT_NE(spawn, nullptr);
        World().SortDrawLists();
        datakit::TwoDAWriter table("-1");
        table.Columns({"STRREF"});
        // The row is named after the area, which is how the effect finds the text that belongs to
        // the place.
        table.Row(World().m_resourceName.GetResRef(), {c.cell});
        const std::string text = table.Build();
        Game().m_ruleTables.m_tabTRACKING.LoadText(text.data(), text.size());
        // Statistic 195 keeps the second creature out of it.
        Offer(*hidden, Make(308, 0, 1));
        Pass(*hidden);
        // Checks the premise: were the statistic still zero, the hidden creature's untouched
        // countdown would prove nothing.
        ASSERT_NE(hidden->m_derivedStats.GetStat(195), 0);
        for (CGameSprite* other : {near, hidden, far})
            other->m_nTrackingTime = 0;
        DropPosted();
        SetTime(300);
        Offer(*tracker, Make(CGameEffectTracking::kOpcode, 150, 0)); // 100 seconds
        Pass(*tracker);
        // The countdown takes over the duration left, 100 seconds * 15 = 1500 ticks, so the effect
        // itself can end at once.
        EXPECT_EQ(near->m_nTrackingTime, 1500);
        EXPECT_EQ(hidden->m_nTrackingTime, 0);
        EXPECT_EQ(far->m_nTrackingTime, 0);
        EXPECT_EQ(spawn->m_nTrackingCountdown, 1500);
        EXPECT_EQ(Count(tracker->m_timedEffectList, CGameEffectTracking::kOpcode), 0);
        const auto overhead = Posted<CMessageDisplayTextRef>();
        const auto logged = Posted<CMessageDisplayText>();
        ASSERT_EQ(overhead.size(), c.overhead != 0 ? 1u : 0u);
        if (c.overhead != 0) {
            EXPECT_EQ(overhead[0]->m_textRef, c.overhead);
            EXPECT_NE(overhead[0]->m_mode, 0);
        }
        ASSERT_EQ(logged.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_STREQ(logged[0]->m_text.GetString(), SelfName(0xF000BC).c_str());
            CString token;
            ASSERT_TRUE(GameGetStringTable()->m_tokens.Lookup("CREATURE", token));
            EXPECT_STREQ(token.GetString(), SelfName(40).c_str());
        }
        // The creatures of this case would stand within range of the next tracker, so they leave
        // the area first.
        for (CGameSprite* gone : {tracker, near, hidden, far})
            gone->RemoveFromArea();
        DropPosted();
    }

    // In no area: nothing is touched and the effect ends.
    CGameSprite* loose = Creature(2);
    ASSERT_NE(loose, nullptr);
    Offer(*loose, Make(CGameEffectTracking::kOpcode, 150, 0));
    Pass(*loose);
    // Unlike clairvoyance or a map note, tracking does not wait for an area.
    EXPECT_EQ(Count(loose->m_timedEffectList, CGameEffectTracking::kOpcode), 0);
}

// The effect picks statics whose names begin with its resource, within m_special of the target
// point. It fires a projectile at them and, where the sequence number would really change, posts a
// message with the new one.
TEST_F(ScriptWorldEffectsTest, ChangeStaticFiresAtNamedStaticsInRangeAndChangesTheirSequence)
{
    struct Case {
        // The high word is the operand and the low word the operation: 0 sets, 2 is OR, 4 is AND
        // NOT, and 7 leaves the sequence alone. 0x50002 on 2 gives 2 | 5 = 7, and 0x30004 on 7
        // gives 7 & ~3 = 4.
        uint32_t param1;
        uint16_t sequence;   // of the statics before
        int32_t newSequence; // -1: no sequence message
    };
    const Case cases[] = {
        {0x50002, 2, 7},      // OR 5
        {0x50002, 5, -1},     // OR 5 into 5: no change, no message
        {0x30004, 7, 4},      // AND NOT 3
        {0x50007, 2, -1},     // only fires
        {0x00090000, 2, 9},   // set 9
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param1);
        // The statics of earlier cases stay in the area: each case has its
        // own names.
        const std::string prefix = "TORCH" + std::to_string(index++);
        // Drops the five letters of "TORCH" and keeps the number: "TORCH0" gives "torch0".
        const std::string lower = "torch" + prefix.substr(5);
        CGameSprite* creature = Fighter();
        ASSERT_NE(creature, nullptr);
        auto make = [&](const char* name, int16_t x) {
            CAreaFileStatic record{};
            std::strncpy(record.m_name, name, sizeof record.m_name);
            record.m_x = x;
            record.m_y = 300;
            record.m_sequence = c.sequence;
            record.m_flags = CGameStatic::kShown;
            return CGameStatic::Create(&World(), record);
        };
        // Lies on the target point, with a name in lower case and longer than the effect's. It is
        // found all the same, so the match ignores case and goes by the beginning of the name.
        CGameStatic* named = make((lower + "Left").c_str(), 300);
        // Close enough at 10 from the target, but with the wrong name.
        CGameStatic* other = make("Fountain", 310);
        // The name fits, but it lies 320 from the target, past the range of 100.
        CGameStatic* distant = make((prefix + "Far").c_str(), 620);
        ASSERT_TRUE(named && other && distant);
        World().SortDrawLists();
        DropPosted();
        CGameEffect* effect = Make(CGameEffectChangeStatic::kOpcode, int32_t(c.param1), 1, prefix.c_str(), "", "", 0,
                                   CPoint(300, 300));
        effect->m_special = 100;
        Offer(*creature, effect);
        Pass(*creature);
        EXPECT_EQ(Count(creature->m_timedEffectList, CGameEffectChangeStatic::kOpcode), 0);
        const auto fired = Posted<CMessageFireProjectile>();
        // One shot for three statics: neither the wrong name nor the distant one draws fire. Even
        // a case that leaves the sequence as it was still fires.
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0]->m_projectileTargetId, named->m_id);
        EXPECT_EQ(fired[0]->m_projectileId, 1); // the id param2 named, so copies fly the same
        EXPECT_EQ(fired[0]->m_height, 30);
        const auto sequences = Posted<CMessageStaticSequence>();
        ASSERT_EQ(sequences.size(), c.newSequence == -1 ? 0u : 1u);
        if (c.newSequence != -1) {
            EXPECT_EQ(sequences[0]->m_targetId, named->m_id);
            EXPECT_EQ(sequences[0]->m_sequence, c.newSequence);
        }
        DropPosted();
    }

    CGameSprite* loose = Creature(2);
    ASSERT_NE(loose, nullptr);
    Offer(*loose, Make(CGameEffectChangeStatic::kOpcode, 2, 1, "TORCH"));
    Pass(*loose);
    // Without an area there are no statics to search, and the effect waits, where tracking would
    // have ended.
    EXPECT_EQ(Count(loose->m_timedEffectList, CGameEffectChangeStatic::kOpcode), 1);
}

} // namespace
