// Party characters refreshed during play ('P','U' asks the controller of a
// slot, 'P','u' carries the whole creature): the machine that controls a
// character holds the real one, the others copies that these packets keep
// current before a save, when a slot changes hands and after a level-up.
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/charscreens/CScreenStore.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageFrame.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/messages/CharacterTransferProgress.h"
#include "tarvon/messages/CharacterWire.h"
#include "tarvon/network/CNetwork.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/CTarvonEngine.h"
#include "tarvon/script/CAIScript.h"

#include <cstdlib>
#include <cstring>

namespace {

// Refreshes copies of party characters between machines, on request or unasked.
// RequestCharacterUpdates walks the party slots, and for a slot controlled elsewhere
// FetchCharacterUpdate blocks in WaitForCharacterUpdate until a 'P','u' frame comes, which goes to
// DispatchFrame. SendCharacterUpdates pushes the same frame to all players. The order in which
// SendCharacterUpdate writes its fields is the wire format, so a change there needs a matching one
// in CharacterWire::ReadUpdate. OnCharacterUpdate reads the whole frame first, then builds a new
// creature and swaps it in under the old copy's id.
constexpr int kUpdateSlots = CVasGame::kPartySlots;
// The party member's own script sits in slot 4, which SetScript calls
// level 5.
constexpr int kMemberScriptSlot = 4;
constexpr int32_t kMemberScriptLevel = 5;
// A slot's member whose script slot is empty sends this name.
constexpr const char* kNoScript = "None";
// A controller that stays silent this long is asked again; the host drops
// it at the fourth silence.
constexpr uint32_t kResendMs = 8000;
// Silences 1 to 3 each repeat the request; the fourth comes 4 * 8000 ms = 32 seconds after the
// first request and drops the player.
constexpr int kHostKickLapse = 4;
// The progress texts of fetching characters and of sending them.
constexpr int32_t kFetchingText = 0xF001F4;
constexpr int32_t kSendingText = 0xF001F5;
// A creature in this sequence starts afresh rather than where it was.
constexpr int16_t kSequenceNotRestored = 10;

// Null covers an empty slot (-1), an id the registry does not resolve and an object that is no
// CGameSprite, so callers need a single test for "nobody here".
CGameSprite* UpdateSlotCreature(CVasGame& game, int slot)
{
    const int32_t id = game.GetCharacterSlotId(slot);
    CGameObject* object = nullptr;
    if (id == -1 || game.m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return dynamic_cast<CGameSprite*>(object);
}

// An absent script is sent as a name, not as an empty string, because OnCharacterUpdate treats an
// empty name differently: it then puts back the old copy's script.
CString ScriptNameOf(const CGameSprite* creature)
{
    const CAIScript* script = creature->m_scripts[kMemberScriptSlot];
    if (script == nullptr || !script->m_resRef.IsValid())
        return CString(kNoScript);
    return script->m_resRef.GetResRefStr();
}

} // namespace

// The range test comes first, so the -1 of a failed slot lookup simply yields false.
bool CGameMessenger::PlayerActive(int playerSlot) const
{
    return m_pNetwork && playerSlot >= 0 && playerSlot < CNetwork::kMaxPlayers && m_pNetwork->IsPlayerSlotActive(playerSlot);
}

// The slot goes out low byte first: slot 3 becomes 03 00, followed by the screen flag. The slot is
// not range-checked here; the answering side refuses anything outside 0-5.
bool CGameMessenger::SendCharacterUpdateRequest(int characterSlot, int playerSlot, uint8_t leaveScreen)
{
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !PlayerActive(playerSlot))
        return false;
    CString name;
    m_pNetwork->GetPlayerName(playerSlot, name);
    const uint8_t payload[3] = {uint8_t(uint16_t(characterSlot)), uint8_t(uint16_t(characterSlot) >> 8), leaveScreen};
    return m_pNetwork->SendMessage(name, NETWORK_SEND_RELIABLE, 'P', 'U', payload, sizeof payload);
}

// An empty name sends to every player, any other name to that player alone. hasCharacter is only a
// wish: if the slot yields no creature, the "no character" form goes out all the same.
bool CGameMessenger::SendCharacterUpdate(const CString& name, int characterSlot, int32_t hasCharacter)
{
    CVasGame* game = GameGetGame();
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !game || characterSlot < 0 || characterSlot >= kUpdateSlots)
        return false;
    const uint32_t flags = name.IsEmpty() ? NETWORK_SEND_RELIABLE | NETWORK_SEND_ALL : NETWORK_SEND_RELIABLE;
    CharacterWire::Writer out;
    out.I16(int16_t(characterSlot));
    CGameSprite* creature = hasCharacter ? UpdateSlotCreature(*game, characterSlot) : nullptr;
    // The short form is the slot and a zero byte. It is still sent, because a requester blocked in
    // WaitForCharacterUpdate would otherwise sit through its resends for a slot that has nobody in
    // it.
    if (!creature) {
        out.U8(0);
        return m_pNetwork->SendMessage(name, flags, 'P', 'u', out.Data(), out.Size());
    }
    out.U8(1);
    uint8_t* stats = nullptr;
    // MarshalBlock hands over an array that is released with delete[], while the image from
    // WritePartyEntry below is released with std::free. The two must not be swapped.
    const uint32_t statsSize = creature->m_derivedStats.MarshalBlock(&stats);
    out.Bytes(stats, statsSize);
    delete[] stats;
    CharacterWire::PutVariables(out, creature);
    // The id of the live animation object wins; the stored id serves only a creature that has no
    // animation object.
    out.U16(creature->m_pAnimation ? creature->m_pAnimation->m_animationID : creature->m_animationId);
    const CString script = ScriptNameOf(creature);
    out.U32(uint32_t(script.GetLength()));
    out.Bytes(script.GetString(), uint32_t(script.GetLength()));
    // A 16-bit count, then four bytes for each icon: three icons take 2 + 12 = 14 bytes.
    out.U16(uint16_t(creature->m_portraitIcons.size()));
    for (const CGameSprite::CPortraitIcon& icon : creature->m_portraitIcons)
        out.U32(uint32_t(icon.m_id));
    uint8_t entry[CGameSprite::kPartyEntrySize];
    uint8_t* image = nullptr;
    uint32_t imageSize = 0;
    creature->WritePartyEntry(entry, 0, &image, &imageSize);
    // The image follows the record; its offset counts from the first
    // payload byte, as everything written so far does.
    CharacterWire::PutImagePlace(entry, out.Size() + uint32_t(sizeof entry), imageSize);
    // The image place had to be set before this append. Until here out.Size() excludes the record,
    // so adding the record's size gives the byte where the image starts. Anything written between
    // the record and the image would make that offset wrong.
    out.Bytes(entry, sizeof entry);
    out.Bytes(image, imageSize);
    std::free(image);
    CharacterWire::PutNameText(out, creature);
    out.U8(creature->GetListType());
    return m_pNetwork->SendMessage(name, flags, 'P', 'u', out.Data(), out.Size());
}

// Control of the slot is deliberately not a condition for answering: a client whose controller has
// left asks the host, which then answers from its own copy.
bool CGameMessenger::OnCharacterUpdateRequest(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CMessageFrameReader reader(frame, length);
    int16_t slot = 0;
    uint8_t leaveScreen = 0;
    if (!reader.I16(slot) || !reader.U8(leaveScreen) || slot < 0 || slot >= kUpdateSlots) {
        PellixLog("Refused packet 'P','U' of %u bytes from slot %d: no character slot 0-5 and screen flag in it",
                  unsigned(length), senderSlot);
        return false;
    }
    CString name;
    m_pNetwork->GetPlayerName(senderSlot, name);
    // An empty name must stop here, since SendCharacterUpdate would take it as an order to send to
    // everybody.
    if (name.IsEmpty())
        return false;
    // The character must not change under an open inventory or store.
    if (leaveScreen && g_pTarvonPellix) {
        CTarvonPellix* app = g_pTarvonPellix;
        CWarp* active = app->GetActiveEngine();
        if (app->m_pScreenWorld && active
            && (active == static_cast<CWarp*>(app->m_pScreenInventory)
                || active == static_cast<CWarp*>(app->m_pScreenStore)))
            active->SelectEngine(app->m_pScreenWorld);
    }
    CVasGame* game = GameGetGame();
    // An empty slot is answered too, with the presence byte 0.
    return SendCharacterUpdate(name, slot, game && game->GetCharacterSlotId(slot) != -1 ? 1 : 0);
}

// True means the frame was dealt with, not that it was applied: a frame without a character, or
// one for a character this machine controls, returns true and changes nothing. False means it was
// refused or there is no session to apply it to.
bool CGameMessenger::OnCharacterUpdate(int senderSlot, const uint8_t* frame, uint32_t length)
{
    CVasGame* game = GameGetGame();
    if (!game || !m_pNetwork || !m_pNetwork->IsMultiplayer())
        return false;
    CMessageFrameReader reader(frame, length);
    int16_t slot = 0;
    uint8_t hasCharacter = 0;
    if (!reader.I16(slot) || !reader.U8(hasCharacter) || slot < 0 || slot >= kUpdateSlots) {
        PellixLog("Refused packet 'P','u' of %u bytes from slot %d: no character slot 0-5 in it", unsigned(length),
                  senderSlot);
        return false;
    }
    if (!hasCharacter)
        return true;
    // Everything is read and bounded before anything changes.
    CharacterWire::Character character;
    if (!CharacterWire::ReadUpdate(reader, frame, character)) {
        char reason[160];
        FormatFrameRefusal(reader.GetRefusal(), reason, sizeof reason);
        PellixLog("Refused packet 'P','u' of %u bytes from slot %d: %s", unsigned(length), senderSlot, reason);
        return false;
    }
    CSessionSettings& settings = game->m_multiplayerSettings;
    const uint32_t sender = m_pNetwork->GetPlayerID(senderSlot);
    const uint32_t local = m_pNetwork->GetLocalPlayerID();
    // Zero means that no controller is recorded for the slot. Neither the test against the local
    // player nor the one against the sender applies then.
    const int32_t controller = settings.GetCharacterControllerId(slot);
    // A machine never lets others overwrite the character it controls.
    CGameSprite* old = UpdateSlotCreature(*game, slot);
    if (controller != 0 && uint32_t(controller) == local)
        return true;
    // The slot table may name no controller or another one while the creature itself is still the
    // real one: its controller pair then holds the local player and its own id. It must not be
    // overwritten either.
    if (old && uint32_t(old->m_controllerPlayer) == local && old->m_controllerObjectId == old->m_id)
        return true;
    // Only the host or the slot's controller says what the character is.
    if (senderSlot != m_pNetwork->GetHostSlot() && controller != 0 && uint32_t(controller) != sender) {
        // With controller 7, a frame from player 9 ends here unless player 9 is the host. With
        // controller 0 a frame from any player passes.
        PellixLog("Refused packet 'P','u' of %u bytes from slot %d: character slot %d is controlled by player %d",
                  unsigned(length), senderSlot, int(slot), int(controller));
        return false;
    }

    m_bCreatingFromNetwork = 1;
    // The creature is built before the old copy is touched, so an image that fails to build leaves
    // the old copy in place. The flag around the call is lowered before the null test, so a
    // failure does not leave it raised.
    CGameSprite* creature = CharacterWire::Build(character);
    m_bCreatingFromNetwork = 0;
    if (!creature) {
        PellixLog("Refused packet 'P','u' of %u bytes from slot %d: its creature image does not build a creature",
                  unsigned(length), senderSlot);
        return false;
    }

    // What of the copy outlives it.
    const int32_t id = old ? old->m_id : creature->m_id;
    // All that is needed of the old copy is taken into locals here. After the registry swap the
    // pointer is only tested for null, never read through, and later changes must keep to that.
    // Without an old copy the new creature's own id, pair and resource name stand, and there is no
    // area, sequence or selection to restore.
    const int32_t pairPlayer = old ? old->m_controllerPlayer : creature->m_controllerPlayer;
    const int32_t pairRemote = old ? old->m_controllerObjectId : creature->m_controllerObjectId;
    CGameArea* area = old ? old->m_area : nullptr;
    const CPoint position = old ? old->m_position : CPoint(-1, -1);
    const int16_t sequence = old ? old->m_nSequence : -1;
    const int16_t facing = old ? old->m_nDirection : 0;
    const bool selected = old && old->m_bSelected;
    const CResRef resRef = old ? old->m_resRef : creature->m_resRef;
    CResRef oldScript;
    if (old && old->m_scripts[kMemberScriptSlot])
        oldScript = old->m_scripts[kMemberScriptSlot]->m_resRef;
    // Deselecting and leaving the area happen while the old copy is still registered under its id.
    // The new creature goes through the opposite steps further down.
    if (selected)
        old->Unselect();
    if (old && area)
        old->RemoveFromArea();

    // The new creature takes the copy's id: whatever names the id
    // (party, map, selection) names it from now on.
    m_bCreatingFromNetwork = 1;
    game->UpdatePortraitOnAllScreens(uint8_t(slot), 1);
    creature->ReadPartyEntry(character.m_entry, 0, 0);
    // Set after ReadPartyEntry, so the name kept from the old copy stands whatever the record
    // brought.
    creature->m_resRef = resRef;
    if (old) {
        m_bDeletingOnOrder = 1;
        // Say the copy has id 40 and the new creature was registered as 57. Entry 57 is given up,
        // entry 40 is pointed at the new creature, and then its own id becomes 40. Delete needs
        // the 57, so m_id may change only after it.
        game->m_objectRegistry.Delete(uint32_t(creature->m_id));
        game->m_objectRegistry.Replace(uint32_t(id), creature);
        creature->m_id = id;
        m_bDeletingOnOrder = 0;
    } else
        game->SetCharacterSlot(slot, creature->m_id);
    m_bCreatingFromNetwork = 0;

    // Statistics, variables and body as the controller has them.
    creature->m_derivedStats.UnmarshalBlock(character.m_stats, CharacterWire::kStatsSize);
    CharacterWire::AddVariables(creature, character);
    // The body is rebuilt only if the sent id differs or there is no animation object. Equipment
    // comes off before the old object is deleted and goes back on once the new one exists, so it
    // is applied to the new body.
    if (character.m_animation != creature->m_animationId || creature->m_pAnimation == nullptr) {
        creature->UnequipAll(1);
        delete creature->m_pAnimation;
        creature->m_animationId = character.m_animation;
        creature->m_pAnimation =
            CGameAnimationType::CreateAnimationType(character.m_animation, creature->m_baseStats.m_colors, facing);
        creature->EquipAll(1);
    }

    // Back in its place, under its controller pair, with its script.
    creature->m_controllerPlayer = pairPlayer;
    // The pair comes from the old copy where there was one, overriding whatever the image or the
    // record carried.
    creature->m_controllerObjectId = pairRemote;
    // A character that was on no map stays off it; otherwise it returns to the exact position of
    // the old copy.
    if (area)
        creature->AddToArea(area, position, 0, 0);
    // Three cases: a real name installs that script, "None" takes neither branch and leaves what
    // the creature was built with, and an empty name restores the old copy's script if that was
    // valid.
    if (character.m_script[0] != 0 && std::strcmp(character.m_script, kNoScript) != 0)
        creature->SetScript(kMemberScriptLevel, new CAIScript(CResRef(character.m_script), false));
    else if (character.m_script[0] == 0 && oldScript.IsValid())
        creature->SetScript(kMemberScriptLevel, new CAIScript(oldScript, false));
    if (old && sequence != kSequenceNotRestored && sequence >= 0) {
        creature->SetDirection(facing);
        creature->SetSequence(sequence);
    }
    if (selected)
        creature->Select();

    // Icons, name text and list as sent; the screen shows the change.
    creature->m_portraitIcons.clear();
    for (uint16_t i = 0; i < character.m_iconCount; ++i) {
        int32_t icon = 0;
        // The icons lie packed in the frame, icon 2 at byte 8, with no promise of alignment, hence
        // a copy instead of a direct 32-bit read.
        std::memcpy(&icon, character.m_icons + 4u * i, 4);
        creature->AddPortraitIcon(icon);
    }
    // A length of zero leaves the name as it was built.
    if (character.m_nameLength != 0)
        CharacterWire::SetNameText(creature, creature->m_baseStats.m_name, character);
    if (character.m_listType != creature->GetListType())
        creature->SetListType(character.m_listType);
    if (g_pTarvonPellix)
        if (auto* screen = dynamic_cast<CTarvonEngine*>(g_pTarvonPellix->GetActiveEngine()))
            screen->OnCharacterUpdate(id);
    return true;
}

// Blocks until the player's frame has been handled, the player is gone or the wait is ended from
// outside. It uses m_pNetwork unchecked, so the caller must have made sure of a session.
bool CGameMessenger::WaitForCharacterUpdate(int characterSlot, int playerSlot, uint8_t leaveScreen, bool mayKick)
{
    CString name;
    m_pNetwork->GetPlayerName(playerSlot, name);
    // The id is kept beside the slot because another player could take over the slot during the
    // wait; the changed id then ends it.
    const uint32_t playerId = m_pNetwork->GetPlayerID(playerSlot);
    if (name.IsEmpty() || !SendCharacterUpdateRequest(characterSlot, playerSlot, leaveScreen))
        return false;
    uint32_t since = PellixGetTicks();
    int lapses = 0;
    for (;;) {
        // Tested again on each pass, because servicing messages below can change who is connected.
        if (!m_pNetwork->IsMultiplayer() || !PlayerActive(playerSlot)
            || m_pNetwork->GetPlayerID(playerSlot) != playerId)
            return false;
        // Peeking leaves the frame queued; it is taken out once, after the loop.
        if (m_pNetwork->PeekSpecificMessage(name, 'P', 'u'))
            break;
        // The unsigned difference survives a wrap of the tick counter: from 0xFFFFFF00 to 0x100
        // gives 0x200, or 512 ms.
        if (PellixGetTicks() - since >= kResendMs) {
            ++lapses;
            if (mayKick && lapses >= kHostKickLapse) {
                PellixLog("Character slot %d: player %s sent no character in %u seconds; dropped", characterSlot,
                          name.GetString(), unsigned(kHostKickLapse * kResendMs / 1000));
                m_pNetwork->KickPlayer(playerId, 0);
                // The clock restarts so that the kick is not repeated at once. The loop itself
                // ends at the activity test above, when the player's slot is no longer active.
                since = PellixGetTicks();
                continue;
            }
            SendCharacterUpdateRequest(characterSlot, playerSlot, leaveScreen);
            since = PellixGetTicks();
        }
        if (BlockingWaitEnds("Character update wait"))
            return false;
        ServiceBlockingMessages();
        BlockingWaitPause();
    }
    uint32_t length = 0;
    uint8_t* frame = m_pNetwork->FetchSpecificMessage(name, 'P', 'u', &length);
    if (!frame)
        return false;
    const bool applied = DispatchFrame(playerSlot, frame, length);
    // The fetched frame belongs to this method and is freed whether or not it was accepted.
    delete[] frame;
    return applied;
}

// Slots are fetched one after another, each wait blocking. On player 7's machine, occupied slots
// with controllers 7, 9 and 0 lead to one fetch, from player 9.
void CGameMessenger::RequestCharacterUpdates(int32_t all, int characterSlot, int32_t showProgress,
                                             uint8_t leaveScreen)
{
    CVasGame* game = GameGetGame();
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !game)
        return;
    const bool host = m_pNetwork->IsHosting();
    const uint32_t local = m_pNetwork->GetLocalPlayerID();
    CSessionSettings& settings = game->m_multiplayerSettings;
    CharacterTransferProgress progress(showProgress != 0, kFetchingText);
    for (int slot = 0; slot < kUpdateSlots; ++slot) {
        if (!all && slot != characterSlot)
            continue;
        if (game->GetCharacterSlotId(slot) == -1)
            continue;
        const int32_t controller = settings.GetCharacterControllerId(slot);
        if (controller == 0 || uint32_t(controller) == local)
            continue;
        progress.Begin();
        FetchCharacterUpdate(slot, controller, leaveScreen, host);
        progress.Step();
    }
}

void CGameMessenger::FetchCharacterUpdate(int slot, int32_t controller, uint8_t leaveScreen, bool host)
{
    const int playerSlot = m_pNetwork->FindPlayerSlot(uint32_t(controller), false);
    // The host flag doubles as the right to kick: only the host drops a silent controller, while a
    // client goes on asking.
    if (playerSlot >= 0 && WaitForCharacterUpdate(slot, playerSlot, leaveScreen, host))
        return;
    // The controller left before it answered: a client takes the host's
    // copy instead (the host has nobody else to ask).
    const int hostSlot = m_pNetwork->GetHostSlot();
    // There is no second attempt if the controller was the host itself.
    if (!host && hostSlot >= 0 && m_pNetwork->GetPlayerID(hostSlot) != uint32_t(controller) && PlayerActive(hostSlot))
        WaitForCharacterUpdate(slot, hostSlot, leaveScreen, false);
}

// The host also sends characters that clients control; the controlling machine ignores such a
// frame in OnCharacterUpdate.
void CGameMessenger::SendCharacterUpdates(int32_t all, int characterSlot, int32_t showProgress)
{
    CVasGame* game = GameGetGame();
    if (!m_pNetwork || !m_pNetwork->IsMultiplayer() || !game)
        return;
    const bool host = m_pNetwork->IsHosting();
    const uint32_t local = m_pNetwork->GetLocalPlayerID();
    CSessionSettings& settings = game->m_multiplayerSettings;
    CharacterTransferProgress progress(showProgress != 0, kSendingText);
    for (int slot = 0; slot < kUpdateSlots; ++slot) {
        if (!all && slot != characterSlot)
            continue;
        CGameSprite* creature = UpdateSlotCreature(*game, slot);
        if (!creature)
            continue;
        // A client speaks only for the characters it controls.
        if (!host && uint32_t(settings.GetCharacterControllerId(slot)) != local)
            continue;
        progress.Begin();
        creature->m_bStatsChanged = 1;
        creature->m_bEquipmentChanged = 1;
        // The empty name addresses all players. The result is not looked at, so a failed send does
        // not keep the remaining slots from being sent.
        SendCharacterUpdate(CString(), slot, 1);
        progress.Step();
    }
}
