#include "tarvon/game/CTimerWorld.h"

#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuItems.h"
#include "tests/support/TarvonAppSupport.h"
#include "tests/support/SessionByHand.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Talk-table entries: the engine strings name themselves ("F003AA"), the
// month names and the day-and-month formats are plain texts and the test
// format 100 shows every token.
constexpr uint32_t kEngineTexts[] = {0xF003A9, 0xF003AA, 0xF00334, 0xF003FE, 0xF003FF, 0xF00500, 0xF00501};
constexpr uint32_t kAllTokens = 100;

class CTimerWorldTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        WriteCalendar({{"0", "1", "10"}, {"1", "30", "11"}, {"2", "29", "12"}}, "1200", "0");
        WriteTalkTable();
        MakeWithEngines();
        m_game = m_app->m_pGame;
        m_clock = &m_game->m_worldTime;
        m_world = m_app->m_pScreenWorld;
        uiSetGuiHidden(0);
    }
    void TearDown() override
    {
        uiSetGuiHidden(0);
        TarvonAppTest::TearDown();
    }

    // MONTHS rows (label, DAYS, NAME) and the YEARS values.
    void WriteCalendar(const std::vector<std::vector<std::string>>& months, const std::string& startYear,
                       const std::string& startTime)
    {
        datakit::TwoDAWriter table("0");
        table.Columns({"DAYS", "NAME"});
        for (const auto& row : months)
            table.Row(row[0], {row[1], row[2]});
        Override("MONTHS.2da", table.Build());
        datakit::TwoDAWriter years("0");
        years.Columns({"VALUE"});
        years.Row("STARTYEAR", {startYear});
        years.Row("STARTTIME", {startTime});
        years.Row("NORMALDAYMONTHFORMAT", {std::to_string(0xF00500)});
        years.Row("SPECIALDAYMONTHFORMAT", {std::to_string(0xF00501)});
        Override("YEARS.2da", years.Build());
    }
    void WriteTalkTable()
    {
        std::vector<datakit::TlkEntry> entries(101, {0, "", 0, 0, ""});
        entries[10] = {1, "", 0, 0, "Firstmonth"};
        entries[11] = {1, "", 0, 0, "Longmonth"};
        entries[12] = {1, "", 0, 0, "Lastmonth"};
        // Engine strings from index 20 on.
        std::map<uint32_t, int> engineRows;
        for (size_t i = 0; i < std::size(kEngineTexts); ++i) {
            char name[16];
            snprintf(name, sizeof name, "%X", kEngineTexts[i]);
            std::string text = name;
            uint16_t flags = 1;
            if (kEngineTexts[i] == 0xF00500) {
                text = "<DAY> of <MONTHNAME>";
                flags = 5;
            } else if (kEngineTexts[i] == 0xF00501) {
                text = "feast of <MONTHNAME>";
                flags = 5;
            }
            entries[20 + i] = {flags, "", 0, 0, text};
            engineRows[kEngineTexts[i] - 0xF00000] = int(20 + i);
        }
        entries[kAllTokens] = {5, "", 0, 0,
                               "m=<MINUTE> h=<HOUR> d=<DAY> mo=<MONTH> y=<YEAR> n=<MONTHNAME> gd=<GAMEDAY> "
                               "gds=<GAMEDAYS> dm=<DAYANDMONTH>|<DURATION>|<DURATIONNOAND>"};
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk(entries));
        datakit::TwoDAWriter engine("0");
        engine.Columns({"STRREF"});
        for (uint32_t row = 0; row <= 0x501; ++row) {
            const auto it = engineRows.find(row);
            engine.Row(std::to_string(row), {std::to_string(it != engineRows.end() ? it->second : 0)});
        }
        Override("ENGINEST.2da", engine.Build());
    }

    // The rule tables read the rewritten calendar again.
    void ReloadCalendar()
    {
        for (const char* name : {"MONTHS", "YEARS"})
            if (CRes* res = dimmGetRes(CResRef(name), 1012, 0))
                res->DropData();
        m_game->m_ruleTables.m_tabMONTHS.Load(CResRef("MONTHS"));
        m_game->m_ruleTables.m_tabYEARS.Load(CResRef("YEARS"));
    }
    CGameArea* ShowArea(bool dayNight)
    {
        auto* area = new CGameArea(0);
        area->m_bHasDayNight = dayNight ? 1 : 0;
        m_game->m_gameAreas[0] = area;
        m_game->SetVisibleAreaIndex(0);
        return area;
    }
    std::string Text(uint32_t time, uint32_t strref = kAllTokens)
    {
        CString out;
        m_clock->GetTimeText(time, strref, &out);
        return out.GetString();
    }
    void JoinSession(bool host)
    {
        CNetwork& network = m_app->m_network;
        network.m_nSessionState = 1;
        network.m_bHosting = host ? 1 : 0;
        SetSessionSlot(network, 0, 1, "Host");
        SetSessionSlot(network, 1, 2, "Guest");
        SetLocalSlot(network, host ? 0 : 1);
        network.ClearSentPackets();
    }
    const CNetwork::CPacket* LastPacket() const
    {
        const CPtrList& sent = m_app->m_network.GetSentPackets();
        return sent.IsEmpty() ? nullptr : static_cast<const CNetwork::CPacket*>(sent.GetTail());
    }

    CVasGame* m_game = nullptr;
    CTimerWorld* m_clock = nullptr;
    CScreenWorld* m_world = nullptr;
};

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

TEST_F(CTimerWorldTest, UpdateTimeAdvancesOnlyWhileRunningOrForcedAndNeverWhileSuspended)
{
    const struct {
        uint8_t active;
        uint8_t force;
        bool suspended;
        uint32_t expected;
    } cases[] = {
        {0, 0, false, 500}, {1, 0, false, 501}, {0, 1, false, 501}, {1, 1, true, 500}, {1, 0, true, 500},
    };
    for (const auto& c : cases) {
        m_clock->m_gameTime = 500;
        m_clock->m_active = c.active;
        m_app->m_nStateFlags = c.suspended ? CTarvonPellix::kStateSuspended : 0;
        m_clock->UpdateTime(c.force);
        EXPECT_EQ(m_clock->m_gameTime, c.expected) << int(c.active) << int(c.force) << c.suspended;
    }
    EXPECT_EQ(m_clock->GetCurrentTime(), 500u);
}

TEST_F(CTimerWorldTest, EachTickHandsTheVisibleAreaItsDayNightStep)
{
    CGameArea* area = ShowArea(true);
    const struct {
        uint32_t tick;   // of the day, reached by this update
        uint8_t fadeBefore;
        uint8_t phase;   // what the area is told (kPhaseNone: nothing)
        uint8_t level;
        uint8_t fadeAfter;
    } cases[] = {
        {26550, 7, CGameArea::kPhaseNone, 0, 7},  // the dawn notice changes nothing
        {26999, 7, CGameArea::kPhaseNone, 0, 7},
        {27000, 255, CGameArea::kPhaseDawn, 0, 0},
        {27000, 0, CGameArea::kPhaseNone, 0, 0},  // the same level is not handed over again
        {29250, 127, CGameArea::kPhaseDawn, 128, 128},
        {31499, 254, CGameArea::kPhaseDawn, 255, 255},
        {31500, 3, CGameArea::kPhaseDay, 255, 255},
        {60000, 3, CGameArea::kPhaseNone, 0, 3},
        {94050, 3, CGameArea::kPhaseNone, 0, 3},  // the dusk notice
        {94500, 255, CGameArea::kPhaseNone, 0, 255},
        {94500, 0, CGameArea::kPhaseDusk, 255, 255},
        {96750, 255, CGameArea::kPhaseDusk, 127, 127},
        {98999, 1, CGameArea::kPhaseDusk, 0, 0},
        {99000, 0, CGameArea::kPhaseNight, 255, 255},
    };
    for (const auto& c : cases) {
        for (uint32_t day : {0u, 3u}) {
            area->m_nDayPhase = CGameArea::kPhaseNone;
            area->m_nDayLevel = 0;
            m_clock->m_nFadeLevel = c.fadeBefore;
            m_clock->m_gameTime = day * 108000 + c.tick - 1;
            m_clock->m_active = 1;
            m_clock->UpdateTime(0);
            EXPECT_EQ(area->m_nDayPhase, c.phase) << c.tick;
            if (c.phase != CGameArea::kPhaseNone) {
                EXPECT_EQ(area->m_nDayLevel, c.level) << c.tick;
            }
            EXPECT_EQ(m_clock->m_nFadeLevel, c.fadeAfter) << c.tick;
        }
    }

    // An area without day and night, or none at all, is left alone.
    area->m_bHasDayNight = 0;
    area->m_nDayPhase = CGameArea::kPhaseNone;
    m_clock->m_gameTime = 31499;
    m_clock->UpdateTime(0);
    m_clock->ApplyTimeOfDay();
    EXPECT_EQ(area->m_nDayPhase, CGameArea::kPhaseNone);
    m_game->SetVisibleAreaIndex(5);
    m_clock->m_gameTime = 98999;
    m_clock->UpdateTime(0);
    EXPECT_EQ(m_clock->m_gameTime, 99000u);
}

TEST_F(CTimerWorldTest, ApplyTimeOfDaySetsThePhaseOfTheTime)
{
    CGameArea* area = ShowArea(true);
    const struct {
        uint32_t tick;
        uint8_t phase;
        uint8_t level;
    } cases[] = {
        {0, CGameArea::kPhaseNight, 255},      {26999, CGameArea::kPhaseNight, 255},
        {27000, CGameArea::kPhaseDawn, 0},     {29250, CGameArea::kPhaseDawn, 128},
        {31500, CGameArea::kPhaseDay, 255},    {94499, CGameArea::kPhaseDay, 255},
        {94501, CGameArea::kPhaseDusk, 255},   {96750, CGameArea::kPhaseDusk, 127},
        {99000, CGameArea::kPhaseNight, 255},  {107999, CGameArea::kPhaseNight, 255},
    };
    for (const auto& c : cases) {
        area->m_nDayPhase = CGameArea::kPhaseNone;
        m_clock->m_nFadeLevel = 17;
        m_clock->m_gameTime = 2 * 108000 + c.tick;
        m_clock->ApplyTimeOfDay();
        EXPECT_EQ(area->m_nDayPhase, c.phase) << c.tick;
        EXPECT_EQ(area->m_nDayLevel, c.level) << c.tick;
        EXPECT_EQ(m_clock->m_nFadeLevel, c.level) << c.tick;
    }
}

TEST_F(CTimerWorldTest, JumpsMoveTheClockOnlyBeyondOneMinute)
{
    CGameArea* area = ShowArea(true);
    const struct {
        const char* what;
        uint32_t start;
        bool advance;  // AdvanceCurrentTime, else AddCurrentTime
        uint32_t argument;
        uint32_t expected;
    } cases[] = {
        {"900 ticks before day", 30600, true, TIME_DAY, 30600},
        {"901 ticks before day", 30599, true, TIME_DAY, 31500},
        {"the same time of day", 40000, true, 40000, 40000},
        {"an earlier time of day is the next day's", 108000 + 40000, true, TIME_DAY, 2 * 108000 + TIME_DAY},
        {"add 900", 1000, false, 900, 1000},
        {"add 901", 1000, false, 901, 1901},
    };
    for (const auto& c : cases) {
        m_clock->m_gameTime = c.start;
        m_world->m_nLastTimeJump = 0;
        if (c.advance)
            m_clock->AdvanceCurrentTime(c.argument);
        else
            m_clock->AddCurrentTime(c.argument);
        EXPECT_EQ(m_clock->m_gameTime, c.expected) << c.what;
        EXPECT_EQ(m_world->m_nLastTimeJump, c.expected - c.start) << c.what;
    }

    // A jump that lands at 6:30 leaves the dawn half done.
    m_clock->m_gameTime = 0;
    m_clock->m_nFadeLevel = 255;
    m_clock->AdvanceCurrentTime(TIME_DAWN + 2250);
    EXPECT_EQ(area->m_nDayPhase, CGameArea::kPhaseDawn);
    EXPECT_EQ(m_clock->m_nFadeLevel, 128);
    EXPECT_EQ(m_clock->GetCurrentHour(), 6u);
}

TEST_F(CTimerWorldTest, InASessionTheHostJumpsAndTellsEveryoneWhileAClientOnlyAsks)
{
    JoinSession(false);
    m_clock->m_gameTime = 40000;
    m_clock->AdvanceCurrentTime(TIME_DAY);
    EXPECT_EQ(m_clock->m_gameTime, 40000u);
    EXPECT_EQ(m_world->m_nLastTimeJump, 0u);
    const CNetwork::CPacket* request = LastPacket();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->m_nToPlayerId, 1u);
    EXPECT_EQ(request->m_major, 'T');
    EXPECT_EQ(request->m_minor, 'c');
    ASSERT_EQ(request->m_nLength, 4u);
    EXPECT_EQ(U32(request->m_pData), 108000u - 40000 + TIME_DAY);
    // A small change is not even asked for.
    m_app->m_network.ClearSentPackets();
    m_clock->AddCurrentTime(900);
    EXPECT_EQ(LastPacket(), nullptr);

    JoinSession(true);
    m_clock->AddCurrentTime(4500);
    EXPECT_EQ(m_clock->m_gameTime, 44500u);
    const CNetwork::CPacket* broadcast = LastPacket();
    ASSERT_NE(broadcast, nullptr);
    EXPECT_EQ(broadcast->m_nToPlayerId, 0u);
    EXPECT_EQ(broadcast->m_major, 'T');
    EXPECT_EQ(broadcast->m_minor, 't');
    ASSERT_EQ(broadcast->m_nLength, 5u);
    EXPECT_EQ(U32(broadcast->m_pData), 44500u);
    EXPECT_EQ(broadcast->m_pData[4], 1);
    EXPECT_EQ(m_world->m_nLastTimeJump, 4500u);
}

TEST_F(CTimerWorldTest, StopAndStartHoldTheInterfaceAndLeaveTheClockOneTickEarlier)
{
    m_clock->m_gameTime = 5000;
    m_clock->m_nFadeLevel = 3;
    m_clock->StopTime();
    EXPECT_EQ(m_clock->m_active, 0);
    EXPECT_EQ(m_clock->m_nFadeLevel, 255);
    m_clock->StartTime();
    EXPECT_EQ(m_clock->m_active, 1);
    EXPECT_EQ(m_clock->m_gameTime, 4999u);
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 0);

    // A hidden interface shows for the pause and hides again after it.
    uiSetGuiHidden(1);
    m_clock->StopTime();
    EXPECT_EQ(uiIsGuiHidden(), 0);
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 1);
    // A second stop while it is held visible counts again.
    m_clock->StopTime();
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 2);
    m_clock->StartTime();
    EXPECT_EQ(uiIsGuiHidden(), 1);
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 1);
    m_clock->StartTime();
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 0);
    // A visible interface with no count is left alone.
    uiSetGuiHidden(0);
    m_clock->StopTime();
    EXPECT_EQ(m_world->m_nInterfaceHideCount, 0);
    m_clock->StartTime();
    EXPECT_EQ(uiIsGuiHidden(), 0);

    // Cut-scenes keep the interface as they set it.
    for (int32_t state : {CVasGame::kInputCutScene, CVasGame::kInputCutSceneAll}) {
        m_game->SetGameInputState(state);
        uiSetGuiHidden(1);
        m_clock->StopTime();
        EXPECT_EQ(uiIsGuiHidden(), 1) << state;
        EXPECT_EQ(m_world->m_nInterfaceHideCount, 0) << state;
        m_world->m_nInterfaceHideCount = 1;
        uiSetGuiHidden(0);
        m_clock->StartTime();
        EXPECT_EQ(uiIsGuiHidden(), 0) << state;
        EXPECT_EQ(m_world->m_nInterfaceHideCount, 1) << state;
        m_world->m_nInterfaceHideCount = 0;
    }

    // The calendar's first tick stays the first.
    m_clock->m_gameTime = 0;
    m_clock->StopTime();
    EXPECT_EQ(m_clock->m_gameTime, 0u);
}

TEST_F(CTimerWorldTest, TimeTextFillsTheCalendarTokens)
{
    // Months of 1, 30 and 29 days (60 a year), STARTYEAR 1200, STARTTIME 0.
    const struct {
        const char* what;
        uint32_t time;
        const char* expected;
    } cases[] = {
        // The day of the year counts from the day number plus one.
        {"time 0", 0, "m=0 h=0 d=1 mo=2 y=1200 n=Longmonth gd=1 gds=0 dm=1 of Longmonth|F003FE|F003FE"},
        {"one hour and a half", 4500 + 2250 + 900,
         "m=3 h=1 d=1 mo=2 y=1200 n=Longmonth gd=1 gds=0 dm=1 of Longmonth|F003FF|F003FF"},
        {"a day and two hours", 108000 + 9000,
         "m=0 h=2 d=2 mo=2 y=1200 n=Longmonth gd=2 gds=1 dm=2 of Longmonth|F003AA F00334 F003FE|F003AA F003FE"},
        {"day 59 is the last month's last", 58 * 108000,
         "m=0 h=0 d=29 mo=3 y=1200 n=Lastmonth gd=59 gds=58 dm=29 of Lastmonth|F003A9 F00334 F003FE|F003A9 F003FE"},
        // The day of the year wraps to the one-day month one day before the
        // year number turns.
        {"the feast", 59 * 108000 + 4500,
         "m=0 h=1 d=1 mo=1 y=1200 n=Firstmonth gd=60 gds=59 dm=feast of Firstmonth|F003A9 F00334 F003FF|F003A9 F003FF"},
        {"the next year", 60 * 108000,
         "m=0 h=0 d=1 mo=2 y=1201 n=Longmonth gd=61 gds=60 dm=1 of Longmonth|F003A9 F00334 F003FE|F003A9 F003FE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.time), c.expected) << c.what;
    // The tokens stay set for later texts.
    CString day;
    EXPECT_TRUE(m_app->m_stringTable.m_tokens.Lookup("GAMEDAY", day));
    EXPECT_EQ(std::string(day.GetString()), "61");
}

TEST_F(CTimerWorldTest, TimeTextCountsFromTheCalendarStart)
{
    // Without a start time and with a first month of ten days, time 0 is
    // the second day of the first month.
    WriteCalendar({{"0", "10", "10"}, {"1", "10", "11"}}, "300", "0");
    ReloadCalendar();
    EXPECT_EQ(Text(0), "m=0 h=0 d=2 mo=1 y=300 n=Firstmonth gd=1 gds=0 dm=2 of Firstmonth|F003FE|F003FE");

    // A start of 1.5 days (in seconds): its whole day moves the calendar,
    // the game days count from it.
    WriteCalendar({{"0", "10", "10"}, {"1", "10", "11"}}, "300", std::to_string(108000 / 15 * 3 / 2));
    ReloadCalendar();
    EXPECT_EQ(Text(0), "m=0 h=0 d=3 mo=1 y=300 n=Firstmonth gd=1 gds=0 dm=3 of Firstmonth|F003FE|F003FE");
    EXPECT_EQ(Text(19 * 108000),
              "m=0 h=0 d=2 mo=1 y=301 n=Firstmonth gd=20 gds=19 dm=2 of Firstmonth|F003A9 F00334 F003FE|F003A9 F003FE");

    // A calendar without days keeps the start year.
    WriteCalendar({{"0", "0", "10"}}, "900", "0");
    ReloadCalendar();
    const std::string text = Text(40 * 108000);
    EXPECT_NE(text.find(" y=900 "), std::string::npos) << text;
    EXPECT_NE(text.find(" gd=41 "), std::string::npos) << text;
}
