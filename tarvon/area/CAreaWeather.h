#pragma once
// The weather of an area: rain, snow or fog rolled once a game hour from the
// area's chances, taken through rising, peak and falling stages of 150
// ticks, with the loop volumes and the colour, stage and lightning strength
// handed to the area's view. The host decides; the others follow its
// 16-bit state word (also kept with a saved game).

#include "pellix/base/CRect.h"
#include "tarvon/area/CAreaFog.h"
#include "tarvon/projectiles/CParticle.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGameArea;
class CSound;
class CVidDisplay;

// A snow flake: a particle that sways sideways and settles a while on the
// ground before it falls again.
struct CWeatherFlake : CParticle {
    int32_t m_nSideways = 0;   // the sideways speed it resumes with
    int32_t m_nSwayPeriod = 5; // updates between sway changes
    int32_t m_nSwayCount = 0;
    int32_t m_nSettle = 30;    // updates it lies on the ground
};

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
    CAreaWeather();
    ~CAreaWeather();
    CAreaWeather(CAreaWeather&&) noexcept;
    CAreaWeather& operator=(CAreaWeather&&) noexcept;
    // The state word as the host sends it and a saved game keeps it: the
    // pending word until it is applied, else the weather in force.
    uint16_t GetState() const { return m_bResumePending ? uint16_t(m_nState) : GetLiveState(); }
    // After the party changed area: restarts the loops for the rain in
    // force, or (with the stop flag or outside weather areas) stops them.
    void UpdateRainSound(CGameArea* area, int32_t stop);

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
    // Starts the fog with the area's look and source; with the pre-run the
    // area's pre-run seconds of phases are run at once.
    void StartFog(CGameArea* area, int32_t preRun);
    // One fog phase while the clock runs.
    void StepFog(CGameArea* area);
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
    bool IsRainLoopPlaying() const;
    bool IsStormLoopPlaying() const;

    // Particles (CAreaWeatherParticles.cpp): made over the view, moved each
    // update, drawn as many as the density.
    static constexpr int32_t kDrops = 750;
    static constexpr int32_t kFlakes = 250;
    static constexpr int32_t kMovedPerUpdate = 250;
    void CreateDrops(CGameArea* area);
    void CreateFlakes(CGameArea* area);
    void MoveRain(CGameArea* area);
    void MoveSnow(CGameArea* area);
    void DrawRain(CGameArea* area, CVidDisplay& display, const CRect& clip);
    void DrawSnow(CGameArea* area, CVidDisplay& display, const CRect& clip);
    std::vector<CParticle> m_drops;
    std::vector<CWeatherFlake> m_flakes;
    // The view rectangle (1/1024 pixel) the particles were last moved for.
    CRect m_dropsRect;
    CRect m_flakesRect;

    // The pending state word.
    uint32_t m_nState = 0;
    uint32_t m_nEndedAt = 0;
    int32_t m_bRunning = 0;
    int32_t m_nLastApplyFlag = -1;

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
    int32_t m_nStormProgress = 0;
    uint8_t m_bResumePending = 0;
    uint8_t m_bFogActive = 0;
    uint8_t m_bFogFadeOut = 0;
    CAreaFog m_fog;
    std::unique_ptr<CSound> m_pRainLoop;
    std::unique_ptr<CSound> m_pStormLoop;

private:
    void UpdateFalling(CGameArea* area, uint32_t now, bool rain);
    void TellView(CGameArea* area, uint16_t stage, uint16_t strength);
    void SendState() const;
    void RetimeFromStage(uint32_t now);
};
