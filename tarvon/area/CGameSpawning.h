#pragma once
// A spawn point of the area: an invisible object that, when the party comes
// near and nobody looks, rolls once per period and makes hostile creatures
// scaled to the party's levels in a formation facing the party, then rests.
// Its record is kept whole and written back with its changed fields.

#include "pellix/base/CRect.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CAreaRecordObject.h"

class CTarvonPellix;
class CVasGame;

class CGameSpawning : public CAreaRecordObject {
public:
    // Record flags.
    static constexpr uint16_t kFlagClosedWhileResting = 0x1;
    static constexpr uint16_t kFlagOnce = 0x2;
    static constexpr uint16_t kFlagResting = 0x4;
    static constexpr uint16_t kFlagScaleByDifficulty = 0x8;
    static constexpr uint16_t kFlagOwnRestTime = 0x10;
    static constexpr uint16_t kFlagByWeight = 0x20;
    static constexpr uint16_t kFlagNameEveryCreature = 0x40;
    static constexpr uint16_t kFlagPowerMode = 0x80;
    static constexpr uint16_t kFlagScaleRest = 0x100;
    static constexpr uint16_t kFlagScaleProbability = 0x200;
    static constexpr int32_t kDefaultRest = 72000;
    static constexpr uint16_t kPeriodLimit = 4369;

    static CGameSpawning* Create(CGameArea* pArea, const CAreaFileSpawnPoint& record);
    // The record for the area file, with its changed period, enabled field,
    // flags, probabilities and rest countdown.
    void Marshal(CAreaFileSpawnPoint& record) const { record = m_record; }

    // The per-frame roll; always false (the point has no other update).
    bool ShouldAIUpdate(int32_t active, uint32_t frame) const override;
    // Makes the creatures toward the target point; a level sum of 0 takes
    // the whole party's.
    void Spawn(const CPoint& target, uint32_t levelSum);
    int32_t CatchUpElapsedTime(uint32_t elapsedTicks) override;
    // The tracking arrow at the edge of the view.
    void Render() override;
    bool IsOver(const CPoint&) const override { return false; }
    bool IsInRect(const CRect&) const override { return false; }

    // The record values adjusted by the difficulty multiplier.
    int32_t GetMaximum(int32_t multiplier) const;
    int32_t GetBudget(uint32_t levelSum, int32_t multiplier) const;
    int32_t GetRestTime(int32_t multiplier) const;
    int32_t GetProbability(int32_t stored, int32_t multiplier) const;
    // Hour of the day as spawn points count it, and the schedule test.
    static int32_t HourOf(uint32_t gameTime) { return int32_t(((gameTime + 2250) % 108000) / 4500); }
    bool IsInSchedule(uint32_t gameTime) const;
    // Names in use, at most the ten the record holds.
    int32_t NameCount() const;

    static constexpr uint32_t kArrowColour = 0x2000FF;
    // The fields every idle frame reads come first, in the cache line that
    // holds the id and update mask the gate also reads.
    // Ticks the tracking arrow still shows.
    int32_t m_nTrackingCountdown = 0;
    // The game times from quietFrom on, for quietSpan ticks, in which the
    // point's phase cannot come, with the period field and id they were
    // found for; an idle frame in them is one compare.
    struct {
        uint32_t quietFrom = 0;
        uint32_t quietSpan = 0;
        int32_t id = -1;
        uint16_t period = 0;
    } m_hot;
    // The arrow cycle of the last draw (-1 inside the view).
    int32_t m_nLastArrowCycle = -1;
    uint32_t m_nTotalWeight = 0;
    uint8_t m_terrainTable[16] = {};
    // Aligned so its period, flags and rest countdown share one line.
    alignas(8) CAreaFileSpawnPoint m_record;

private:
    explicit CGameSpawning(const CAreaFileSpawnPoint& record);
    // Each point rolls at its own phase of the period. The times up to the
    // next phase are kept, so the idle frames between two phases need no
    // division; a clock that jumped, or a changed period or id, finds the
    // phase again.
    bool IsQuiet(uint32_t now) const
    {
        return m_record.m_period == m_hot.period && m_id == m_hot.id && now - m_hot.quietFrom < m_hot.quietSpan;
    }
    bool IsPhaseTime(uint32_t now) { return !IsQuiet(now) && FindPhase(now); }
    bool FindPhase(uint32_t now);
    // The gate after the countdowns, for a frame the quiet times do not
    // turn away: the base and session tests, the rest, the phase.
    void Gate(CTarvonPellix& app, CVasGame& game, int32_t active, uint32_t frame, uint32_t now);
    // Past the phase: the schedule, sight, the day or night roll, the
    // party's nearness, then the growth of the period and the spawn.
    void RollAtPhase(CVasGame& game, uint32_t now);
    bool IsSeen() const;
    int32_t ChooseName() const;
};
