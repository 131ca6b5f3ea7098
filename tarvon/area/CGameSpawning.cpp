/*
 * Runs a spawn point from its per-frame gate to the creatures it makes. ShouldAIUpdate lowers the
 * countdowns and drops frames known to lie between phases; Gate applies the session and rest
 * tests; RollAtPhase checks schedule, sight, chance and nearness; Spawn then spends a budget on
 * single creatures or table groups and puts the point to rest. The phase cache in m_hot is valid
 * for one period and id, and FindPhase rebuilds it. Period, flags, enabled field and rest
 * countdown are changed inside m_record itself, so Marshal carries them along.
 */
#include "tarvon/area/CGameSpawning.h"

#include "pellix/app/CTarvonPellix.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/res/C2DATable.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/AreaSpawnCreatures.h"
#include "tarvon/area/CGameArea.h"
#include "pellix/video/CVidImage.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CSelectionGroup.h"

#include <algorithm>
#include <climits>
#include <memory>

using namespace areaspawn;

namespace {

constexpr int kFormationSlots = 7;

// Near: within 800 with the vertical distance seen at 4/3.
bool IsNear(const CPoint& a, const CPoint& b)
{
    // Squares are taken in 64 bits so that distant points cannot overflow. Straight across the
    // limit is 800, straight up or down it is 600: 600 * 600 * 16 / 9 is exactly 640000 and no
    // longer near.
    const int64_t dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy * 16 / 9 < 640000;
}

} // namespace

CGameSpawning::CGameSpawning(const CAreaFileSpawnPoint& record) : m_record(record)
{
    m_type = OBJECT_SPAWN_POINT;
    m_record.m_dayProbability = AreaFileSpawnDayProbability(record);
    m_record.m_nightProbability = AreaFileSpawnNightProbability(record);
    for (int i = 0; i < 16; ++i)
        m_terrainTable[i] = (i == 0 || i == 8 || i == 10 || i == 12 || i == 13 || i == 14) ? 255 : 5;
    // ChooseName adds up the same weights over the same NameCount, so the total must be refreshed
    // if the weights or the count ever change after construction.
    for (int i = 0; i < NameCount(); ++i)
        m_nTotalWeight += m_record.m_weights[i];
}

CGameSpawning* CGameSpawning::Create(CGameArea* pArea, const CAreaFileSpawnPoint& record)
{
    auto* spawning = new CGameSpawning(record);
    if (!Place(spawning, pArea, CPoint(record.m_x, record.m_y), 0, DRAW_LIST_BACK))
        return nullptr;
    const CString name = AreaFileName(record.m_name);
    spawning->m_aiObjectType.m_name = name;
    pArea->AddScriptingName(name.GetString(), spawning->m_id);
    return spawning;
}

int32_t CGameSpawning::NameCount() const
{
    // The record holds ten names; a larger count reads as ten.
    return std::min<int32_t>(m_record.m_creatureCount, 10);
}

int32_t CGameSpawning::GetMaximum(int32_t multiplier) const
{
    // The floor of 1 applies with the scaling flag; without it a stored 0 stays 0 and Spawn makes
    // nobody. A maximum of 5 becomes 7 at multiplier 50 and 3 at -50.
    int32_t maximum = m_record.m_maximum;
    if (m_record.m_flags & kFlagScaleByDifficulty)
        maximum = std::max(1, maximum + multiplier * maximum / 100);
    return maximum;
}

int32_t CGameSpawning::GetBudget(uint32_t levelSum, int32_t multiplier) const
{
    // The division by 100 comes last so that small products keep their fraction until then. Level
    // sum 30 and difficulty 50 give 1500, multiplier 50 raises that to 2250, and the budget is 22.
    int64_t budget = int64_t(levelSum) * m_record.m_difficulty;
    if (m_record.m_flags & kFlagScaleByDifficulty)
        budget += budget * multiplier / 100;
    return int32_t(std::clamp<int64_t>(budget / 100, INT32_MIN, INT32_MAX));
}

int32_t CGameSpawning::GetRestTime(int32_t multiplier) const
{
    // Half the multiplier is taken off, so a higher one shortens the rest: 200 at multiplier 50
    // becomes 150. The upper cap exists because Spawn multiplies the result by 15 in 32 bits.
    int64_t rest = m_record.m_restTime;
    if (m_record.m_flags & kFlagScaleRest)
        rest = std::max<int64_t>(1, rest - rest * (multiplier / 2) / 100);
    return int32_t(std::min<int64_t>(rest, INT32_MAX / 15));
}

int32_t CGameSpawning::GetProbability(int32_t stored, int32_t multiplier) const
{
    // Unscaled values pass through as stored, while scaled ones are held to 1 to 100, so a stored
    // 0 becomes 1 under the flag.
    if (!(m_record.m_flags & kFlagScaleProbability))
        return stored;
    return std::clamp(stored + multiplier * stored / 100, 1, 100);
}

bool CGameSpawning::IsInSchedule(uint32_t gameTime) const
{
    return (AreaFileReadSchedule(m_record.m_schedule) >> HourOf(gameTime)) & 1;
}

bool CGameSpawning::IsSeen() const
{
    return m_area != nullptr && IsPointSeen(m_area, m_position);
}

int32_t CGameSpawning::ChooseName() const
{
    const int32_t count = NameCount();
    if (!(m_record.m_flags & kFlagByWeight))
        return RollBelow(count);
    // The roll is below 32768, so t stays below a non-zero total and the loop finds a name. With
    // weights 1 and 3 and roll 8192, t is 1; the first sum of 1 does not exceed it, the second of
    // 4 does, and index 1 is chosen.
    const uint32_t t = uint32_t((uint64_t(m_nTotalWeight) * uint32_t(PellixRand() & 0x7FFF)) >> 15);
    uint32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) {
        sum += m_record.m_weights[i];
        if (sum > t)
            return i;
    }
    // Reached when the weights add up to zero, which leaves the last name.
    return count - 1;
}

bool CGameSpawning::ShouldAIUpdate(int32_t active, uint32_t frame) const
{
    // The gate is where a spawn point lives: it counts down and rolls.
    // Spawn points are many and almost always idle, so this path reads the
    // game state directly, without the context calls, and leaves all but
    // the countdowns and the quiet-time compare to its own function.
    CTarvonPellix* app = g_pTarvonPellix;
    CVasGame* game = app ? app->m_pGame : nullptr;
    if (game == nullptr)
        return false;
    auto* self = const_cast<CGameSpawning*>(this);
    const CTimerWorld& clock = game->m_worldTime;
    if (clock.m_active) {
        // The countdowns run ahead of the quiet-time test below, so a frame turned away there
        // still counts. They stand still while the world clock is inactive.
        if (self->m_nTrackingCountdown > 0)
            --self->m_nTrackingCountdown;
        // The first test keeps a finished countdown at 0, so the flag is cleared once, on the step
        // from 1 to 0.
        if (self->m_record.m_restCountdown > 0 && --self->m_record.m_restCountdown == 0)
            self->m_record.m_flags &= ~kFlagResting;
    }
    // Away from its phase a point that is not resting has nothing to do:
    // the base and session tests before the phase only turn it away, so
    // the quiet times may turn it away first. A resting point may end its
    // rest on any frame those tests let through, so it always takes them.
    const uint32_t now = clock.GetCurrentTime();
    if (!(m_record.m_flags & kFlagResting) && IsQuiet(now))
        return false;
    self->Gate(*app, *game, active, frame, now);
    return false;
}

// Kept out of line so the idle path above stays small.
[[gnu::noinline]] void CGameSpawning::Gate(CTarvonPellix& app, CVasGame& game, int32_t active, uint32_t frame,
                                           uint32_t now)
{
    // The id staggers the points over the frames: with a mask of 3, id 5 passes on frames 1, 5 and
    // 9.
    if (active == 0 || ((uint32_t(m_id) ^ frame) & m_updateMask) != 0)
        return;
    // In a multiplayer session only the machine of the controlling player goes on, so one point is
    // not rolled on several machines.
    if (app.m_network.IsMultiplayer() && uint32_t(m_controllerPlayer) != app.m_network.GetLocalPlayerID())
        return;
    if (m_record.m_flags & kFlagResting) {
        // With the closed flag the rest ends through its countdown alone. Otherwise it also ends
        // early, once the area's creature count is no longer above zero.
        if ((m_record.m_flags & kFlagClosedWhileResting) || m_area == nullptr || m_area->m_nCreatureCount > 0)
            return;
        // The rest countdown is left running after an early end; Spawn sets it anew together with
        // the flag. The same frame may go on to the phase test.
        m_record.m_flags &= ~kFlagResting;
    }
    // The area is tested after the phase: the tests after it are pure.
    if (!IsPhaseTime(now) || m_area == nullptr)
        return;
    RollAtPhase(game, now);
}

bool CGameSpawning::FindPhase(uint32_t now)
{
    // A period of 0 needs the clock to equal the id (no division by zero).
    const uint64_t period = uint64_t(m_record.m_period) * 15;
    const uint64_t id = uint32_t(m_id);
    // With a period field of 10 the period is 150 ticks, and id 1207 has remainder 7, so its
    // phases fall at 7, 157, 307 and so on.
    const bool phase = period == 0 ? now == id : now % period == id % period;
    // The quiet times run from the first time after a phase, or from now,
    // up to the next phase; they stop at the clock's wrap, where the
    // remainders no longer repeat.
    constexpr uint64_t kWrap = uint64_t(1) << 32;
    const uint64_t from = uint64_t(now) + (phase ? 1 : 0);
    uint64_t next = kWrap;
    // The added period keeps the unsigned difference from going below zero. After the phase at
    // 157, from is 158 and next is 158 + (7 + 150 - 8) % 150 = 307, so 158 to 306 are quiet.
    if (period != 0)
        next = from + (id % period + period - from % period) % period;
    else if (id >= from)
        next = id;
    m_hot.quietFrom = uint32_t(from);
    // A phase on the clock's last tick leaves from at the wrap and gets a span of 0, which IsQuiet
    // never matches. For a time before quietFrom, its unsigned subtraction wraps to a large value,
    // so a clock set back is not taken for quiet.
    m_hot.quietSpan = from < kWrap ? uint32_t(std::min(next, kWrap) - from) : 0;
    // Period and id are the cache's key: when RollAtPhase lengthens the period, IsQuiet fails and
    // the next phase is worked out afresh.
    m_hot.period = m_record.m_period;
    m_hot.id = m_id;
    return phase;
}

void CGameSpawning::RollAtPhase(CVasGame& gameRef, uint32_t now)
{
    CVasGame* game = &gameRef;
    if (m_record.m_enabled == 0 || !IsInSchedule(now) || IsSeen())
        return;

    const uint32_t timeOfDay = now % 108000;
    // Night is hour 22 up to hour 6, cut on the full hour; the half-hour shift of HourOf is not
    // used here.
    const int32_t stored = (timeOfDay < 27000 || timeOfDay >= 99000) ? m_record.m_nightProbability
                                                                     : m_record.m_dayProbability;
    // A failed roll leaves the period as it is, since the growth comes further down.
    if (RollBelow(100) >= GetProbability(stored, DifficultyMultiplier()))
        return;

    bool near = false;
    CPoint target;
    for (int slot = 0; slot < CVasGame::kPartySlots && !near; ++slot) {
        CGameSprite* member = game->ResolveCreature(game->m_characterPortraits[slot]);
        if (member == nullptr)
            continue;
        // The loop ends at the first near member, so target then holds the place that the
        // creatures will face.
        target = member->m_position;
        near = member->m_area == m_area && IsNear(member->m_position, m_position);
    }
    // The list holds creature ids in its pointer slots. GetNext moves the position on before the
    // tests, so skipping an unresolved familiar still advances.
    for (POSITION at = game->m_lstFamiliars.GetHeadPosition(); at != nullptr && !near;) {
        CGameSprite* familiar =
            game->ResolveCreature(int32_t(reinterpret_cast<intptr_t>(game->m_lstFamiliars.GetNext(at))));
        if (familiar == nullptr)
            continue;
        target = familiar->m_position;
        near = familiar->m_area == m_area && IsNear(familiar->m_position, m_position);
    }
    if (!near)
        return;
    // Each success makes the next phase rarer, whether or not Spawn then makes anybody: 100
    // becomes 151. Below the limit the largest step is 4368 to 6553, so the field cannot overflow.
    if (m_record.m_period < kPeriodLimit)
        m_record.m_period = uint16_t(m_record.m_period * 15 / 10 + 1);
    // The whole sum: a party of high levels must not wrap to a weak spawn.
    Spawn(target, game->GetPartyLevelSum());
}

void CGameSpawning::Spawn(const CPoint& target, uint32_t levelSum)
{
    CVasGame* game = GameGetGame();
    const uint32_t now = GameTime();
    const uint16_t flags = m_record.m_flags;
    // Spawn can be called without the gate, so it tests enabled state, schedule and sight itself.
    // Chance, phase and nearness are left to RollAtPhase, and a resting point without the closed
    // flag may still spawn.
    if (game == nullptr || m_area == nullptr || m_record.m_enabled == 0 ||
        (flags & kFlagClosedWhileResting && flags & kFlagResting) || NameCount() == 0 || !IsInSchedule(now) ||
        IsSeen())
        return;
    if (levelSum == 0)
        levelSum = game->GetPartyLevelSum();
    const int32_t multiplier = DifficultyMultiplier();
    const int64_t budget = GetBudget(levelSum, multiplier);
    const int32_t maximum = GetMaximum(multiplier);
    std::unique_ptr<CPoint[]> offsets;

    // The lifetime is cut to what is left of the 32-bit clock, counted in units of 15 ticks.
    uint32_t lifetime = (0xFFFFFFFFu - now) / 15;
    if (!(flags & kFlagOnce))
        lifetime = std::min(lifetime, m_record.m_lifetime);
    // Creatures of a once-only point get -1 instead of an end time. Otherwise time 1000 with
    // lifetime 100 gives 2500, held to the signed range.
    const int32_t expiry =
        (flags & kFlagOnce) ? -1 : int32_t(std::min<int64_t>(int64_t(now) + int64_t(lifetime) * 15, INT32_MAX));
    auto make = [&](const CResRef& name) {
        return MakeCreature(name, 1, expiry, int16_t(m_record.m_distance1), int16_t(m_record.m_distance2),
                            0x7FFFFFFF, m_position, 0);
    };
    // The creature's place at formation slot n; the formation is made on the
    // first creature, facing the target from it.
    auto place = [&](CGameSprite* creature, int32_t n) {
        if (!offsets) {
            const int32_t type = RollBelow(9) + 1;
            // Turns sixteenths of a circle into degrees: direction 4 becomes 90.
            const int32_t heading = (creature->GetDirectionTo(target) * 360 / 16) % 360;
            offsets.reset(CSelectionGroup().GetFormationOffsets(type, heading, 1));
        }
        // The slot number can pass the end of the formation and then starts over, so n = 8 shares
        // the offset of slot 1.
        const CPoint& offset = offsets[size_t(n % kFormationSlots)];
        // The search works in cells of 16 by 12 world units, and the offsets are thousandths of a
        // cell.
        const CPoint cell(m_position.x / 16 + offset.x / 1000, m_position.y / 12 + offset.y / 1000);
        return NearestOpenPlace(m_area, *creature, cell, m_terrainTable);
    };

    int64_t spent = 0;
    int32_t index = 0;
    bool forced = false;
    for (int32_t n = 0; n < maximum;) {
        // Without the name-every flag the name rolled for the first slot is kept for the whole
        // spawn. A forced turn skips the roll so that the fallback to name 0 is not overwritten.
        if (!forced && (n == 0 || (flags & kFlagNameEveryCreature)))
            index = ChooseName();
        forced = false;
        // The first name in the first slot is exempt from the budget. This also ends the fallback:
        // a forced retry with name 0 cannot be turned down for its cost and retried again.
        const bool waived = index == 0 && n == 0;
        const CResRef name(m_record.m_creatures[index]);
        // A non-zero difficulty marks the name as a column of the group table; zero means it names
        // a single creature.
        const int32_t difficulty = GroupDifficulty(name);
        if (difficulty != 0) {
            // Three outcomes follow when a group is over budget: in the first slot name 0 is tried
            // instead, later the spawn ends, and in power mode the group goes ahead and is cut off
            // by its members' power.
            if (waived || spent + difficulty <= budget) {
                spent += difficulty;
            } else if (n == 0) {
                index = 0;
                forced = true;
                continue;
            } else if (!(flags & kFlagPowerMode)) {
                spent += difficulty;
                break;
            }
            const C2DATable* table = SpawnGroupTable();
            const CString column = name.GetResRefStr();
            const int32_t before = n;
            bool full = false;
            // The maximum is tested between groups, not here, so a group may run past it.
            for (int32_t row = 1; row < table->GetRowCount() && !full; ++row) {
                CString label;
                label.Format("%d", row);
                const CString cell = table->GetAt(column.GetString(), label.GetString());
                if (cell == "*")
                    break;
                // Each try uses up a formation slot, so a creature whose place was seen is made
                // again for the next slot. The seventh try is kept even if its place is seen.
                for (int32_t tries = 1;; ++tries) {
                    CGameSprite* creature = make(CResRef(cell.GetString()));
                    if (creature == nullptr) {
                        ++n;
                        break;
                    }
                    const CPoint at = place(creature, n);
                    ++n;
                    if (IsPointSeen(m_area, at) && tries < kFormationSlots) {
                        DeleteCreature(creature);
                        continue;
                    }
                    AddFacing(m_area, creature, at, target);
                    if (flags & kFlagPowerMode) {
                        spent += Power(*creature);
                        full = spent >= budget;
                    }
                    break;
                }
            }
            // A group that made nobody would be offered again for ever.
            if (spent < budget && n != before)
                continue;
            break;
        }
        CGameSprite* creature = make(name);
        if (creature == nullptr) {
            ++n;
            continue;
        }
        // A single creature's cost is known only once it exists, so it is made first and deleted
        // again if it does not fit.
        const int32_t power = Power(*creature);
        spent += power;
        if (!waived && spent > budget) {
            DeleteCreature(creature);
            if (n != 0)
                break;
            // Takes the refused cost back before the retry. With budget 10, a first pick of power
            // 14 is deleted and name 0 of power 12 is accepted; the next creature would bring the
            // sum to 24, so it is deleted and the spawn ends.
            spent -= power;
            index = 0;
            forced = true;
            continue;
        }
        const CPoint at = place(creature, n);
        // Unlike a group member, a single creature gets no second place: one that would be seen
        // ends the spawn.
        if (IsPointSeen(m_area, at)) {
            DeleteCreature(creature);
            break;
        }
        AddFacing(m_area, creature, at, target);
        if (spent == budget)
            break;
        ++n;
    }

    if (flags & kFlagOnce)
        m_record.m_enabled = 0;
    // Reached however the loop ended, so a spawn that made nobody also starts a rest. The default
    // of 72000 ticks is 16 hours.
    m_record.m_flags |= kFlagResting;
    m_record.m_restCountdown = (flags & kFlagOwnRestTime) ? GetRestTime(multiplier) * 15 : kDefaultRest;
}

int32_t CGameSpawning::CatchUpElapsedTime(uint32_t elapsedTicks)
{
    const int64_t elapsed = elapsedTicks;
    m_nTrackingCountdown = int32_t(std::max<int64_t>(0, m_nTrackingCountdown - elapsed));
    if (m_record.m_restCountdown > 0) {
        // Has the same effect as the per-frame countdown, in one step: 100 less 40 leaves 60,
        // while 100 less 100 ends the rest and clears its flag. The narrowing below is sound
        // because elapsed is then smaller than the countdown.
        if (m_record.m_restCountdown - elapsed <= 0) {
            m_record.m_flags &= ~kFlagResting;
            m_record.m_restCountdown = 0;
        } else {
            m_record.m_restCountdown -= int32_t(elapsed);
        }
    }
    return 1;
}

void CGameSpawning::Render()
{
    CVasGame* game = GameGetGame();
    const uint16_t flags = m_record.m_flags;
    if (game == nullptr || m_area == nullptr || m_nTrackingCountdown <= 0 || m_record.m_enabled == 0 ||
        (flags & kFlagClosedWhileResting && flags & kFlagResting) || NameCount() == 0 ||
        !IsInSchedule(GameTime()))
        return;
    const CAreaView& view = m_area->m_view;
    const CRect& port = view.m_viewRect;
    const CPoint origin = view.m_lastRenderPosition;
    const int32_t x = m_position.x, y = m_position.y;
    // The far edges count as outside: with the view at 0 and 640 wide, x = 639 is inside and 640
    // is to the right.
    const bool left = x < origin.x, right = x >= origin.x + port.Width();
    const bool above = y < origin.y, below = y >= origin.y + port.Height();
    CPoint screen(port.left + x - origin.x, port.top + y - origin.y);
    int32_t cycle = -1;
    // Cycles run anticlockwise in eighths from 0 at the right: 2 is above, 4 left, 6 below, and
    // the odd ones are the corners. A point inside the view keeps -1 and gets no arrow.
    if (left || right) {
        screen.x = left ? port.left : port.right;
        screen.y = above ? port.top : below ? port.bottom : screen.y;
        cycle = left ? (above ? 3 : below ? 5 : 4) : (above ? 1 : below ? 7 : 0);
    } else if (above || below) {
        screen.y = above ? port.top : port.bottom;
        cycle = above ? 2 : 6;
    }
    m_nLastArrowCycle = cycle;
    CVidCell& arrow = game->m_locatorArrow;
    if (cycle < 0 || !arrow.GetRes())
        return;
    arrow.SequenceSet(cycle);
    arrow.FrameSet(0);
    // The arrow cell belongs to the game, so its own tint is saved here and put back after
    // drawing.
    const uint32_t own = arrow.GetTintColor();
    arrow.SetTintColor(kArrowColour);
    arrow.Render(screen.x, screen.y, VidRect{port.left, port.top, port.right, port.bottom}, nullptr, 0,
                 VIDFLAG_IMAGE_TINT, 255);
    arrow.SetTintColor(own);
}
