// The creature's debug report, built from a creature file read through the
// resource manager, as the world screen's message log receives it.

#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include "tests/support/MessageBoxText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using datakit::CreatureFile;

namespace {

// Builds one creature whose fields carry known values, dumps it twice and compares the text line
// by line with what those values should print. The fixture's helper empties the message box, runs
// the dump and hands back the lines it left, so each report stands alone. Inventory is filled by
// hand after the build, and the selected slot is set last. The full report is checked in three
// pieces: a fixed head, one animation line known only by its start, and a fixed tail. The brief
// report must equal the end of that same tail.
class CGameSpriteDebugTest : public CreatureAppTest {
protected:
    std::vector<std::string> Report(CGameSprite& sprite, int32_t full)
    {
        m_app->m_pGame->m_bGameInProgress = 1;
        // Without this the second report would still hold the lines of the first, and the exact
        // comparison of the brief one would fail.
        ClearMessageBox();
        sprite.DebugDump(CString("asked by the test"), full);
        return MessageBoxLines();
    }
    // Frees whatever the build left in the slot before replacing it; the creature holds the new
    // item from then on.
    void Put(CGameSprite& sprite, int slot, const char* name)
    {
        delete sprite.m_items[slot];
        sprite.m_items[slot] = new CItem(CResRef(name), 1, 0, 0, 0, 0);
    }
};

} // namespace

TEST_F(CGameSpriteDebugTest, TheFullReportFollowsTheCreature)
{
    CreatureFile file;
    file.ea = 128;
    file.general = 1;
    file.race = 2;
    file.klass = 1;
    file.specific = 3;
    file.gender = 2;
    file.alignment = 0x11;
    file.hitPoints = 17;
    file.morale = 10;
    file.moraleBreak = 3;
    file.luck = -3;
    // Seven different values show which entry each label reads: hair prints the seventh, skin the
    // fourth, major the third and minor the second.
    file.colors = {1, 2, 3, 4, 5, 6, 7};
    file.scripts = {"OVERRIDE", "CLASS", "RACE", "GENERAL", "DEFAULT"};
    file.dialog = "CHATTER";
    // A script name filling its whole field.
    file.scriptName = std::string(32, 'S');
    file.knownSpells = {{"SPPR101", 0, 0}, {"SPWI101", 0, 1}, {"SPWI201", 1, 1}, {"SPIN101", 0, 2}};
    // Three castable copies of one spell (one in other case), one used
    // copy of another, then a copy of a second castable spell.
    file.memorizationLevels = {{0, 5, 5, 1, 0, 5}};
    // The level above has five slots for these five entries, so trimming to the slots clears no
    // castable flag and the counts come out as 3 and 1.
    file.memorizedSpells = {{"SPWI101", 1}, {"SPWI102", 0}, {"spwi101", 1}, {"SPWI103", 1}, {"SPWI101", 1}};
    for (const char* name : {"SWORD", "BOW", "ARROWS", "PLATE", "RING", "POTION", "NOTME1", "NOTME2", "NOTME3"})
        Item(name, datakit::ItemFileData());
    // Bits 0 and 5 of the last argument come back as "Time Of Day Active: 0,5 ".
    CGameSprite* sprite = Build(file, 0, (1u << 0) | (1u << 5));
    ASSERT_NE(sprite, nullptr);
    Put(*sprite, 35, "SWORD");
    Put(*sprite, 36, "BOW");
    Put(*sprite, 11, "ARROWS");
    Put(*sprite, 1, "PLATE");
    Put(*sprite, 8, "RING");
    Put(*sprite, 20, "POTION");
    // The fist, the off hand's second place and slot 5 are never listed.
    Put(*sprite, 4, "NOTME1");
    Put(*sprite, 5, "NOTME2");
    Put(*sprite, 10, "NOTME3");
    // Slot 36 holds the bow, so only the Weapon2 line ends in "Selected".
    sprite->m_nSelectedWeaponSlot = 36;

    const std::vector<std::string> lines = Report(*sprite, 1);
    CVasGame& game = Game();
    // Alignment is set as 0x11 but printed in decimal, hence 17.
    const std::string identity =
        "EA: 128  General: 1  Race: 2 " + std::string(CRuleTables::GetRaceString(2).GetString()) + " Class: 1 " +
        game.m_ruleTables.GetClassString(1, 0x4000).GetString() + " Spec: 3   Gender: 2,  Align: 17 " +
        CRuleTables::GetAlignmentString(0x11).GetString();
    const std::vector<std::string> head = {
        "DEBUG DUMP: CGameSprite",
        "asked by the test",
        "Current Area: ",
        "Current Position: x=" + std::to_string(sprite->m_position.x) + " y=" + std::to_string(sprite->m_position.y),
        "CRE Resref: " + std::string(sprite->m_resRef.GetResRefStr().GetString()) + "\n",
        "Name: " + std::string(sprite->GetName().GetString()),
        "Hitpoints: 17",
        "My scriptname: " + std::string(32, 'S'),
        identity,
        "Scripts: OVERRIDE, CLASS, RACE, GENERAL, DEFAULT",
        "Specific Script: ",
        "Dialog: CHATTER",
        "Morale: 10",
        "Morale Breaking Point: 3",
        "Luck (Base): -3",
        "Current Luck (with all Modifiers): -3",
    };
    // Stops here on a short report, since the iterator ranges and the index below would run past
    // its end.
    ASSERT_GE(lines.size(), head.size() + 1);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(head.size())), head);
    EXPECT_EQ(lines[head.size()].rfind("Animation: /// Seq: ", 0), 0u) << lines[head.size()];
    const std::vector<std::string> tail = {
        "Time Of Day Active: 0,5 ",
        "Items:",
        "    Weapon1: SWORD",
        "    Weapon2: BOW Selected",
        "    Quiver1: ARROWS",
        "    Armor: PLATE",
        "    RingRight: RING",
        "    QuickSlot6: POTION",
        "Spells Known:",
        "    SPPR101",
        "    SPWI101",
        "    SPWI201",
        "    SPIN101",
        "Spells Memorized:",
        "    SPWI101 3",
        "    SPWI103 1",
        "Colors:",
        "\tHair: 7",
        "\tSkin: 4",
        "\tMajor: 3",
        "\tMinor: 2",
        "AI Processing:",
        "\tAverage: 0.000000",
    };
    // The extra 1 skips the animation line checked above.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + long(head.size()) + 1, lines.end()), tail);

    // Without the full flag only the colour and timing lines are written.
    const std::vector<std::string> brief = Report(*sprite, 0);
    // The last seven tail lines are the colour heading with its four entries and the timing
    // heading with its one.
    EXPECT_EQ(brief, std::vector<std::string>(tail.end() - 7, tail.end()));
}
