// The weather's stages, rolls, re-timing and loop volumes.
#include "tarvon/area/CAreaWeather.h"

#include "pellix/app/CTarvonPellix.h"

#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSound.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"

namespace {

// One weather at a time runs as a state machine driven by AIUpdate: with nothing running it rolls,
// otherwise it advances the stages first and then moves the particles or the fog. Rain and snow
// pass through stages 0, 4, 8, 12, 8, 4, 0, with m_bRising telling the two halves apart, while fog
// stays in one stage until its end time nears. Weather starts through SetWeather or from a state
// word through Apply, and EndWeather tears it down. SendState and TellView pass on the fields as
// they stand, so the fields must be set before either is called.
constexpr int32_t kStage = int32_t(CAreaWeather::kStageLength);

CGameOptions* Options()
{
    CVasGame* game = GameGetGame();
    return game ? &game->m_options : nullptr;
}

bool WeatherOn()
{
    const CGameOptions* options = Options();
    return options != nullptr && options->m_bWeatherEnabled != 0;
}

bool IsWeatherArea(const CGameArea* area)
{
    return area != nullptr && (area->GetAreaTypeFlags() & 0x4) != 0;
}

// The peak's length: a random part outside sessions.
uint32_t PeakDuration()
{
    // Gives 5400 to 6299 outside sessions. The state word carries no length, so in a session the
    // fixed peak lets host and clients count with the same one.
    return GameInSession() ? CAreaWeather::kPeak : CAreaWeather::kPeak + uint32_t(PellixRand() % 900);
}

uint32_t Grey(int32_t level)
{
    // Level 255 gives kWhite and 180 gives kGrey, the two ends of the fade in stage 0.
    const uint32_t c = uint32_t(level) & 0xFF;
    return c | c << 8 | c << 16;
}

} // namespace

// These are defined here, where CSound is a complete type; the header only declares it, and
// destroying the unique_ptr members needs the full definition.
CAreaWeather::CAreaWeather() = default;
CAreaWeather::~CAreaWeather() = default;
CAreaWeather::CAreaWeather(CAreaWeather&&) noexcept = default;
CAreaWeather& CAreaWeather::operator=(CAreaWeather&&) noexcept = default;

uint16_t CAreaWeather::GetLiveState() const
{
    // Rain (1) in rising stage 8 (0x100 and 8) with strength 64 (0x40) gives 0x149.
    return EncodeState(m_nKind, m_nStage, m_nStrength, m_bRising != 0);
}

// The host tells the other players each change of its weather.
void CAreaWeather::SendState() const
{
    if (GameIsHost())
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendWeather(GetLiveState());
}

void CAreaWeather::TellView(CGameArea* area, uint16_t stage, uint16_t strength)
{
    if (IsWeatherArea(area))
        area->m_view.SetWeatherState(m_nColour, m_nKind, stage, strength);
}

void CAreaWeather::AIUpdate(CGameArea* area, uint32_t now)
{
    if (!WeatherOn()) {
        if (m_nKind != kNone)
            EndWeather(area, now);
        return;
    }
    CVasGame* game = GameGetGame();
    if (game && game->m_bTimeStop)
        return;
    switch (m_nKind) {
    case kFog:
        UpdateFog(area, now);
        // UpdateFog may just have ended the weather, so the kind is tested again before stepping.
        if (m_nKind == kFog && m_nStage != 0 && m_fog.m_bActive)
            StepFog(area);
        break;
    case kSnow:
        UpdateSnow(area, now);
        // EndWeather zeroes the stage and empties the vector, so this also skips the move when the
        // weather has just ended.
        if (m_nStage != 0 && !m_flakes.empty())
            MoveSnow(area);
        break;
    case kRain:
        UpdateRain(area, now);
        if (m_nStage != 0 && !m_drops.empty())
            MoveRain(area);
        break;
    default: RollWeather(area, now); break;
    }
}

void CAreaWeather::RollWeather(CGameArea* area, uint32_t now)
{
    if (!WeatherOn() || now <= m_nLastTime || now < m_nEarliestRoll || !IsWeatherArea(area))
        return;
    // Each game time is let through once, so a clock that stands on a full hour cannot roll again.
    m_nLastTime = now;
    if (now % kHour != 0)
        return;
    const uint16_t chances[3] = {area->GetRainProbability(), area->GetSnowProbability(), area->GetFogProbability()};
    const uint16_t kinds[3] = {kRain, kSnow, kFog};
    // The first hit wins, so the order counts: with chances 30, 50 and 0, rain comes in 30 of 100
    // cases, snow in half of the other 70, and nothing in the remaining 35.
    for (int i = 0; i < 3; ++i)
        if (chances[i] != 0 && uint32_t(PellixRand()) % 100 < chances[i]) {
            SetWeather(area, now, kinds[i]);
            return;
        }
}

void CAreaWeather::SetWeather(CGameArea* area, uint32_t now, uint16_t kind)
{
    // A session client follows the host's word instead.
    if (GameInSession() && !GameIsHost())
        return;
    // EndWeather picks its cleanup from m_nKind, so it must run before the new kind is stored.
    if (kind == kNone || m_nKind != kNone)
        EndWeather(area, now);
    if (!WeatherOn() || kind == kNone || kind > kFog)
        return;
    if (kind == kFog) {
        const CGameOptions* options = Options();
        if (options == nullptr || options->m_bEnableFog == 0)
            return;
        StartFog(area, 0);
        m_nKind = kFog;
        m_nColour = kWhite;
        // Fog keeps this stage for its whole run. It must not be 0, because AIUpdate steps the fog
        // only in a non-zero stage.
        m_nStage = 4;
        m_bRising = 0;
        m_nDuration = PeakDuration();
        m_nEndTime = now + m_nDuration + 6 * kStageLength;
        m_nLastTime = now;
        SendState();
        TellView(area, 4, 0);
        return;
    }
    m_nStrength = kind == kRain && area ? StrengthFor(area->GetLightningProbability()) : 0;
    if (kind == kRain)
        CreateDrops(area);
    else
        CreateFlakes(area);
    m_nKind = kind;
    m_nStage = 0;
    m_bRising = 1;
    m_nNextStageTime = now + kStageLength;
    m_nDuration = PeakDuration();
    // Six stages surround the peak: begun at 9000 with a peak of 5400, the weather ends at 9000 +
    // 5400 + 900 = 15300.
    m_nEndTime = now + m_nDuration + 6 * kStageLength;
    m_nColour = kWhite;
    m_nProgress = 0;
    m_nDensity = 0;
    SendState();
    TellView(area, 0, 0);
    m_nLastTime = now;
}

void CAreaWeather::EndWeather(CGameArea* area, uint32_t now)
{
    if (m_nKind == kFog) {
        m_fog.Release();
        m_bFogActive = 0;
        m_bFogFadeOut = 0;
    } else if (m_nKind == kSnow || m_nKind == kRain) {
        m_nColour = kWhite;
        m_nDensity = 0;
        m_drops.clear();
        m_drops.shrink_to_fit();
        m_flakes.clear();
        m_flakes.shrink_to_fit();
        // The final 1 has the area's ambient volume put back to 100.
        SetRainSound(area, 0, 0, 1);
        if (m_nKind == kRain) {
            m_nStrength = 0;
            SetWindSound(area, 0, 0);
        }
    }
    m_nKind = kNone;
    m_nStage = 0;
    m_bRising = 0;
    m_nProgress = 0;
    // Without an area the weather is still torn down, but neither the view nor the other players
    // are told.
    if (area != nullptr) {
        m_nEarliestRoll = kHour + uint32_t(PellixRand()) % 108000;
        TellView(area, 0, 0);
        m_nLastTime = now;
        SendState();
    }
}

void CAreaWeather::UpdateFalling(CGameArea* area, uint32_t now, bool rain)
{
    const int32_t d = int32_t(now - m_nLastTime);
    if (d <= 0)
        return;
    if (now > m_nEndTime + 1) {
        EndWeather(area, now);
        return;
    }
    const bool due = now >= m_nNextStageTime;
    const uint16_t before = m_nStage;
    const bool wasRising = m_bRising != 0;
    // The levels below use the progress from before this update's ticks, so a stage begins at
    // exactly 0.
    const int32_t p = m_nProgress;
    switch (m_nStage) {
    case 0:
        if (m_bRising) {
            if (due) {
                m_nStage = 4;
                m_nNextStageTime = now + kStageLength;
                m_nColour = kGrey;
                m_nProgress = 0;
            } else {
                // Fades from 255 to 180: at progress 60 the level is 255 - 30 = 225.
                m_nColour = Grey(255 - p * 75 / kStage);
                if (rain)
                    SetRainSound(area, 0, 0, 0);
                m_nProgress += d;
            }
        } else if (due) {
            EndWeather(area, now);
            return;
        } else {
            m_nColour = Grey(180 + p * 75 / kStage);
            if (rain)
                SetRainSound(area, 0, 0, 0);
            m_nProgress += d;
        }
        break;
    case 4:
        if (due) {
            if (m_bRising) {
                m_nStage = 8;
            } else {
                m_nStage = 0;
                if (rain)
                    SetWindSound(area, 0, 0);
            }
            m_nNextStageTime = now + kStageLength;
            m_nProgress = 0;
        } else {
            m_nProgress += d;
            // Mirrored on the way down, so the same volume formulas fade the loops out: progress
            // 100 counts as 50.
            const int32_t q = m_bRising ? p : kStage - p;
            if (rain) {
                SetRainSound(area, 32, q, 0);
                SetWindSound(area, 8, q);
            }
            // Runs between 0 and 50; at progress 75 it is 25 in either direction.
            m_nDensity = m_bRising ? p * 50 / kStage : 50 - p * 50 / kStage;
        }
        break;
    case 8:
        if (due) {
            if (m_bRising) {
                m_nStage = 12;
                m_nDensity = 250;
                // The peak lasts m_nDuration instead of one stage length, and m_bRising stays set
                // until it ends.
                m_nNextStageTime = now + m_nDuration;
            } else {
                m_nStage = 4;
                m_nDensity = 50;
                m_nNextStageTime = now + kStageLength;
            }
            m_nProgress = 0;
        } else {
            m_nProgress += d;
            const int32_t q = m_bRising ? p : kStage - p;
            if (rain) {
                SetRainSound(area, 48, q, 0);
                SetWindSound(area, 12, q);
            }
            m_nDensity = m_bRising ? 50 + p * 100 / kStage : 150 - p * 100 / kStage;
        }
        break;
    default:
        if (!due) {
            // Once a game hour the peak may be prolonged.
            if (now % kHour == 0 && !GameInSession() && area) {
                const uint16_t chance = rain ? area->GetRainProbability() : area->GetSnowProbability();
                if (chance != 0 && uint32_t(PellixRand()) % 100 < chance) {
                    m_nDuration = PeakDuration();
                    m_nNextStageTime = now + m_nDuration;
                    // Three falling stages follow the peak. The end time has to move along, or the
                    // check at the top would cut the longer peak short.
                    m_nEndTime = now + m_nDuration + 3 * kStageLength;
                }
            }
        } else {
            m_nStage = 8;
            m_bRising = 0;
            m_nDensity = 150;
            m_nNextStageTime = now + kStageLength;
            m_nProgress = 0;
        }
        break;
    }
    // Only a change of stage or direction is passed on, not each update's progress. The view gets
    // no lightning strength in stage 0.
    if (m_nStage != before || (m_bRising != 0) != wasRising) {
        SendState();
        TellView(area, m_nStage, m_nStage != 0 ? m_nStrength : 0);
    }
    m_nLastTime = now;
}

void CAreaWeather::UpdateFog(CGameArea* area, uint32_t now)
{
    if (now > m_nEndTime + 1) {
        EndWeather(area, now);
        return;
    }
    // Once now is past the end, the unsigned difference wraps to a huge number, so the second test
    // is needed to keep the fade on.
    if (m_nEndTime - now <= 499 || now > m_nEndTime) {
        m_bFogFadeOut = 1;
        m_fog.m_bFadeOut = 1;
    }
}

void CAreaWeather::StartFog(CGameArea* area, int32_t preRun)
{
    m_fog.Release();
    m_fog.m_nSteps = 0;
    m_fog.m_bFadeOut = 0;
    m_bFogFadeOut = 0;
    m_bFogActive = 0;
    // On failure m_bFogActive stays 0 and no tables are read.
    if (!m_fog.Allocate())
        return;
    m_fog.Clear();
    m_fog.m_bActive = 1;
    m_bFogActive = 1;
    m_fog.ReadTables(area);
    // Thirty steps stand for one pre-run second, so 10 seconds run steps 0 to 299 before this
    // returns.
    if (preRun)
        for (uint32_t k = 0; k < uint32_t(30 * m_fog.m_nPreRunSeconds); ++k)
            m_fog.Step(k, area);
}

void CAreaWeather::StepFog(CGameArea* area)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr || !game->m_worldTime.m_active || game->m_bTimeStop)
        return;
    m_fog.Step(g_pTarvonPellix ? uint32_t(g_pTarvonPellix->m_nUpdateCount) : m_fog.m_nSteps * 5, area);
}

bool CAreaWeather::UpdateStage(uint32_t now)
{
    const uint32_t d = m_nDuration;
    // Time since the weather began. With d 5400, an end of 15300 and now 9200 it is 200, which
    // lies between 150 and 300 and gives rising stage 4. This holds only if d is the length
    // m_nEndTime was made with; a now before the start wraps to a huge value and yields false.
    const uint32_t e = now + d + 6 * kStageLength - m_nEndTime;
    struct Step {
        uint32_t below;
        uint16_t stage;
        bool rising;
    } const steps[] = {
        {kStageLength, 0, true},         {2 * kStageLength, 4, true},     {3 * kStageLength, 8, true},
        {3 * kStageLength + d, 12, false}, {d + 4 * kStageLength, 8, false}, {d + 5 * kStageLength, 4, false},
        {d + 6 * kStageLength, 0, false},
    };
    for (const Step& step : steps)
        if (e < step.below) {
            m_nStage = step.stage;
            m_bRising = step.rising ? 1 : 0;
            return true;
        }
    return false;
}

void CAreaWeather::RetimeFromStage(uint32_t now)
{
    const uint32_t d = m_nDuration;
    // The stage starts afresh, since a state word holds no progress. The end time then covers this
    // stage and those after it: rising 4 leaves five stages and the peak, falling 4 leaves two, or
    // 300 ticks.
    m_nNextStageTime = now + kStageLength;
    m_nProgress = 0;
    m_nColour = kGrey;
    switch (m_nStage) {
    case 0:
        if (m_bRising) {
            m_nEndTime = now + d + 6 * kStageLength;
            m_nColour = kWhite;
            m_nDensity = 0;
        } else {
            m_nEndTime = now + kStageLength;
        }
        break;
    case 4:
        m_nEndTime = m_bRising ? now + d + 5 * kStageLength : now + 2 * kStageLength;
        m_nDensity = m_bRising ? 0 : 50;
        break;
    case 8:
        m_nEndTime = m_bRising ? now + d + 4 * kStageLength : now + 3 * kStageLength;
        m_nDensity = m_bRising ? 50 : 150;
        break;
    default:
        m_nNextStageTime = now + d;
        m_nEndTime = now + d + 3 * kStageLength;
        m_nDensity = 250;
        break;
    }
}

void CAreaWeather::Resume(CGameArea* area, uint32_t now)
{
    if (m_nKind != kRain && m_nKind != kSnow)
        return;
    // This has to come before UpdateStage, which computes the elapsed time from m_nDuration.
    if (GameInSession())
        m_nDuration = kPeak;
    if (!UpdateStage(now)) {
        EndWeather(area, now);
        return;
    }
    RetimeFromStage(now);
    m_nLastTime = now;
    TellView(area, m_nStage, 0);
}

void CAreaWeather::Apply(CGameArea* area, int32_t preRun)
{
    m_bRunning = 1;
    m_nLastApplyFlag = preRun;
    if (!m_bResumePending)
        return;
    // The word is used once; from here on GetState reports the live weather.
    m_bResumePending = 0;
    const uint32_t now = GameGetGame() ? GameGetGame()->GetWorldTimer()->GetCurrentTime() : 0;
    const uint16_t word = uint16_t(m_nState);
    m_nKind = word & 3;
    m_nStage = word & 0xC;
    m_nStrength = word & 0xC0;
    m_bRising = (word & 0x100) ? 1 : 0;
    if (m_nKind == kNone)
        return;
    // The fields are already loaded, so EndWeather cleans up for the kind in the word.
    if (!IsWeatherArea(area)) {
        EndWeather(area, now);
        return;
    }
    m_nDuration = PeakDuration();
    if (m_nKind == kFog) {
        // Fog that is already active goes on instead of being built anew.
        if (!m_fog.m_bActive)
            StartFog(area, preRun);
        m_nEndTime = now + m_nDuration + 6 * kStageLength;
    } else {
        RetimeFromStage(now);
        if (m_nKind == kRain && m_drops.empty())
            CreateDrops(area);
        if (m_nKind == kSnow && m_flakes.empty())
            CreateFlakes(area);
        // UpdateFalling sets no volumes during the peak, so the loops are started here, at 100.
        if (m_nKind == kRain && m_nStage == 12) {
            SetRainSound(area, 48, kStage, 0);
            SetWindSound(area, 12, kStage);
        }
    }
    m_nLastTime = now;
    TellView(area, m_nStage, 0);
}

void CAreaWeather::ApplyHostState(CGameArea* area, uint16_t word)
{
    // A repeated word must not reach Apply, which would start the stage's clock again.
    if (word == GetLiveState())
        return;
    if ((word & 3) == kNone) {
        EndWeather(area, GameGetGame() ? GameGetGame()->GetWorldTimer()->GetCurrentTime() : 0);
        return;
    }
    m_nState = word;
    m_bResumePending = 1;
    Apply(area, 0);
    m_nStrength = word & 0xC0;
    // Apply gave the view a strength of 0, so it is told again with the host's value.
    TellView(area, m_nStage, m_nStrength);
}

namespace {

// The weather's loops play on the unpositioned ambient channel.
constexpr int kLoopChannel = 1;

void StopLoop(std::unique_ptr<CSound>& loop)
{
    if (!loop)
        return;
    loop->Stop();
    // With the name cleared, the next PlayLoop sets channel, area and looping again.
    loop->SetResRef(CResRef());
}

void PlayLoop(std::unique_ptr<CSound>& loop, const char* name, CGameArea* area, int32_t volume)
{
    if (!loop)
        loop = std::make_unique<CSound>();
    // Setup happens only when the name differs, so repeated calls just adjust the volume of a loop
    // that plays on.
    if (loop->GetResRef() != CResRef(name)) {
        loop->SetResRef(CResRef(name));
        loop->SetChannel(kLoopChannel, area);
        loop->SetLooping(1);
    }
    loop->SetVolume(volume);
    // A loop is not started at volume 0, but one that already plays is not stopped by it.
    if (volume > 0 && !loop->IsSoundPlaying(0))
        loop->Play(0);
}

bool Playing(const std::unique_ptr<CSound>& loop)
{
    return loop && loop->IsSoundPlaying(0);
}

} // namespace

bool CAreaWeather::IsRainLoopPlaying() const
{
    return Playing(m_pRainLoop);
}

bool CAreaWeather::IsStormLoopPlaying() const
{
    return Playing(m_pStormLoop);
}

void CAreaWeather::SetRainSound(CGameArea* area, int32_t stage, int32_t progress, int32_t notify)
{
    if (stage == 0) {
        StopLoop(m_pRainLoop);
        m_bRainLoopOn = 0;
        m_nRainVolume = 0;
        m_nRainSoundStage = 0;
        if (notify && area)
            area->SetAmbientVolume(100);
        return;
    }
    if (!IsWeatherArea(area))
        return;
    m_bRainLoopOn = 1;
    if (stage == 48) {
        // Progress 75 gives 50 here and 25 in the next case.
        m_nRainVolume = progress * 100 / kStage;
    } else if (stage == 32) {
        m_nRainVolume = progress * 50 / kStage;
    } else if (progress > 30) {
        m_nRainVolume = (progress - 30) * 20 / 120;
    } else {
        // The area's own ambient sounds fade while the rain begins.
        m_nRainVolume = 0;
        area->SetAmbientVolume(100 - progress * 500 / kStage);
    }
    m_nRainSoundStage = stage;
    // Stage 0 leaves this value alone, so UpdateRainSound can bring the loop back after a stop.
    m_nRainProgress = progress;
    PlayLoop(m_pRainLoop, "Amb_E02b", area, m_nRainVolume);
}

void CAreaWeather::SetWindSound(CGameArea* area, int32_t stage, int32_t progress)
{
    if (stage == 0) {
        StopLoop(m_pStormLoop);
        m_bStormLoopOn = 0;
        m_nStormVolume = 0;
        m_nStormStage = 0;
        return;
    }
    if (!IsWeatherArea(area))
        return;
    m_bStormLoopOn = 1;
    m_nStormStage = stage;
    m_nStormProgress = progress;
    // At progress 75 the three cases give 50, 25 and 10.
    m_nStormVolume = stage == 12 ? progress * 100 / kStage : stage == 8 ? progress * 50 / kStage : progress * 20 / kStage;
    PlayLoop(m_pStormLoop, "Amb_E11", area, m_nStormVolume);
}

void CAreaWeather::UpdateRainSound(CGameArea* area, int32_t stop)
{
    if (m_nKind != kRain)
        return;
    if (stop || !IsWeatherArea(area)) {
        SetRainSound(area, 0, 0, 0);
        SetWindSound(area, 0, 0);
        return;
    }
    // The loops come back where they were, with their kept progress.
    if (m_nStage != 0 && !IsStormLoopPlaying())
        SetWindSound(area, m_nStage, m_nStormProgress);
    // Weather stage 4 uses sound stage 32; stages 8 and 12 share 48.
    if (m_nStage != 0 && !IsRainLoopPlaying())
        SetRainSound(area, m_nStage == 4 ? 32 : 48, m_nRainProgress, 0);
}

int32_t CAreaWeather::GetWeatherVolume() const
{
    if (!m_bRainLoopOn)
        return 100;
    if (m_nRainSoundStage != 16)
        return 0;
    // Repeats the ambient fade in SetRainSound, so the two formulas must change together: 50 at
    // progress 15, 0 from 30 on.
    return m_nRainProgress <= 30 ? 100 - m_nRainProgress * 500 / kStage : 0;
}
