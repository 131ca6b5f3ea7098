#include "tarvon/game/CGameOptions.h"

#include "pellix/app/EngineIdentity.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameVariables.h"

namespace {

bool IsMenuGroup(int nGroup)
{
    return nGroup >= 6 && nGroup <= 10;
}

struct DifficultyRow {
    int32_t multiplier;
    int32_t level;
    int32_t story;
    int32_t nightmare;
};

// By selection 1 to 7.
constexpr DifficultyRow kDifficulty[7] = {
    {-50, 1, 1, 0}, {-50, 1, 0, 0}, {-25, 2, 0, 0}, {0, 3, 0, 0}, {50, 4, 0, 0}, {100, 5, 0, 0}, {100, 5, 0, 1},
};

} // namespace

void CGameOptions::SetOptionValue(int nOption, int nValue, int nGroup)
{
    if (IsMenuGroup(nGroup))
        m_menuValues[{nGroup, nOption}] = nValue;
}

int CGameOptions::GetOptionValue(int nOption, int nGroup) const
{
    if (!IsMenuGroup(nGroup))
        return 0;
    const auto it = m_menuValues.find({nGroup, nOption});
    return it != m_menuValues.end() ? it->second : 0;
}

void CGameOptions::SetDifficulty(int32_t nSelection, int32_t bApplyModes)
{
    if (g_engineIdentity.engineMode != 2 && m_bNightmareMode)
        bApplyModes = 0;
    if (nSelection >= 1 && nSelection <= 7) {
        const DifficultyRow& row = kDifficulty[nSelection - 1];
        m_nDifficultyMultiplier = row.multiplier;
        m_nDifficultyLevel = row.level;
        if (bApplyModes) {
            SetStoryMode(row.story);
            SetNightmareMode(row.nightmare);
        }
    }
    // Telling the players of a hosted session about the new difficulty
    // comes with the session's text messages.
    m_nMPDifficultyMultiplier = m_nDifficultyMultiplier;
    GameSetGlobal("GameDifficulty", nSelection);
    if (m_bStoryMode)
        m_nDifficultyMultiplier = -50;
    if (m_bNightmareMode)
        m_nDifficultyMultiplier = 100;
}

int32_t CGameOptions::GetEffectiveDifficulty(int32_t bIgnoreModes) const
{
    if (!bIgnoreModes) {
        if (m_bStoryMode)
            return 1;
        if (m_bNightmareMode)
            return 5;
    }
    return m_nDifficultyLevel;
}

void CGameOptions::SetStoryMode(int32_t bOn)
{
    m_bStoryMode = bOn;
    GameSetGlobal("QV_STORY_MODE", bOn ? 1 : 0);
}

void CGameOptions::SetNightmareMode(int32_t bOn)
{
    m_bNightmareMode = bOn;
    GameSetGlobal("QV_NIGHTMARE_MODE", bOn ? 1 : 0);
}
