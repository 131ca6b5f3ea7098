/*
 * Applies a difficulty choice and the story and nightmare modes to the option fields, mirrors them
 * into the game's global variables and lets a session's host pass them on. SetDifficulty takes its
 * values from a table, calls the two mode setters when modes apply, and forces the mode's
 * multiplier only at the end. The mode setters alone change neither the multiplier nor the level.
 */
#include "tarvon/game/CGameOptions.h"

#include "pellix/app/EngineIdentity.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/game/GameVariables.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTextDisplay.h"

namespace {

struct DifficultyRow {
    int32_t multiplier;
    int32_t level;
    int32_t story;
    int32_t nightmare;
    const char* label;
};

// By selection 1 to 7.
constexpr DifficultyRow kDifficulty[7] = {
    {-50, 1, 1, 0, "DIFFICULTY_LABEL_STORYMODE_MIXED"},
    {-50, 1, 0, 0, "DIFFICULTY_LABEL_EASY_MIXED"},
    {-25, 2, 0, 0, "DIFFICULTY_LABEL_NORMAL_MIXED"},
    {0, 3, 0, 0, "DIFFICULTY_LABEL_STANDARD_MIXED"},
    {50, 4, 0, 0, "DIFFICULTY_LABEL_HARD_MIXED"},
    {100, 5, 0, 0, "DIFFICULTY_LABEL_INSANE_MIXED"},
    {100, 5, 0, 1, "DIFFICULTY_LABEL_LEGACYOFMORVEK_MIXED"},
};

// The name the difficulty notice is shown under, and its colour.
constexpr uint32_t kDifficultyNoticeName = 0xF003B5;
constexpr int32_t kDifficultyNoticeColor = 0xBED7D7;

bool IsSessionHost()
{
    return GameInSession() && GameIsHost();
}

// Every player of the session reads the difficulty now in force.
void PostDifficultyNotice(const CString& label)
{
    CMessageRouter* router = GameGetRouter();
    if (!router)
        return;
    router->PostMessage(new CMessageDisplayText(GameFetchText(kDifficultyNoticeName), label, kDifficultyNoticeColor,
                                                kDifficultyNoticeColor, -1, -1, -1),
                        0);
}

} // namespace

void CGameOptions::SetDifficulty(int32_t nSelection, int32_t bApplyModes)
{
    // Here a new selection may not switch nightmare mode off. Selection 3 then stores level 2, but
    // the multiplier still ends at 100.
    if (g_engineIdentity.engineMode != 2 && m_bNightmareMode)
        bApplyModes = 0;
    CString label;
    // Any other selection leaves the multiplier, level and label as they are, and the steps below
    // still run.
    if (nSelection >= 1 && nSelection <= 7) {
        const DifficultyRow& row = kDifficulty[nSelection - 1];
        m_nDifficultyMultiplier = row.multiplier;
        m_nDifficultyLevel = row.level;
        label = GameLuaTranslate(row.label);
        if (bApplyModes) {
            SetStoryMode(row.story);
            SetNightmareMode(row.nightmare);
        }
    }
    // Compared before a mode forces its multiplier, so the session copy takes the table's value.
    // The notice depends on the multiplier and not on the selection: going from 6 to 7 keeps 100
    // and shows none.
    if (m_nMPDifficultyMultiplier != m_nDifficultyMultiplier) {
        if (IsSessionHost())
            PostDifficultyNotice(label);
        m_nMPDifficultyMultiplier = m_nDifficultyMultiplier;
    }
    GameSetGlobal("GameDifficulty", nSelection);
    if (IsSessionHost())
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendSessionSettings(CString());
    // Forced last, because the table row has just overwritten the multiplier. With both modes on,
    // nightmare's 100 stands.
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
    // Set before the flags are sent, so the sending finds the new state.
    m_bStoryMode = bOn;
    SendModesToPlayers();
    GameSetGlobal("QV_STORY_MODE", bOn ? 1 : 0);
    if (bOn && IsSessionHost())
        PostDifficultyNotice(GameLuaTranslate(kDifficulty[0].label));
}

void CGameOptions::SetNightmareMode(int32_t bOn)
{
    m_bNightmareMode = bOn;
    SendModesToPlayers();
    GameSetGlobal("QV_NIGHTMARE_MODE", bOn ? 1 : 0);
}

void CGameOptions::SendModesToPlayers()
{
    if (IsSessionHost())
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendDifficultyFlags(CString());
}
