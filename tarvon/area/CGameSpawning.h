#pragma once
// A spawn point of the area: an invisible object that, when the party comes
// near and nobody looks, rolls once per period and makes hostile creatures
// scaled to the party's levels in a formation facing the party, then rests.
// Its record is kept whole and written back with its changed fields.

#include "pellix/base/CRect.h"
#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CAreaRecordObject.h"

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

    CAreaFileSpawnPoint m_record;
    static constexpr uint32_t kArrowColour = 0x2000FF;
    // Ticks the tracking arrow still shows.
    int32_t m_nTrackingCountdown = 0;
    // The arrow cycle of the last draw (-1 inside the view).
    int32_t m_nLastArrowCycle = -1;
    uint32_t m_nTotalWeight = 0;
    // The phase the idle gate waits for, with the period (ticks) and id it
    // was found for.
    struct {
        uint32_t period = 0;
        uint32_t nextPhase = 0;
        int32_t id = -1;
    } m_hot;
    uint8_t m_terrainTable[16] = {};

private:
    explicit CGameSpawning(const CAreaFileSpawnPoint& record);
    // Each point rolls at its own phase of the period. The next phase time
    // is kept so the idle frames between two phases need no division; a
    // clock that jumped, or a changed period or id, finds it again.
    bool IsPhaseTime(uint32_t now)
    {
        const uint32_t period = uint32_t(m_record.m_period) * 15;
        if (period != 0 && period == m_hot.period && m_id == m_hot.id && now - (m_hot.nextPhase - period) < period)
            return now == m_hot.nextPhase - period;
        return FindPhase(now);
    }
    bool FindPhase(uint32_t now);
    // Past the phase: the schedule, sight, the day or night roll, the
    // party's nearness, then the growth of the period and the spawn.
    void RollAtPhase(CVasGame& game, uint32_t now);
    bool IsSeen() const;
    int32_t ChooseName() const;
};
