#pragma once
// The weather of an area: rain, snow or fog rolled once a game hour from the
// area's chances, taken through rising, peak and falling stages of 150
// ticks, with the loop volumes and the colour, stage and lightning strength
// handed to the area's view. The host decides; the others follow its
// 16-bit state word (also kept with a saved game).

#include <cstdint>

class CGameArea;

class CAreaWeather {
public:
    enum : uint16_t { kNone = 0, kRain = 1, kSnow = 2, kFog = 3 };
    static constexpr uint32_t kStageLength = 150;
    static constexpr uint32_t kPeak = 5400;
    static constexpr uint32_t kHour = 4500;
    static constexpr uint32_t kGrey = 0xB4B4B4;
    static constexpr uint32_t kWhite = 0xFFFFFF;

    // Ends whatever weather runs at this game time.
    void EndWeather(uint32_t gameTime)
    {
        m_nEndedAt = gameTime;
        m_bRunning = 0;
        EndWeather(nullptr, gameTime);
    }
    // Sets the state word the next Apply starts from.
    void SetState(uint32_t state)
    {
        m_nState = state;
        m_nEarliestRoll = 0;
        m_bResumePending = 1;
    }
    // The state word as the host sends it and a saved game keeps it.
    uint16_t GetState() const { return uint16_t(m_nState); }
    // Applies the state to the area (flag 1: at once).
    void Apply(int32_t flag)
    {
        m_bRunning = 1;
        m_nLastApplyFlag = flag;
    }
    // Starts or stops the rain sound for the state in force.
    void UpdateRainSound(int32_t flag) { m_nLastRainSoundFlag = flag; }

    // The weather's own runs (CAreaWeatherStages.cpp). Every update of the
    // visible area: the stages of what runs, or the hourly roll.
    void AIUpdate(CGameArea* area, uint32_t now);
    void RollWeather(CGameArea* area, uint32_t now);
    void SetWeather(CGameArea* area, uint32_t now, uint16_t kind);
    void EndWeather(CGameArea* area, uint32_t now);
    // Rain and snow stages (snow without sounds).
    void UpdateRain(CGameArea* area, uint32_t now) { UpdateFalling(area, now, true); }
    void UpdateSnow(CGameArea* area, uint32_t now) { UpdateFalling(area, now, false); }
    void UpdateFog(CGameArea* area, uint32_t now);
    // Re-times the stage from the time since the weather began (the end
    // time less the whole length); false when the weather is over.
    bool UpdateStage(uint32_t now);
    void Resume(CGameArea* area, uint32_t now);
    // Brings the pending state word into effect in the area.
    void Apply(CGameArea* area, int32_t preRun);
    // The live weather as a state word, and a host's word applied on a
    // client.
    uint16_t GetLiveState() const;
    void ApplyHostState(CGameArea* area, uint16_t word);
    static uint16_t EncodeState(uint16_t kind, uint16_t stage, uint16_t strength, bool rising)
    {
        return uint16_t((kind & 3) | (stage & 0xC) | (strength & 0xC0) | (rising ? 0x100 : 0));
    }
    // Lightning strength for the area's lightning chance.
    static uint16_t StrengthFor(uint16_t chance) { return chance == 0 ? 0 : chance < 33 ? 64 : chance < 66 ? 128 : 192; }

    // Loop volumes: the rain loop at stage 16, 32 or 48 and the storm loop
    // at 4, 8 or 12, for the progress within the stage.
    void SetRainSound(CGameArea* area, int32_t stage, int32_t progress, int32_t notify);
    void SetWindSound(CGameArea* area, int32_t stage, int32_t progress);
    int32_t GetWeatherVolume() const;

    // The pending state word and the least form's bookkeeping.
    uint32_t m_nState = 0;
    uint32_t m_nEndedAt = 0;
    int32_t m_bRunning = 0;
    int32_t m_nLastApplyFlag = -1;
    int32_t m_nLastRainSoundFlag = -1;

    uint16_t m_nKind = kNone;
    uint16_t m_nStage = 0;
    uint16_t m_nStrength = 0;
    uint8_t m_bRising = 0;
    uint32_t m_nEndTime = 0;
    uint32_t m_nNextStageTime = 0;
    uint32_t m_nDuration = 0;
    uint32_t m_nLastTime = 0;
    uint32_t m_nEarliestRoll = 0;
    uint32_t m_nColour = kWhite;
    int32_t m_nProgress = 0;
    // The drops' or flakes' density: how many are drawn.
    int32_t m_nDensity = 0;
    uint8_t m_bRainLoopOn = 0;
    int32_t m_nRainSoundStage = 0;
    int32_t m_nRainVolume = 0;
    int32_t m_nRainProgress = 0;
    uint8_t m_bStormLoopOn = 0;
    int32_t m_nStormStage = 0;
    int32_t m_nStormVolume = 0;
    uint8_t m_bResumePending = 0;
    uint8_t m_bFogActive = 0;
    uint8_t m_bFogFadeOut = 0;

private:
    void UpdateFalling(CGameArea* area, uint32_t now, bool rain);
    void TellView(CGameArea* area, uint16_t stage, uint16_t strength);
    void RetimeFromStage(uint32_t now);
};
