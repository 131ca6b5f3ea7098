/*
 * Runs the game clock and keeps the visible area's light in step with it. In steady play
 * UpdateTime moves one tick and CheckDayNightTransition compares the tick of the day with exact
 * values; a jump can pass over those, so JumpForward calls ApplyTimeOfDay, which chooses by range
 * instead. Both paths share m_nFadeLevel, which keeps the area from being handed the same fade
 * level twice. In a session only the host moves the clock by a jump; others send a request.
 * GetTimeText leaves the clock alone and fills the string table's tokens.
 */
#include "tarvon/game/CTimerWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuItems.h"

#include <cstdlib>

namespace {

constexpr uint32_t kDaysText = 0xF003A9;
constexpr uint32_t kOneDayText = 0xF003AA;
constexpr uint32_t kAndText = 0xF00334;
constexpr uint32_t kHoursText = 0xF003FE;
constexpr uint32_t kOneHourText = 0xF003FF;

// The visible area, when it follows day and night.
CGameArea* DayNightArea()
{
    // Null stands for no game, no visible area or an area without day and night alike, and callers
    // then leave the lighting and the fade level untouched.
    CVasGame* game = GameGetGame();
    CGameArea* area = game ? game->GetVisibleArea() : nullptr;
    return area && area->m_bHasDayNight ? area : nullptr;
}

CScreenWorld* WorldScreen()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

bool InCutScene()
{
    const CVasGame* game = GameGetGame();
    return game && (game->m_nGameInputState == CVasGame::kInputCutScene ||
                    game->m_nGameInputState == CVasGame::kInputCutSceneAll);
}

// Rises from 0 to 255 over the 4500 ticks of dawn: tick 27000 gives 0, 29250 gives 128 and 31499
// gives 255. The tick must not lie before TIME_DAWN, or the unsigned subtraction wraps round.
uint8_t DawnLevel(uint32_t t)
{
    return uint8_t((t * 256 - 6912000) / 4500);
}

// The reverse of dawn: tick 94500 gives 255, 96750 gives 127 and 98999 gives 0. It holds only from
// TIME_DUSK up to TIME_NIGHT.
uint8_t DuskLevel(uint32_t t)
{
    return uint8_t(255 - (t * 256 - 24192000) / 4500);
}

CString Fetch(uint32_t strref)
{
    if (!g_pTarvonPellix)
        return CString();
    CStringTableEntry entry;
    g_pTarvonPellix->m_stringTable.Fetch(strref, entry);
    return entry.m_text;
}

// A cell whose text does not begin with a number reads as 0, which GetTimeText takes as the end of
// the months when it is a DAYS cell.
long Cell(const C2DATable& table, const char* column, const char* row)
{
    return atol(table.GetAt(column, row).GetString());
}

CString Number(long value)
{
    CString text;
    text.Format("%ld", value);
    return text;
}

} // namespace

void CTimerWorld::UpdateTime(uint8_t force)
{
    // Forcing overrides a stopped clock, but not the suspended state tested next.
    if (!m_active && !force)
        return;
    if (g_pTarvonPellix && (g_pTarvonPellix->m_nStateFlags & CTarvonPellix::kStateSuspended))
        return;
    // The clock moves first, so the check sees the tick just reached. Its equality tests rely on
    // these single steps.
    ++m_gameTime;
    CheckDayNightTransition(force);
}

void CTimerWorld::CheckDayNightTransition(uint8_t)
{
    CGameArea* area = DayNightArea();
    if (!area)
        return;
    const uint32_t t = m_gameTime % kTicksPerDay;
    if (t == kDawnNotice) {
        area->DawnNotice();
    } else if (t == TIME_NIGHT) {
        area->SetNight();
        m_nFadeLevel = 255;
    } else if (t == TIME_DAY) {
        area->SetDay();
        m_nFadeLevel = 255;
    } else if (t >= TIME_DAWN && t < TIME_DAY) {
        // A level lasts 17 or 18 ticks, so most ticks of the fade change nothing and the area is
        // not called.
        const uint8_t level = DawnLevel(t);
        if (level != m_nFadeLevel) {
            area->SetDawnLevel(level, 1);
            m_nFadeLevel = level;
        }
    } else if (t == kDuskNotice) {
        area->DuskNotice();
    } else if (t >= TIME_DUSK && t < TIME_NIGHT) {
        // Dusk begins at level 255, the value a full day leaves in m_nFadeLevel, so the first call
        // comes 18 ticks in, with level 254.
        const uint8_t level = DuskLevel(t);
        if (level != m_nFadeLevel) {
            area->SetDuskLevel(level, 1);
            m_nFadeLevel = level;
        }
    }
}

// Gives the state for whatever tick the clock stands on, however it got there. It sends no dawn or
// dusk notice, so a jump across one passes silently.
void CTimerWorld::ApplyTimeOfDay()
{
    CGameArea* area = DayNightArea();
    if (!area)
        return;
    const uint32_t t = m_gameTime % kTicksPerDay;
    if (t >= TIME_DAY && t < TIME_DUSK) {
        area->SetDay();
        m_nFadeLevel = 255;
    } else if (t < TIME_DAWN || t >= TIME_NIGHT) {
        area->SetNight();
        m_nFadeLevel = 255;
    } else if (t < TIME_DAY) {
        // Day and night are already ruled out, so a tick before TIME_DAY can only be dawn and what
        // is left after it is dusk.
        const uint8_t level = DawnLevel(t);
        if (level != m_nFadeLevel) {
            area->SetDawnLevel(level, 1);
            m_nFadeLevel = level;
        }
    } else {
        const uint8_t level = DuskLevel(t);
        if (level != m_nFadeLevel) {
            area->SetDuskLevel(level, 1);
            m_nFadeLevel = level;
        }
    }
}

void CTimerWorld::AdvanceCurrentTime(uint32_t timeOfDay)
{
    const uint32_t now = m_gameTime % kTicksPerDay;
    // A time already past today is taken from tomorrow: at tick 100000, asking for 31500 gives
    // 31500 - 100000 + 108000 = 39500. Asking for the present tick gives 0, which JumpForward
    // ignores.
    const uint32_t distance = timeOfDay >= now ? timeOfDay - now : timeOfDay - now + kTicksPerDay;
    JumpForward(distance);
}

void CTimerWorld::AddCurrentTime(uint32_t ticks)
{
    JumpForward(ticks);
}

void CTimerWorld::JumpForward(uint32_t distance)
{
    // A jump of 900 ticks is dropped and one of 901 is made.
    if (distance <= kSmallestJump)
        return;
    CGameMessenger* messenger = GameGetMessenger();
    if (GameInSession() && !GameIsHost()) {
        // The host decides; its broadcast sets the time here later.
        if (messenger)
            messenger->RequestTimeChange(int32_t(distance));
        return;
    }
    // The clock is moved before it is sent, because the message carries the new total and not the
    // distance.
    m_gameTime += distance;
    if (GameInSession() && messenger)
        messenger->SendGameTime(m_gameTime, 1);
    ApplyTimeOfDay();
    if (CScreenWorld* world = WorldScreen())
        world->m_nLastTimeJump = distance;
}

void CTimerWorld::StartTime()
{
    m_active = 1;
    CScreenWorld* world = WorldScreen();
    if (!world || InCutScene())
        return;
    // Undoes one StopTime: that call raised the count when it brought a hidden interface back, so
    // one is taken off and the interface is hidden again. At zero there is nothing to restore.
    if (world->m_nInterfaceHideCount > 0) {
        --world->m_nInterfaceHideCount;
        world->HideInterface();
    }
}

void CTimerWorld::StopTime()
{
    m_active = 0;
    // One tick back, but never below the calendar's start.
    if (m_gameTime > 0)
        --m_gameTime;
    // Forgets the last fade level, so that a dawn or dusk level other than 255 is handed to the
    // area again on the next check.
    m_nFadeLevel = 255;
    CScreenWorld* world = WorldScreen();
    if (!world || InCutScene())
        return;
    // A hidden interface is shown while the clock stands, and the count remembers that it has to
    // be hidden again. If the count is already up, a further stop only raises it. During a
    // cutscene neither call touches the interface.
    if (uiIsGuiHidden()) {
        ++world->m_nInterfaceHideCount;
        world->ShowInterface();
    } else if (world->m_nInterfaceHideCount > 0) {
        ++world->m_nInterfaceHideCount;
    }
}

void CTimerWorld::GetTimeText(uint32_t time, uint32_t strref, CString* out) const
{
    const CVasGame* game = GameGetGame();
    if (!out)
        return;
    // Without a game or application there are no tables to read, so the text is emptied and the
    // tokens keep their old values.
    if (!game || !g_pTarvonPellix) {
        out->Empty();
        return;
    }
    const C2DATable& months = game->m_ruleTables.m_tabMONTHS;
    const C2DATable& years = game->m_ruleTables.m_tabYEARS;

    // The months in order up to the first without days; never more than
    // the table has rows.
    uint32_t daysPerYear = 0;
    int monthCount = 0;
    for (; monthCount < months.GetRowCount(); ++monthCount) {
        const long days = Cell(months, "DAYS", Number(monthCount).GetString());
        if (days <= 0)
            break;
        daysPerYear += uint32_t(days);
    }

    // STARTTIME is multiplied by 15 to give ticks. Only its whole days are added to the time, so
    // the hour of the day comes from the time alone.
    const uint32_t start = uint32_t(Cell(years, "VALUE", "STARTTIME")) * 15;
    const uint32_t h = time + start - start % kTicksPerDay;
    const uint32_t l = h / kTicksPerDay;
    uint32_t d = daysPerYear ? (l + 1) % daysPerYear : l + 1;
    int j = 0;
    long monthDays = 0;
    // Takes off whole months until the rest fits in one. With months of 31 and 30 days, d = 40
    // leaves 9 in the second month, shown as day 10 of month 2. As d is below the year's length,
    // the search ends inside the table whenever there are months.
    for (; j < monthCount; ++j) {
        monthDays = Cell(months, "DAYS", Number(j).GetString());
        if (d < uint32_t(monthDays))
            break;
        d -= uint32_t(monthDays);
    }
    const long startYear = Cell(years, "VALUE", "STARTYEAR");

    // The tokens belong to the shared string table and stay set after the call. They are set
    // before the texts that use them are fetched, since fetching fills them in.
    CMapStringToString& tokens = g_pTarvonPellix->m_stringTable.m_tokens;
    tokens["MINUTE"] = Number(long((h % kTicksPerHour) / 900));
    tokens["HOUR"] = Number(long((h % kTicksPerDay) / kTicksPerHour));
    tokens["DAY"] = Number(long(d + 1));
    tokens["MONTH"] = Number(j + 1);
    tokens["YEAR"] = Number(daysPerYear ? startYear + long(l / daysPerYear) : startYear);
    tokens["MONTHNAME"] = Fetch(uint32_t(Cell(months, "NAME", Number(j).GetString())));
    // The start's whole days cancel out, leaving the days passed: a time of 250000 gives 2 for
    // GAMEDAYS and 3 for GAMEDAY, which counts from one.
    tokens["GAMEDAY"] = Number(long(l - start / kTicksPerDay + 1));
    tokens["GAMEDAYS"] = Number(long(l - start / kTicksPerDay));
    // monthDays still holds the length of the month found above; a month of a single day takes the
    // special format.
    const char* format = monthDays == 1 ? "SPECIALDAYMONTHFORMAT" : "NORMALDAYMONTHFORMAT";
    tokens["DAYANDMONTH"] = Fetch(uint32_t(Cell(years, "VALUE", format)));

    const uint32_t wholeDays = time / kTicksPerDay;
    const uint32_t rest = time - wholeDays * kTicksPerDay;
    // The singular applies to exactly one whole hour beyond the days, ticks 4500 to 8999; less
    // than an hour takes the plural. A time of 112500 is one day and 4500 ticks, so both parts are
    // singular.
    const CString hours = Fetch(rest >= 4500 && rest <= 8999 ? kOneHourText : kHoursText);
    if (wholeDays == 0) {
        tokens["DURATION"] = hours;
        tokens["DURATIONNOAND"] = hours;
    } else {
        const CString days = Fetch(wholeDays == 1 ? kOneDayText : kDaysText);
        tokens["DURATION"] = days + " " + Fetch(kAndText) + " " + hours;
        tokens["DURATIONNOAND"] = days + " " + hours;
    }
    *out = Fetch(strref);
}
