// A character's colour choices through the real creature: the header byte,
// the body's colour read back from its animation, a tint effect from the
// creature file that overrides a location, and colors of characters[id]
// written back after the change.

#include "pellix/lua/PellixLua.h"
#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/creature/CreatureColors.h"
#include "tests/support/LogCapture.h"
#include "tests/tarvon/bindings/BindingFixture.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <string>

namespace {

constexpr int32_t kHair = 6;
constexpr int32_t kSkin = 3;
constexpr uint8_t kStart = 5;

class CharacterColorChoiceTest : public CreatureAppTest {
protected:
    // An exported creature with the stand-in body, all colours kStart,
    // with the file's effects in force.
    CGameSprite& Exported(const std::vector<datakit::CreatureEffect>& effects = {})
    {
        Game();
        // The table must exist before the creature is exported into it. `t` just returns its key.
        EXPECT_EQ(LuaRunText("characters = {} function t(key) return key end"), "");
        datakit::CreatureFile file = StandInFile();
        file.colors = {kStart, kStart, kStart, kStart, kStart, kStart, kStart};
        file.effects = effects;
        CGameSprite* creature = Build(file);
        EXPECT_NE(creature, nullptr);
        // Set ahead of the refresh, and the refresh ahead of the export, so that the Lua entry is
        // written from a creature whose file effects are already applied.
        creature->m_bStatsChanged = 1;
        creature->RefreshDerivedStats(1);
        creature->UpdateLuaCharacterTable();
        return *creature;
    }
    // The colour at a position of the location's list. The count is dropped and the position isn't
    // checked, so callers must pass a location with a list and a position inside it.
    static uint8_t Entry(int32_t location, int32_t at)
    {
        int32_t count = 0;
        return CreatureColors::GetColorChoiceList(location, count)[at];
    }
    // The colour on the body, which can differ from the creature's base colour when an effect
    // overrides the location. The cast holds because the creature is built from StandInFile.
    static uint8_t Shown(CGameSprite& creature, int32_t location)
    {
        return static_cast<CGameAnimationTypeStandIn*>(creature.m_pAnimation)->m_colorRanges[location];
    }
    static std::string Colors(const CGameSprite& creature, const char* key)
    {
        return LuaValueText("characters[" + std::to_string(creature.m_id) + "].colors." + key);
    }
};

TEST_F(CharacterColorChoiceTest, ChoicesAreClampedShownAndWrittenBack)
{
    CGameSprite& creature = Exported();
    struct Case {
        int32_t location;
        int32_t n;
        int32_t at;
        const char* key;
    };
    // `n` is the requested choice and `at` the position it should end on: -5 is raised to 0, and
    // 200 is lowered to 32, the last hair position. Values within the list stay as they are.
    const Case cases[] = {
        {kHair, -5, 0, "hair"}, {kHair, 200, 32, "hair"}, {kHair, 7, 7, "hair"},
        {kSkin, 51, 51, "skin"}, {2, 125, 125, "major"}, {1, 0, 0, "minor"},
    };
    for (const Case& c : cases) {
        creature.SetColorChoice(c.location, c.n);
        const uint8_t colour = Entry(c.location, c.at);
        EXPECT_EQ(creature.m_baseStats.m_colors[c.location], colour) << c.key << " " << c.n;
        EXPECT_EQ(Shown(creature, c.location), colour) << c.key << " " << c.n;
        // The expected position is looked up from the colour instead of taken from `at`, because a
        // colour can be listed more than once. Locations 1 and 2 share the clothing list.
        EXPECT_EQ(Colors(creature, c.key),
                  std::to_string(CreatureColors::GetListPosition(
                      c.location == kHair ? CreatureColors::List::Hair
                      : c.location == kSkin ? CreatureColors::List::Skin : CreatureColors::List::Clothing,
                      colour)))
            << c.key << " " << c.n;
    }
}

TEST_F(CharacterColorChoiceTest, AColourListedTwiceReadsBackAtItsFirstPosition)
{
    CGameSprite& creature = Exported();
    int32_t count = 0;
    const uint8_t* skin = CreatureColors::GetColorChoiceList(kSkin, count);
    int32_t second = -1;
    // Finds the first entry that repeats an earlier one. In a list 4, 9, 4 it stops at i = 2, j =
    // 0 with second = 2. The break leaves the inner loop, and the test on `second` ends the outer
    // one.
    for (int32_t i = 0; i < count && second < 0; ++i)
        for (int32_t j = 0; j < i; ++j)
            if (skin[j] == skin[i]) {
                second = i;
                break;
            }
    // Without a repeated colour in the list there is nothing to test, so the test stops here.
    ASSERT_GE(second, 0);
    creature.SetColorChoice(kSkin, second);
    EXPECT_EQ(Colors(creature, "skin"), std::to_string(CreatureColors::GetListPosition(CreatureColors::List::Skin,
                                                                                      skin[second])));
    // The position read back is smaller than the one chosen: the table tells the colour's place,
    // not the choice that was made.
    EXPECT_LT(std::stoi(Colors(creature, "skin")), second);
}

TEST_F(CharacterColorChoiceTest, AnOverriddenLocationKeepsTheEffectsColourOnTheBody)
{
    // A steady tint on the hair from the creature file.
    datakit::CreatureEffect tint;
    tint.opcode = 51;
    tint.param1 = 0x00403000;
    tint.param2 = kHair;
    tint.timing = 1;
    CGameSprite& creature = Exported({tint});
    // Makes sure the tint is in force; otherwise the unchanged body below would prove nothing.
    ASSERT_NE(creature.m_derivedStats.GetColorOverride(kHair), 255);
    const uint8_t before = Shown(creature, kHair);
    // The tint's colour must differ from choice 3, or keeping it and replacing it would look the
    // same.
    ASSERT_NE(before, Entry(kHair, 3));

    creature.SetColorChoice(kHair, 3);
    // The choice is stored in the base colours and in the Lua table although the body goes on
    // showing the tint.
    EXPECT_EQ(creature.m_baseStats.m_colors[kHair], Entry(kHair, 3));
    EXPECT_EQ(Shown(creature, kHair), before);
    EXPECT_EQ(Colors(creature, "hair"), "3");
    // Another location is not overridden and shows at once.
    creature.SetColorChoice(kSkin, 2);
    EXPECT_EQ(Shown(creature, kSkin), Entry(kSkin, 2));
}

TEST_F(CharacterColorChoiceTest, LocationsWithoutAListAndUnexportedCreaturesAreLeftAlone)
{
    CGameSprite& creature = Exported();
    // 0, 4 and 5 are among the seven colours but have no choice list; 7 and -1 lie outside them.
    for (int32_t location : {0, 4, 5, 7, -1}) {
        // A new capture for each location, so that an earlier message can't satisfy the check.
        LogCapture log;
        creature.SetColorChoice(location, 1);
        EXPECT_TRUE(log.Contains("has no choice list")) << location;
    }
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(creature.m_baseStats.m_colors[i], kStart) << i;

    // Emptying the table takes the creature's entry away, which puts it in the state of one that
    // was never exported.
    EXPECT_EQ(LuaRunText("characters = {}"), "");
    LogCapture log;
    creature.SetColorChoice(kHair, 1);
    EXPECT_TRUE(log.Contains("not exported yet"));
    // The colour itself is still changed; just the write to the Lua table is left out.
    EXPECT_EQ(creature.m_baseStats.m_colors[kHair], Entry(kHair, 1));
    // `next` gives nil for an empty table, so no partial entry was created for the creature.
    EXPECT_EQ(LuaValueText("next(characters)"), "nil");
}

} // namespace
