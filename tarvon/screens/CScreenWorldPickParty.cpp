// Party reform: when more characters walk with the party than it may hold,
// the game stands and the picker lists everyone but the leader, the pool's
// waiting characters last, until enough have been sent away. Also the
// party's export as character files and the portrait order.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/screens/CScreenStart.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kPickPartyMenu = "WORLD_PICKPARTY";
constexpr const char* kActionBarMenu = "WORLD_ACTIONBAR";
constexpr int32_t kInputPickParty = 0x802;
constexpr int32_t kPickPointer = 4;
constexpr int16_t kActionLeaveParty = 21;
// Members whose creature carries this flag go out as character files.
constexpr uint32_t kFlagExported = 0x800;
// The signal every player sends before an exported game ends.
constexpr uint8_t kSignalLeaveGame = '6';

bool DecidesHere()
{
    return !GameInSession() || GameIsHost();
}

} // namespace

void CScreenWorld::StartPickParty()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    game->m_nDefaultPointer = kPickPointer;
    if (CGameCursor* cursor = GameCursorGet())
        cursor->SetCursor(0, true, -1);
    if (m_bPaused) {
        // A hidden interface shows for the picker and hides again after.
        if (uiIsGuiHidden()) {
            ++m_nInterfaceHideCount;
            ShowInterface();
        }
    } else {
        game->m_worldTime.StopTime();
        m_bPaused = 1;
    }
    game->SetGameInputState(kInputPickParty);
    BuildPickPartyList();
    m_bPickParty = 1;
    uiPopMenu(kActionBarMenu);
    if (!uiIsMenuOnStack(kPickPartyMenu))
        uiPushMenu(kPickPartyMenu);
}

// The host ended the party pick: this machine's picker closes the same way,
// and the game goes on unless it stood before the pick. The clock follows
// the host even when another screen is in front of the world here; a
// machine that never opened the picker keeps its own pause.
void CScreenWorld::OnPickPartyEnd(uint8_t pausedBeforePick)
{
    CVasGame* game = GameGetGame();
    if (!game || !m_bPickParty)
        return;
    m_bPausedBeforePick = pausedBeforePick;
    m_nPickPartyPlayer = -1;
    if (IsActive()) {
        m_nPickChosen = -1;
        // A hidden interface shown for the picker hides again.
        if (pausedBeforePick && m_nInterfaceHideCount > 0) {
            --m_nInterfaceHideCount;
            HideInterface();
        }
        EndPickParty();
    }
    if (!pausedBeforePick) {
        game->m_worldTime.StartTime();
        m_bPaused = 0;
    }
}

void CScreenWorld::BeginPickParty()
{
    if (GameInSession() && GameIsHost())
        if (CGameMessenger* messenger = GameGetMessenger())
            messenger->SendPickPartyStart(1);
    m_bPausedBeforePick = m_bPaused;
    if (g_pPellix && g_pPellix->GetActiveEngine() != this)
        MakeActive();
    StartPickParty();
}

void CScreenWorld::BuildPickPartyList()
{
    CVasGame* game = GameGetGame();
    if (m_nPickCount < 0 && game) {
        m_nPickCount = 0;
        const int32_t leader = game->GetPartyLeaderId();
        for (int slot = 0; slot < game->m_nCharacters && slot < CVasGame::kPartySlots; ++slot) {
            const int32_t id = game->m_characterPortraits[slot];
            if (id != -1 && id != leader && m_nPickCount < kPickListSize)
                m_pickList[m_nPickCount++] = id;
        }
        for (int index = 0; index < game->m_characterOverflow.GetSize() && m_nPickCount < kPickListSize; ++index)
            m_pickList[m_nPickCount++] =
                int32_t(uint32_t(reinterpret_cast<uintptr_t>(game->m_characterOverflow.GetAt(index))));
    }
    m_nPickChosen = -1;
    OnGroundItemsUpdate();
}

int32_t CScreenWorld::GetPickPartyCharacterId(int32_t index) const
{
    return index >= 0 && index < m_nPickCount ? m_pickList[index] : -1;
}

CString CScreenWorld::GetPickPartyPortrait(int32_t index) const
{
    CVasGame* game = GameGetGame();
    const int32_t id = GetPickPartyCharacterId(index);
    CGameSprite* creature = game && id != -1 ? game->ResolveCreature(id) : nullptr;
    if (!creature)
        return CString();
    char name[9] = {};
    std::copy_n(creature->m_baseStats.m_portraitSmall, 8, name);
    return CString(name);
}

void CScreenWorld::OnPickPartyPortraitButtonClick(int32_t index)
{
    const int32_t id = GetPickPartyCharacterId(index);
    if (id == -1 || !DecidesHere())
        return;
    m_nPickChosen = m_nPickChosen == id ? -1 : id;
    OnGroundItemsUpdate();
}

bool CScreenWorld::IsPickPartyRemoveButtonClickable() const
{
    return m_nPickChosen != -1 && DecidesHere();
}

void CScreenWorld::RemoveCharacterFromParty()
{
    CVasGame* game = GameGetGame();
    if (m_nPickChosen == -1 || !game)
        return;
    const int32_t id = m_nPickChosen;
    GamePostMessage(new CMessageAddAction(CAIAction(kActionLeaveParty, CPoint(-1, -1), 0, -1), id, id));
    game->m_nCharacterOverflowCount = int16_t(std::max(0, game->m_nCharacterOverflowCount - 1));
    RemoveFromPickPartyList(id);
    m_nPickChosen = -1;
}

bool CScreenWorld::IsPickPartyDoneButtonClickable() const
{
    CVasGame* game = GameGetGame();
    return game && game->m_nCharacterOverflowCount <= 0 && DecidesHere();
}

void CScreenWorld::OnPickPartyDoneButtonClick()
{
    EndPickParty();
}

void CScreenWorld::RemoveFromPickPartyList(int32_t id)
{
    for (int32_t i = 0; i < m_nPickCount; ++i) {
        if (m_pickList[i] != id)
            continue;
        std::copy(m_pickList + i + 1, m_pickList + m_nPickCount, m_pickList + i);
        m_pickList[--m_nPickCount] = -1;
        return;
    }
}

int32_t CScreenWorld::ExportParty()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return 0;
    CGameMessenger* messenger = GameGetMessenger();
    if (GameInSession() && !GameIsHost()) {
        if (messenger)
            messenger->RequestExport();
        return 0;
    }
    int32_t number = 1;
    for (int slot = 0; slot < game->m_nCharacters && slot < CVasGame::kPartySlots; ++slot) {
        CGameSprite* member = game->ResolveCreature(game->m_characterPortraits[slot]);
        if (!member || !(member->m_creatureFlags & kFlagExported))
            continue;
        char name[16];
        std::snprintf(name, sizeof name, "CHAR%d", int(number++));
        game->ExportCharacter(uint32_t(member->m_id), CString(name), 0);
    }
    if (messenger)
        messenger->SendSignalRequest(kSignalLeaveGame);
    m_bLeaveGameRequest = 1;
    return 1;
}

// After an export every player ends the game together: the host closes
// the session with every client, then waits for the signals; a zero keeps
// the close pending, and the next update runs the whole close again.
void CScreenWorld::CarryOutSessionClose()
{
    CGameMessenger* messenger = GameGetMessenger();
    if (messenger && messenger->IsSessionCloseReceived()) {
        messenger->CarryOutReceivedSessionClose();
        return;
    }
    if (!m_bLeaveGameRequest)
        return;
    if (GameInSession()) {
        if (!GameIsHost() || !messenger)
            return;
        messenger->RunSessionClose();
    }
    if (messenger && !messenger->CheckLeaveSignals(kSignalLeaveGame))
        return;
    // The game ended after the export: the start screen shows the end
    // credits next.
    CTarvonPellix* app = g_pTarvonPellix;
    if (app && app->m_pScreenStart) {
        app->m_pScreenStart->RequestEndCredits();
        if (IsActive())
            SelectEngine(app->m_pScreenStart);
    }
    if (GameInSession() && messenger)
        messenger->LeaveEndedSession();
    if (CVasGame* game = GameGetGame())
        game->DestroyGame(1, 0);
    m_bLeaveGameRequest = 0;
}

void CScreenWorld::SwapPortraits(int32_t first, int32_t second)
{
    CVasGame* game = GameGetGame();
    if (!game || first == second || !CanEscapeAct() || !g_pPellix || g_pPellix->GetActiveEngine() != this)
        return;
    if (game->SwapPortraitSlots(first, second))
        game->m_group.Sort();
}

void CScreenWorld::OnPortraitSelect(int32_t index)
{
    if (CVasGame* game = GameGetGame())
        game->SelectPortrait(index);
}

// Party reform starts from the upkeep once the pool holds characters while
// the clock runs and no dialog, cut-scene or other state holds the input (a
// picker opened under a dialog would take its input state; a dialog that
// made someone join leaves a short delay first): alone at once, on the host
// by a request that the shared events carry out.
void CScreenWorld::UpdatePartyReform()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    if (game->m_worldTime.m_active && !m_bPickParty && m_nPickPartyDelay < 1 &&
        game->m_characterOverflow.GetSize() != 0 && game->m_nGameInputState == CVasGame::kInputNormal) {
        if (!GameInSession()) {
            m_nPickCount = -1;
            m_bPausedBeforePick = m_bPaused;
            StartPickParty();
        } else if (GameIsHost()) {
            m_nPickCount = -1;
            RequestPickParty();
        }
    }
    if (m_nPickPartyDelay > 0)
        --m_nPickPartyDelay;
}

// The host's request to reform the party, begun for every player once no
// picker is up and the game is free again.
void CScreenWorld::CarryOutPickPartyRequest()
{
    if (!GameGetGame() || m_bPickParty || !m_bPickPartyRequest || (GameInSession() && !GameIsHost()))
        return;
    // A stored reform waits until the game is free again and no hard pause
    // holds the upkeep's shared events.
    if (!IsFreeForSharedEvent() || m_bHardPaused)
        return;
    m_bPickPartyRequest = 0;
    m_nPickCount = -1;
    BeginPickParty();
}
