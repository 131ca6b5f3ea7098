#pragma once
// An ambient sound of the area: an invisible object that plays one sound
// looped through the hours its record allows, or a set of up to ten sounds
// one at a time at randomised intervals. All its work happens in its update
// gate, which never lets the object's own update run.

#include "tarvon/area/AreaFileRecords.h"
#include "tarvon/area/CAreaRecordObject.h"

class CSound;

class CGameSound : public CAreaRecordObject {
public:
    // Flag bits of the record.
    static constexpr uint32_t kActive = 0x1;
    static constexpr uint32_t kLooping = 0x2;
    static constexpr uint32_t kUnpositioned = 0x4;
    static constexpr uint32_t kRandomOrder = 0x8;
    static constexpr uint32_t kLowMemory = 0x10;
    static constexpr int kMaxSounds = 10;
    // Channels: a positioned loop, an unpositioned loop, interval sounds.
    static constexpr int kLoopChannel = 16;
    static constexpr int kUnpositionedChannel = 1;
    static constexpr int kIntervalChannel = 17;

    static CGameSound* Create(CGameArea* pArea, const CAreaFileSound& record);
    ~CGameSound() override;
    // The record as the object holds it: the volume at most 100, the
    // interval variation at most half the interval and the looping flag
    // only for a single sound.
    void Marshal(CAreaFileSound& record) const { record = m_record; }

    // On sets the active flag; off clears it and stops a playing loop.
    void SetActive(bool bOn);
    // Plays, starts or stops the sounds; never lets AIUpdate run.
    bool ShouldAIUpdate(int32_t active, uint32_t frame) const override;
    void AIUpdate() override {}
    void Render() override {}
    bool IsOver(const CPoint& point) const override
    {
        (void)point;
        return false;
    }

    // Whether the loop was started and not stopped since.
    bool IsLoopPlaying() const { return m_bPlaying; }

    // The 24 hour bits turned to count from half an hour before each full
    // hour, with the two masks whose turn is replaced.
    static uint32_t EffectiveHourMask(uint32_t stored);
    // Whether bit h of the mask allows the game time's hour.
    static bool HourAllowed(uint32_t mask, uint32_t gameTime);

    CAreaFileSound m_record;
    uint32_t m_hourMask = 0;
    // The looping sound (null for interval sounds).
    CSound* m_pLoop = nullptr;

private:
    explicit CGameSound(const CAreaFileSound& record);
    // The sounds stay quiet under the low-memory options and, with its
    // option, while the area fights.
    bool Silenced() const;
    // The next wait in update calls, from the interval and its variation.
    int32_t NextInterval() const;
    void StartLoop() const;
    void PlayNext() const;

    // The gate changes only the playing state, never the record.
    mutable bool m_bPlaying = false;
    mutable int32_t m_nNext = 0;
    mutable uint32_t m_nCounter = 0;
    mutable uint8_t m_nIndex = 0;
};
