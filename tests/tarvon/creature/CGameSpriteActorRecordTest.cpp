// The area actor record around a creature: what filling it writes and
// changes on the live creature, and what applying it takes back.

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/script/CAIScript.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <cstdlib>
#include <cstring>

namespace {

// Shared setup for the actor record tests: one helper puts a creature on an area of known size,
// the other runs the fill and hands back the record. Filling also changes the live creature, so
// each test sets its state first and then checks both the record and the sprite.
class ActorRecordTest : public CreatureAppTest {
protected:
    // A creature standing in a 10 x 8 tile area (640 x 512 pixels).
    CGameSprite& Creature()
    {
        CGameArea& area = Area(std::vector<std::string>(40, std::string(40, '.')));
        // These counts fix the limits of the stray-creature test, which lie 100 pixels outside the
        // area: 640 + 100 = 740 across and 512 + 100 = 612 down.
        area.m_view.m_nAreaTilesAcross = 10;
        area.m_view.m_nAreaTilesDown = 8;
        CGameSprite* sprite = Build(StandInFile());
        EXPECT_NE(sprite, nullptr);
        sprite->SetResRef(CResRef("ORC01"));
        Place(*sprite, area, CPoint(100, 100));
        return *sprite;
    }
    // The fill also allocates an image of the creature, which the caller owns and must release
    // with free. The record itself is returned by value and stays usable afterwards.
    CAreaFileActor Fill(CGameSprite& sprite)
    {
        CAreaFileActor record;
        uint8_t* image = nullptr;
        uint32_t size = 0;
        sprite.FillAreaActorRecord(record, &image, &size);
        EXPECT_NE(image, nullptr);
        EXPECT_EQ(record.m_creatureSize, size);
        std::free(image);
        return record;
    }
};

TEST_F(ActorRecordTest, FillWritesTheStoredValuesAndTheStarName)
{
    CGameSprite& sprite = Creature();
    sprite.m_placementPoint = CPoint(30, 40);
    sprite.m_actorValue = 1;
    sprite.m_distance1 = 7;
    sprite.m_distance2 = 9;
    sprite.m_nTalkCount = 3;
    // Set beforehand so that the check after the fill shows the flag being cleared on the live
    // creature.
    sprite.m_creatureFlags |= CGameSprite::kFlagNoScripts;
    std::strcpy(sprite.m_scriptName, "Orc");
    const CAreaFileActor record = Fill(sprite);
    // The star takes the place of the first letter of ORC01, and the record carries the letter O
    // in a field of its own.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.m_creature), 5), "*RC01");
    EXPECT_EQ(record.m_nameLetter, 'O');
    EXPECT_EQ(CPoint(record.m_x, record.m_y), CPoint(100, 100));
    EXPECT_EQ(CPoint(record.m_destX, record.m_destY), CPoint(30, 40));
    EXPECT_EQ(record.m_placement, 1);
    EXPECT_EQ(record.m_wanderDistance, 7);
    EXPECT_EQ(record.m_secondDistance, 9);
    EXPECT_EQ(record.m_talkCount, 3u);
    EXPECT_EQ(record.m_flags, 0u);
    EXPECT_STREQ(record.m_scriptName, "Orc");
    EXPECT_EQ(sprite.m_creatureFlags & CGameSprite::kFlagNoScripts, 0u);
    // Without a specific script that field stays empty.
    EXPECT_EQ(record.m_scriptLevel2[0], 0);
    sprite.SetScript(2, new CAIScript(CResRef("SPECIAL"), false));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Fill(sprite).m_scriptLevel2), 7), "SPECIAL");
}

// The 24 hour bits rotate down by one place, with bit 0 wrapping to bit 23: 0x000003 becomes
// 0x800001, while a full mask stays the same. Time is divided by 15 and rounded down, so 1500
// gives 100 and 14 gives 0. A time of -1 is kept as it is, where plain division would turn it into
// 0.
TEST_F(ActorRecordTest, FillConvertsScheduleAndTime)
{
    CGameSprite& sprite = Creature();
    const struct {
        uint32_t hours;
        int32_t ticks;
        uint32_t schedule;
        int32_t seconds;
    } cases[] = {{0x000001, 1500, 0x800000, 100}, {0x000003, -1, 0x800001, -1}, {0xFFFFFF, 14, 0xFFFFFF, 0}};
    for (const auto& c : cases) {
        sprite.m_hoursMask = c.hours;
        sprite.m_expiryTime = c.ticks;
        const CAreaFileActor record = Fill(sprite);
        EXPECT_EQ(record.m_schedule, c.schedule) << c.hours;
        EXPECT_EQ(record.m_expiry, c.seconds) << c.ticks;
    }
}

TEST_F(ActorRecordTest, FillBringsAStrayCreatureToTheEdge)
{
    CGameSprite& sprite = Creature();
    const struct {
        CPoint at, written;
    } cases[] = {{{-150, 100}, {-100, 100}},  {{-100, 100}, {-100, 100}}, {{790, 100}, {740, 100}},
                 {{740, 100}, {740, 100}},    {{100, 700}, {100, 612}},   {{-101, -101}, {-100, -100}}};
    for (const auto& c : cases) {
        sprite.m_position = c.at;
        // Set again for each case, because a creature that was moved is left with (-1, -1).
        sprite.m_destination = CPoint(5, 5);
        const CAreaFileActor record = Fill(sprite);
        EXPECT_EQ(CPoint(record.m_x, record.m_y), c.written) << c.at.x << "," << c.at.y;
        // The live creature moves along with the record. A position exactly on the limit, such as
        // -100 or 740, counts as inside.
        EXPECT_EQ(sprite.m_position, c.written);
        // Only a creature that was moved loses where it was going.
        EXPECT_EQ(sprite.m_destination == CPoint(-1, -1), c.at != c.written) << c.at.x << "," << c.at.y;
    }
}

TEST_F(ActorRecordTest, ApplyTakesOnlyWhatTheRecordNames)
{
    CGameSprite& sprite = Creature();
    sprite.m_dialog = CResRef("OWNDLG");
    sprite.SetScript(0, new CAIScript(CResRef("OWNOVR"), false));
    // Zeroed, so the dialog and the other script fields are empty, and empty fields leave the
    // creature's own values in place.
    CAreaFileActor record{};
    record.m_talkCount = 4;
    std::memcpy(record.m_scriptLevel6, "NEWDEF", 6);
    std::memcpy(record.m_scriptName, "Boss", 4);
    std::memcpy(record.m_displayName, "Grok", 4);
    record.m_nameLetter = 'Z';
    sprite.ApplyAreaActorRecord(record);
    EXPECT_EQ(sprite.m_nTalkCount, 4u);
    EXPECT_EQ(CString(sprite.m_dialog.GetResRefStr()), CString("OWNDLG"));
    EXPECT_EQ(std::string(sprite.m_baseStats.m_scripts[0], 6), "OWNOVR");
    // The record's level 6 script lands in slot 3 of the base stats.
    EXPECT_EQ(std::string(sprite.m_baseStats.m_scripts[3], 6), "NEWDEF");
    // Without flag 0x8 the record's name is not the creature's.
    EXPECT_STRNE(sprite.m_scriptName, "Boss");
    // The letter is taken even while the flags are 0, unlike the name.
    EXPECT_EQ(sprite.m_nameFirstLetter, 'Z');

    // The same record is applied again with just this flag added, so the script name and both
    // object types now take the name because of it.
    record.m_flags = 0x8;
    sprite.m_baseStats.m_name = 0xFFFFFFFF;
    sprite.ApplyAreaActorRecord(record);
    EXPECT_STREQ(sprite.m_scriptName, "Boss");
    EXPECT_EQ(sprite.m_liveType.m_name, CString("Boss"));
    EXPECT_EQ(sprite.m_startType.m_name, CString("Boss"));
    EXPECT_EQ(sprite.GetName(), CString("Grok"));
}

} // namespace
