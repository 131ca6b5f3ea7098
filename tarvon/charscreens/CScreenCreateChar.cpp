/*
 * Handles the life of the character creation screen between the engine's calls: activation
 * refreshes the summary and pushes the opening menu, updates keep the session and pointer current,
 * and deactivation pops the main menu. The creation mode steers activation, and since OnGameInit
 * clears it, it must be set after a game starts and before the screen is activated. The lists and
 * saved statistics belong to the screen and go with it, while the creature is only looked up by
 * id.
 */
#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenCreateParty.h"
#include "tarvon/screens/CScreenMultiPlayer.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

CScreenCreateChar::CScreenCreateChar() : CTarvonEngine(kFullKeyTable)
{
    m_nOldThiefSkills[7] = 0;
}

CScreenCreateChar::~CScreenCreateChar()
{
    delete m_pImportList;
    delete m_pPortraits;
    delete m_pCustomPortraits;
    delete m_pCustomSounds;
    delete m_pLevelChanges;
    ReleaseSavedStats();
    ReleaseOldLevelStats();
    DeleteHLATable();
}

// Gives null without a game or with id -1, so callers test the result, and they look it up again
// instead of keeping the pointer.
CGameSprite* CScreenCreateChar::Character() const
{
    CVasGame* game = GameGetGame();
    return game != nullptr && m_nCharacterId != -1 ? game->ResolveCreature(m_nCharacterId) : nullptr;
}

void CScreenCreateChar::OnActivate()
{
    m_fontTolven.SetResRef("TOLVEN");
    m_fontStoneSmall.SetResRef("STONESML");
    m_fontToolTip.SetResRef("TOOLFONT");
    if (CGameSprite* sprite = Character())
        UpdateSummaryLua(sprite);
    // The pointer shape is the screens' action-bar state.
    UpdateCursorShape(0);
    // Reset ahead of the early return below, so that a change from the record screen also starts
    // without a chosen class.
    m_nChosenDualClass = 0;
    // A change from the record screen pushes its own menu.
    if (m_nCreationMode == kModeChange)
        return;
    if (g_pTarvonPellix)
        g_pTarvonPellix->CheckGUISong();
    // In this engine mode the player picks a ready-made character first, unless the creation mode
    // is kModePregenerate, which goes straight to the main menu.
    if (g_engineIdentity.engineMode == 2 && GetEngineState() != kModePregenerate)
        uiPushMenu(kSelectPregenMenu);
    else
        uiPushMenu(kMainMenu);
}

void CScreenCreateChar::OnDeactivate()
{
    uiPopMenu(kMainMenu);
    uiResetInputState();
}

// Clears the counters, limits and flow values only; the creature id, the current step and the
// lists keep what they hold.
void CScreenCreateChar::OnGameInit()
{
    m_nExtraProficiencySlots = m_nExtraAbilityPoints = m_nExtraSpells = m_nExtraSkillPoints = 0;
    for (int32_t& value : m_nSkillMinimum)
        value = 0;
    for (int i = 0; i < 6; ++i)
        m_nAbilityMinimum[i] = m_nAbilityMaximum[i] = 0;
    m_nHelpMinimum = m_nHelpMaximum = 0;
    m_nProficiencyStarLimit = 0;
    m_nCreationMode = 0;
    m_nPartySlot = 0;
    m_nFlowFlag = 0;
    for (uint8_t& value : m_nStoredAbilities)
        value = 0;
    m_nStoredExtraPoints = 0;
    m_nPortraitIndexSmall = m_nPortraitIndexLarge = 0;
    m_nCustomSoundIndex = 0;
    m_nSoundSetLetter = 0;
    m_nImportListSelection = 0;
    m_nPrerollBase = 0;
    m_bImported = 0;
    m_bFlowByte = 0;
    m_nFlowValue = 0;
    m_nImportFlags = 0;
    m_nDualClass = 0;
    // Zero wouldn't do here, because "no kit" has its own value, 0x4000.
    m_nKitBeforeDual = kNoKit;
    m_bFirstClassRestored = 0;
    m_nSchoolSpellsChosen = m_nSchoolSpellsMemorised = 0;
}

void CScreenCreateChar::OnLeftButtonDown(CPoint point)
{
    (void)point;
    if (CGameCursor* cursor = GameCursorGet())
        cursor->m_bPressed = 1;
}

void CScreenCreateChar::OnLeftButtonUp(CPoint point)
{
    (void)point;
    if (CGameCursor* cursor = GameCursorGet())
        cursor->m_bPressed = 0;
}

void CScreenCreateChar::OnKeyDown(int32_t count)
{
    const uint32_t* keys = GetKeyBuffer();
    // The index is held below both the reported count and the key repeat count, and a null buffer
    // ends the loop at once.
    for (int32_t i = 0; keys && i < count && i < GetKeyRepeatCount(); ++i)
        if (keys[i] == kPrintScreenKey)
            ScreensRequestScreenshot();
}

void CScreenCreateChar::OnUpdate()
{
    CNetwork* network = GameGetNetwork();
    if (network != nullptr && network->IsMultiplayer()) {
        // The order matters: pending players are activated on every machine in the session, and
        // only a host that activated some sends the settings out.
        if (network->ActivatePendingPlayers() && network->IsHosting())
            if (CGameMessenger* messenger = GameGetMessenger())
                messenger->SendSessionSettings(CString());
        // The slots are republished at each update of a multiplayer session, whether or not a
        // player was activated.
        if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenMultiPlayer)
            g_pTarvonPellix->m_pScreenMultiPlayer->UpdateSlotsLua();
    }
    UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
}

