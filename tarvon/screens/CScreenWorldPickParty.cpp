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

// After an export every player ends the game together, once each has
// answered the host's signal request.
void CScreenWorld::CarryOutLeaveGameRequest()
{
    if (!m_bLeaveGameRequest)
        return;
    if (GameInSession()) {
        CGameMessenger* messenger = GameGetMessenger();
        if (!GameIsHost() || !messenger)
            return;
        if (messenger->WaitForSignal('S', kSignalLeaveGame) == 0)
            return;
    }
    m_bLeaveGameRequest = 0;
    m_bRestartRequested = 1;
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

// Party reform starts from the upkeep once the pool holds characters and
// no dialog or other state holds the input (a dialog that made someone
// join leaves a short delay first): alone at once, in a session on the
// host at the next update, which tells the clients.
void CScreenWorld::CarryOutPickPartyRequest()
{
    CVasGame* game = GameGetGame();
    if (!game || m_bPickParty)
        return;
    if (m_nPickPartyDelay > 0) {
        --m_nPickPartyDelay;
        return;
    }
    if (GameInSession() && !GameIsHost())
        return;
    if (m_bPickPartyRequest) {
        // A stored reform waits until the game is free again and no hard
        // pause holds the upkeep's shared events.
        if (!IsFreeForSharedEvent() || m_bHardPaused)
            return;
        m_bPickPartyRequest = 0;
        m_nPickCount = -1;
        BeginPickParty();
        return;
    }
    if (game->m_characterOverflow.GetSize() == 0 || game->m_nGameInputState != CVasGame::kInputNormal)
        return;
    m_nPickCount = -1;
    if (GameInSession()) {
        RequestPickParty();
        return;
    }
    m_bPausedBeforePick = m_bPaused;
    StartPickParty();
}
