// The area's rest encounters: hour by hour while the party rests a roll
// against the area's day or night probability; on a hit, creatures made at
// the edge of the party's sight in the direction it sees farthest.
#include "tarvon/area/CGameArea.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/res/C2DATable.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/AreaSpawnCreatures.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/script/CSelectionGroup.h"

#include <algorithm>
#include <cstring>
#include <memory>

using namespace areaspawn;

namespace {

// Offsets within the kept rest block.
constexpr size_t kTextRefs = 0x20;
// Ten names of eight bytes fill the space up to kCount. The name, the four-byte text reference and
// the one-byte weight with the same index belong to one entry.
constexpr size_t kNames = 0x48;
constexpr size_t kCount = 0x98;
constexpr size_t kDifficulty = 0x9A;
constexpr size_t kRemoval = 0x9C;
constexpr size_t kDistance1 = 0xA0;
constexpr size_t kDistance2 = 0xA2;
constexpr size_t kMaximum = 0xA4;
constexpr size_t kEnabled = 0xA6;
constexpr size_t kDay = 0xA8;
constexpr size_t kNight = 0xAA;
constexpr size_t kFlags = 0xAC;
constexpr size_t kWeights = 0xAE;

constexpr uint16_t kFlagOnce = 0x2;
constexpr uint16_t kFlagHappened = 0x4;
constexpr uint16_t kFlagScaleByDifficulty = 0x8;
constexpr uint16_t kFlagByWeight = 0x20;
// With this flag an entry is chosen anew on each pass of the spawn loop; without it the first
// choice stays, unless entry 0 is forced.
constexpr uint16_t kFlagEntryEveryAttempt = 0x40;
// Members of a spawn group then add their own power to the sum spent, so a group can stop partway
// through its rows.
constexpr uint16_t kFlagPowerMode = 0x80;
constexpr uint16_t kFlagScaleProbability = 0x200;
constexpr uint16_t kFlagNoNightmareExtra = 0x400;

// Eight hours of 4500 ticks, the span that CheckRestEncounter rolls for.
constexpr uint32_t kRestPeriod = 36000;
constexpr uint32_t kSingleLifetime = 36000;
constexpr int32_t kFormationSlots = 7;
constexpr int32_t kLongestRun = 14;

uint16_t U16(const CAreaFileRestEncounter& block, size_t at)
{
    // The low byte comes first, whatever the host's byte order: bytes 0x2C 0x01 read as 300.
    return uint16_t(block.m_bytes[at] | block.m_bytes[at + 1] << 8);
}

uint32_t U32(const CAreaFileRestEncounter& block, size_t at)
{
    return uint32_t(U16(block, at)) | uint32_t(U16(block, at + 2)) << 16;
}

void SetU16(CAreaFileRestEncounter& block, size_t at, uint16_t value)
{
    block.m_bytes[at] = uint8_t(value);
    block.m_bytes[at + 1] = uint8_t(value >> 8);
}

// The entries in use; the block holds ten.
int32_t EntryCount(const CAreaFileRestEncounter& block)
{
    // The cap keeps entry indexes inside the name, text and weight tables even if the stored count
    // is larger.
    return std::min<int32_t>(U16(block, kCount), 10);
}

} // namespace

// Without the scaling flag the stored value comes back unchanged and may exceed 100. With it, a
// stored 20 and a multiplier of 50 give 30, and the clamp lifts a stored 0 to 1.
int32_t CGameArea::GetRestEncounterProbability(int32_t stored) const
{
    if (!(U16(m_restEncounter, kFlags) & kFlagScaleProbability))
        return stored;
    return std::clamp(stored + DifficultyMultiplier() * stored / 100, 1, 100);
}

// Scaling never takes the limit below 1: a stored 3 with a multiplier of -75 becomes 1. The
// nightmare extra is added after that floor, which makes it 2.
int32_t CGameArea::GetRestEncounterMaxCreatures() const
{
    const uint16_t flags = U16(m_restEncounter, kFlags);
    int32_t maximum = U16(m_restEncounter, kMaximum);
    if (flags & kFlagScaleByDifficulty) {
        maximum += DifficultyMultiplier() * maximum / 100;
        if (maximum < 2)
            maximum = 1;
    }
    const CVasGame* game = GameGetGame();
    if (!(flags & kFlagNoNightmareExtra) && game && game->m_options.m_bNightmareMode)
        ++maximum;
    return maximum;
}

// A level sum of 20 and a difficulty of 3 give 60; with scaling on and a multiplier of 50 that
// becomes 90.
uint32_t CGameArea::GetRestEncounterBudget(uint32_t levelSum) const
{
    const uint32_t budget = levelSum * U16(m_restEncounter, kDifficulty);
    if (!(U16(m_restEncounter, kFlags) & kFlagScaleByDifficulty))
        return budget;
    return uint32_t(budget * uint32_t(DifficultyMultiplier() + 100) / 100);
}

// Weighted pick; totalWeight must be the sum of the weights of the entries in use. With weights
// 10, 30 and 60, a u of 25 passes the first sum (10) and falls under the second (40), so entry 1
// is chosen. The last entry takes whatever is left, which also covers weights that are all zero.
int32_t CGameArea::ChooseRestEncounterEntry(uint32_t totalWeight) const
{
    const int32_t count = EntryCount(m_restEncounter);
    if (count < 2)
        return 0;
    // The product is widened to 64 bits before the shift, so it cannot overflow, and u stays below
    // totalWeight unless that is 0.
    const uint32_t u = uint32_t((uint64_t(totalWeight) * uint32_t(PellixRand() & 0x7FFF)) >> 15);
    uint32_t sum = 0;
    for (int32_t i = 0; i <= count - 2; ++i) {
        sum += m_restEncounter.m_bytes[kWeights + size_t(i)];
        if (sum > u)
            return i;
    }
    return count - 1;
}

// Walks up to 14 cells from start in each of the eight directions and keeps the longest run. If no
// direction is taken, spawnCell stays at start and backStep at zero, so callers get usable values
// either way.
int32_t CGameArea::ChooseRestEncounterCell(const CPoint& start, CPoint& spawnCell, CPoint& backStep)
{
    spawnCell = start;
    backStep = CPoint(0, 0);
    int32_t best = 0;
    for (int32_t k = 0; k < 9; ++k) {
        if (k == 4)
            continue;
        // Turns k into a step on a three by three grid: 5 gives (1, 0), and 4 would be no step at
        // all, hence the skip.
        const int32_t dx = k % 3 - 1, dy = k / 3 - 1;
        int32_t run = kLongestRun;
        CPoint runCell = start, lastGood = start;
        for (int32_t step = 1; step <= kLongestRun; ++step) {
            const CPoint cell(start.x + dx * step, start.y + dy * step);
            if (!m_searchMap.IsInMap(cell)) {
                // Leaving the map scores one less than a block at the same step, and the run ends
                // on the last cell that passed.
                run = step - 2;
                runCell = lastGood;
                break;
            }
            // Search cells are 16 by 12 units and visibility cells 32 by 32, so the centre of the
            // search cell is converted: cell (5, 5) has its centre at (88, 66) and falls in sight
            // cell (2, 2).
            const CPoint sight((cell.x * 16 + 8) / 32, (cell.y * 12 + 6) / 32);
            const bool inSight = sight.x < m_visibility.GetWidth() && sight.y < m_visibility.GetHeight() &&
                                 (m_visibility.GetCell(sight.x, sight.y) & 0x7FFF) != 0;
            if (m_searchMap.GetCellCost(cell, DEFAULT_VISIBLE_TERRAIN_TABLE, nullptr, 0) == 255 || !inSight) {
                run = step - 1;
                // Here the run ends on the blocked or unseen cell itself, just past the last one
                // that passed. The caller treats it as a target and looks for an open place near
                // it.
                runCell = cell;
                break;
            }
            lastGood = runCell = cell;
        }
        // An equal run replaces the earlier one only one time in seven, so ties lean towards
        // directions tried first.
        if (run > best || (run == best && RollBelow(7) == 0)) {
            best = std::max(best, run);
            spawnCell = runCell;
            backStep = CPoint(-dx, -dy);
        }
    }
    return best;
}

// Rolls for each hour, then fills the encounter and returns 1 if creatures were to be made. A zero
// return can still leave a time in outTicks, so the return value is what tells whether an
// encounter came.
int32_t CGameArea::CheckRestEncounter(uint32_t& outTicks)
{
    outTicks = 0;
    CAreaFileRestEncounter& block = m_restEncounter;
    if (U16(block, kEnabled) == 0)
        return 0;
    CVasGame* game = GameGetGame();
    const uint32_t now = GameTime();

    int32_t hour = -1;
    for (int32_t h = 0; h < int32_t(kRestPeriod / 4500) && hour < 0; ++h) {
        // Time wraps at a day of 108000 ticks, and day runs from 27000 up to but not including
        // 99000. Starting at 95000, hour 0 uses the day value and hour 1, at 99500, the night
        // value.
        const uint32_t t = (now + 4500u * uint32_t(h)) % 108000;
        const size_t field = (t >= 27000 && t < 99000) ? kDay : kNight;
        const int32_t stored = U16(block, field);
        if (RollBelow(100) < GetRestEncounterProbability(stored)) {
            hour = h;
            // Above 100 is a certainty used once.
            if (stored > 100)
                SetU16(block, field, uint16_t(stored - 100));
        }
    }
    if (hour < 0)
        return 0;
    const int32_t count = EntryCount(block);
    // Stops before an entry is rolled from an empty table.
    if (count == 0 || U16(block, kMaximum) == 0)
        return 0;
    uint32_t totalWeight = 0;
    for (int32_t i = 0; i < count; ++i)
        totalWeight += block.m_bytes[kWeights + size_t(i)];
    // Places the encounter at a random tick within its hour: hour 2 gives 9000 to 13499.
    outTicks = 4500u * uint32_t(hour) + uint32_t(RollBelow(4500));

    if (game == nullptr)
        return 0;
    const uint32_t levelSum = game->GetPartyLevelSum();
    CGameSprite* leader = game->ResolveCreature(game->m_characterPortraits[0]);
    // The last party member, looked up only to be named in the text message; without one the
    // encounter goes ahead silently.
    CGameSprite* owner =
        game->m_nCharacters > 0
            ? game->ResolveCreature(game->m_characterPortraits[std::min<int>(game->m_nCharacters, 6) - 1])
            : nullptr;
    if (leader == nullptr)
        return 0;
    const CPoint leaderPoint = leader->m_position;

    // The direction in which the party sees farthest.
    CPoint spawnCell, backStep;
    ChooseRestEncounterCell(SearchCellOfPoint(leaderPoint), spawnCell, backStep);

    const int32_t f = PellixRand();
    // True for about nine rolls in ten, and settled once for the whole encounter.
    const bool formation = ((int64_t(f & 0x7FFF) * 10) >> 15) != 0;
    const int32_t maximum = GetRestEncounterMaxCreatures();
    const uint32_t budget = GetRestEncounterBudget(levelSum);
    const uint16_t flags = U16(block, kFlags);
    const uint32_t exact = levelSum * U16(block, kDifficulty);
    // Worked out in 64 bits and capped, so a huge removal time cannot wrap into the past. A stored
    // 1200 expires 18000 ticks from now.
    const int32_t removalExpiry =
        int32_t(std::min<int64_t>(int64_t(now) + int64_t(U32(block, kRemoval)) * 15, INT32_MAX));
    std::unique_ptr<CPoint[]> offsets;

    auto make = [&](const CResRef& name) {
        return MakeCreature(name, 1, removalExpiry, int16_t(U16(block, kDistance1)), int16_t(U16(block, kDistance2)),
                            0x7FFFFFFF, leaderPoint, 0);
    };
    auto placeAndAdd = [&](CGameSprite* creature, int32_t s) {
        CPoint target = spawnCell;
        if (formation) {
            // The formation is made when the first creature is placed and then shared, so all of
            // them keep one type and heading. Sixteenths of a turn become degrees: direction 4 is
            // 90.
            if (!offsets) {
                const int32_t type = RollBelow(9) + 1;
                const int32_t heading = (creature->GetDirectionTo(leaderPoint) * 360 / 16) % 360;
                offsets.reset(CSelectionGroup().GetFormationOffsets(type, heading, 1));
            }
            // Slots repeat after seven, so the eighth creature aims at slot 0 again. Offsets are
            // in thousandths of a cell: 2000 moves the target two cells.
            const CPoint& offset = offsets[size_t(s % kFormationSlots)];
            target = CPoint(spawnCell.x + offset.x / 1000, spawnCell.y + offset.y / 1000);
        }
        const CPoint place = NearestOpenPlace(this, *creature, target, creature->GetTerrainTable());
        // Outside a formation, about half the placements pull the shared spawnCell one step back
        // towards the party, so the creatures string out along the line of sight.
        if (!formation && (PellixRand() & 0x4000) == 0)
            spawnCell = CPoint(spawnCell.x + backStep.x, spawnCell.y + backStep.y);
        AddFacing(this, creature, place, leaderPoint);
    };

    uint8_t spawned = 0;
    uint32_t spent = 0;
    int32_t entry = -1;
    bool forced = false;
    while (spawned < maximum) {
        if (!forced && (entry == -1 || (flags & kFlagEntryEveryAttempt)))
            entry = (flags & kFlagByWeight) ? ChooseRestEncounterEntry(totalWeight) : RollBelow(count);
        forced = false;
        // Entry 0 is exempt from the budget while nobody has been made. This gives a forced retry
        // a way to succeed and keeps the loop from forcing it again.
        const bool waived = entry == 0 && spawned == 0;
        const CResRef name(&block.m_bytes[kNames + size_t(entry) * 8]);
        // A nonzero difficulty marks the name as a spawn group; otherwise it is taken as a single
        // creature.
        const int32_t difficulty = GroupDifficulty(name);
        if (difficulty != 0) {
            if (spent <= budget || waived) {
                spent += uint32_t(difficulty);
            } else if (spawned == 0) {
                entry = 0;
                forced = true;
                continue;
            } else if (!(flags & kFlagPowerMode)) {
                break;
            }
            const C2DATable* table = SpawnGroupTable();
            const CString column = name.GetResRefStr();
            const uint8_t before = spawned;
            // Members are read down the group's column from row 1 until a "*". The creature limit
            // is tested only between entries, so a group can run past it.
            for (int32_t row = 1; row < table->GetRowCount(); ++row) {
                CString label;
                label.Format("%d", row);
                const CString cell = table->GetAt(column.GetString(), label.GetString());
                if (cell == "*")
                    break;
                CGameSprite* creature = make(CResRef(cell.GetString()));
                if (creature == nullptr)
                    continue;
                placeAndAdd(creature, spawned);
                ++spawned;
                if (flags & kFlagPowerMode) {
                    spent += uint32_t(Power(*creature));
                    if (spent >= budget)
                        break;
                }
            }
            // A group that made nobody would be offered again for ever.
            if (spawned == before || spent >= budget)
                break;
            continue;
        }
        CGameSprite* creature = make(name);
        if (creature == nullptr) {
            // A failed creation still uses up a place, so a name that cannot be made does not keep
            // the loop going.
            ++spawned;
            continue;
        }
        const uint32_t power = uint32_t(Power(*creature));
        spent += power;
        // Power is known only once the creature exists, so one that costs too much is made and
        // then deleted. With a budget of 60 and a first creature of 80, the 80 is refunded and
        // entry 0 is made next at any power.
        if (spent > budget && !waived) {
            DeleteCreature(creature);
            if (spawned != 0)
                break;
            spent -= power;
            entry = 0;
            forced = true;
            continue;
        }
        placeAndAdd(creature, spawned);
        // Replaces the expiry that single creatures were made with; group members keep the removal
        // time from the block.
        creature->m_expiryTime = (flags & kFlagOnce) ? -1 : int32_t(std::min<int64_t>(int64_t(now) + kSingleLifetime,
                                                                                     INT32_MAX));
        if (spent == exact)
            break;
        ++spawned;
    }

    if (flags & kFlagOnce)
        SetU16(block, kEnabled, 0);
    SetU16(block, kFlags, uint16_t(flags | kFlagHappened));
    // The text belongs to the entry tried last, and one message is posted however many creatures
    // came.
    if (entry >= 0 && owner != nullptr) {
        if (CMessageRouter* router = GameGetRouter())
            router->PostMessage(new CMessageDisplayTextRef(-1, U32(block, kTextRefs + size_t(entry) * 4), 0,
                                                           0x0590A5, -1, 0, 0, 0, 0, owner->m_id, owner->m_id),
                                0);
    }
    return 1;
}

void CGameArea::SetRestEncounterProbability(uint8_t value, int32_t day)
{
    SetU16(m_restEncounter, day ? kDay : kNight, value);
}
