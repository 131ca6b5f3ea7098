// A party character of the lobby between machines ('P','D' asks for one
// slot, 'P','d' carries it): the saved-game party record, the creature file
// image, its local variables, the text of its name and its list type. The
// receiver builds the creature into the character slot.
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixClock.h"
#include "pellix/res/CStringTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/messages/CharacterTransferProgress.h"
#include "tarvon/messages/CharacterWire.h"
#include "tarvon/network/CNetwork.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kSlots = CVasGame::kPartySlots;
// The record's image offset counts from the first payload byte: slot (2),
// flag (1), record (352).
constexpr uint32_t kDataImageOffset = 3 + uint32_t(CGameSprite::kPartyEntrySize);
// The name text of a lobby character is stored under its own reference.
constexpr uint32_t kLobbyNameRef = 0xF0000D;
// The host's status changes of a slot: filled from a player's character,
// emptied.
// The progress text while characters are sent.
constexpr int32_t kSendingCharactersText = 0xF001F5;
constexpr int kStatusKindFilled = 11;
constexpr int kStatusKindEmptied = 12;

CGameSprite* SlotCreature(CVasGame& game, int slot)
{
    const int32_t id = game.GetCharacterSlotId(slot);
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return dynamic_cast<CGameSprite*>(object);
}

} // namespace

bool CGameMessenger::SendCharacterData(const CString& name, int characterSlot, int32_t hasCharacter)
{
    CVasGame* game = GameGetGame();
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !game || characterSlot < 0 || characterSlot >= kSlots)
        return false;
    CharacterWire::Writer out;
    out.I16(int16_t(characterSlot));
    CGameSprite* creature = hasCharacter ? SlotCreature(*game, characterSlot) : nullptr;
    if (!creature) {
        out.U8(0);
        return m_pNetwork->SendMessage(name, NETWORK_SEND_RELIABLE, 'P', 'd', out.Data(), out.Size());
    }
    out.U8(1);
    uint8_t entry[CGameSprite::kPartyEntrySize];
    uint8_t* image = nullptr;
    uint32_t imageSize = 0;
    creature->WritePartyEntry(entry, 0, &image, &imageSize);
    CharacterWire::PutImagePlace(entry, kDataImageOffset, imageSize);
    out.Bytes(entry, sizeof entry);
    out.Bytes(image, imageSize);
    std::free(image);
    CharacterWire::PutVariables(out, creature);
    CharacterWire::PutNameText(out, creature);
    out.U8(creature->GetListType());
    return m_pNetwork->SendMessage(name, NETWORK_SEND_RELIABLE, 'P', 'd', out.Data(), out.Size());
}

bool CGameMessenger::RequestCharacterData(const CString& name, int characterSlot, int32_t bWait)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || name.IsEmpty())
        return false;
    const uint8_t payload[2] = {uint8_t(uint16_t(characterSlot)), uint8_t(uint16_t(characterSlot) >> 8)};
    if (!m_pNetwork->SendMessage(name, NETWORK_SEND_RELIABLE, 'P', 'D', payload, sizeof payload))
        return false;
    if (!bWait)
        return true;
    // A player that stays in the session but never answers would hold this
    // machine for ever: the wait ends after the client time-out.
    const uint32_t started = PellixGetTicks();
    const uint32_t limit = uint32_t(m_nClientTimeout > 0 ? m_nClientTimeout : 0) * 1000u;
    for (;;) {
        if (!m_pNetwork->IsMultiplayer() || m_pNetwork->FindPlayerSlotByName(name, false) < 0)
            return false;
        if (m_pNetwork->PeekSpecificMessage(name, 'P', 'd'))
            break;
        if (PellixGetTicks() - started >= limit) {
            PellixLog("Character slot %d: no answer from %s within %d seconds; given up", characterSlot,
                      name.GetString(), m_nClientTimeout);
            return false;
        }
        if (BlockingWaitEnds("Character wait"))
            return false;
        ServiceBlockingMessages();
        BlockingWaitPause();
    }
    const int slot = m_pNetwork->FindPlayerSlotByName(name, false);
    uint32_t length = 0;
    uint8_t* frame = m_pNetwork->FetchSpecificMessage(name, 'P', 'd', &length);
    if (!frame)
        return false;
    const bool applied = DispatchFrame(slot, frame, length);
    delete[] frame;
    return applied;
}

bool CGameMessenger::RequestCharacter(int characterSlot)
{
    if (!m_pNetwork || characterSlot < 0 || characterSlot >= kSlots)
        return false;
    CString host;
    m_pNetwork->GetPlayerName(m_pNetwork->GetHostSlot(), host);
    return RequestCharacterData(host, characterSlot, 0);
}

bool CGameMessenger::OnCharacterDataRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CMessageFrameReader reader(frame, length);
    int16_t slot = 0;
    if (!reader.I16(slot) || slot < 0 || slot >= kSlots) {
        PellixLog("Refused packet 'P','D' of %u bytes from slot %d: no character slot 0-5 in it", unsigned(length),
                  senderSlot);
        return false;
    }
    // The name kept for the sender's slot, whether it is active yet or not:
    // a joining player asks before it is listed.
    CString name;
    m_pNetwork->GetPlayerName(senderSlot, name);
    if (name.IsEmpty())
        return false;
    CVasGame* game = GameGetGame();
    return SendCharacterData(name, slot, game && game->GetCharacterSlotId(slot) != -1 ? 1 : 0);
}

bool CGameMessenger::OnCharacterData(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    if (!game || !m_pNetwork)
        return false;
    CMessageFrameReader reader(frame, length);
    int16_t slot = 0;
    uint8_t hasCharacter = 0;
    if (!reader.I16(slot) || !reader.U8(hasCharacter) || slot < 0 || slot >= kSlots) {
        PellixLog("Refused packet 'P','d' of %u bytes from slot %d: no character slot 0-5 in it", unsigned(length),
                  senderSlot);
        return false;
    }
    CSessionSettings& settings = game->m_multiplayerSettings;
    const bool host = m_pNetwork->IsHosting();
    // Only the host or the player who controls the slot says what is in it.
    const uint32_t sender = m_pNetwork->GetPlayerID(senderSlot);
    const int32_t controller = settings.GetCharacterControllerId(slot);
    if (senderSlot != m_pNetwork->GetHostSlot() && controller != 0 && uint32_t(controller) != sender) {
        PellixLog("Refused packet 'P','d' of %u bytes from slot %d: character slot %d is controlled by player %d",
                  unsigned(length), senderSlot, int(slot), int(controller));
        return false;
    }
    if (!hasCharacter) {
        game->ClearCharacterSlot(slot);
        if (!host && settings.GetCharacterStatus(slot) == CSessionSettings::kStatusInPlay) {
            CString hostName;
            m_pNetwork->GetPlayerName(m_pNetwork->GetHostSlot(), hostName);
            RequestCharacterData(hostName, slot, 0);
        } else if (host)
            settings.SetCharacterStatus(slot, kStatusKindEmptied, 0, 1);
        return true;
    }
    // Everything is read and bounded before anything changes.
    CharacterWire::Character character;
    if (!CharacterWire::ReadData(reader, frame, character)) {
        char reason[160];
        FormatFrameRefusal(reader.GetRefusal(), reason, sizeof reason);
        PellixLog("Refused packet 'P','d' of %u bytes from slot %d: %s", unsigned(length), senderSlot, reason);
        return false;
    }
    m_bCreatingFromNetwork = 1;
    CGameSprite* creature = CharacterWire::Build(character);
    if (creature) {
        game->UpdatePortraitOnAllScreens(uint8_t(slot), 1);
        creature->ReadPartyEntry(character.m_entry, 0, 0);
    }
    m_bCreatingFromNetwork = 0;
    if (!creature) {
        PellixLog("Refused packet 'P','d' of %u bytes from slot %d: its creature image does not build a creature",
                  unsigned(length), senderSlot);
        return false;
    }
    // The slot takes the new character only empty: an older one goes first.
    // In a game under way the older one is this machine's copy of the same
    // character: the new one takes its place in its area and its controller
    // pair, and the copy is deleted, so that nothing still names it.
    CGameSprite* old = SlotCreature(*game, slot);
    CGameArea* oldArea = old ? old->m_area : nullptr;
    const CPoint oldPosition = old ? old->m_position : CPoint(-1, -1);
    const int32_t pairPlayer = old ? old->m_controllerPlayer : 0;
    const int32_t pairRemote = old ? old->m_controllerObjectId : -1;
    if (game->GetCharacterSlotId(slot) != -1)
        game->ClearCharacterSlot(slot);
    if (old && game->m_bGameInProgress) {
        const uint32_t oldId = uint32_t(old->m_id);
        m_bDeletingOnOrder = 1;
        if (game->m_objectRegistry.Delete(oldId) == CGameObjectRegistry::kSuccess)
            delete old;
        m_bDeletingOnOrder = 0;
        if (pairRemote != -1) {
            game->m_remoteObjects.Add(uint32_t(pairPlayer), uint32_t(pairRemote), uint32_t(creature->m_id), 0);
            creature->m_controllerPlayer = pairPlayer;
            creature->m_controllerObjectId = pairRemote;
        }
        if (oldArea)
            creature->AddToArea(oldArea, oldPosition, 0, 0);
    }
    game->SetCharacterSlot(slot, creature->m_id);
    if (host)
        settings.SetCharacterStatus(slot, kStatusKindFilled, 1, 1);
    CharacterWire::AddVariables(creature, character);
    if (character.m_nameLength != 0)
        CharacterWire::SetNameText(creature, kLobbyNameRef + uint32_t(slot), character);
    creature->SetListType(character.m_listType);
    return true;
}

void CGameMessenger::SendAllCharacterData(int32_t all, int characterSlot, int32_t showProgress)
{
    CVasGame* game = GameGetGame();
    if (!m_pNetwork || !game)
        return;
    const bool session = m_pNetwork->IsMultiplayer();
    const uint32_t local = m_pNetwork->GetLocalPlayerID();
    CharacterTransferProgress progress(showProgress != 0, kSendingCharactersText);
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!all && slot != characterSlot)
            continue;
        CGameSprite* creature = SlotCreature(*game, slot);
        if (!creature)
            continue;
        // A client sends only what it controls.
        if (session && !m_pNetwork->IsHosting() && uint32_t(creature->m_controllerPlayer) != local)
            continue;
        progress.Begin();
        for (int player = 0; player < CNetwork::kMaxPlayers; ++player) {
            if (!m_pNetwork->IsPlayerSlotActive(player) || player == m_pNetwork->m_nLocalSlot)
                continue;
            CString name;
            m_pNetwork->GetPlayerName(player, name);
            if (!name.IsEmpty())
                SendCharacterData(name, slot, 1);
        }
        progress.Step();
    }
}
