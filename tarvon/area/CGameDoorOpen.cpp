/*
 * Toggles a door and keeps everything tied to its state in step. SetDoorOpen runs the full path:
 * lock and key, a check for room to close, sound, the state switch, then status and trap messages.
 * SetStatus applies a state that is already decided, so it skips those checks and stays silent.
 * Both meet in SwitchState, which alone moves the door's position, tiles, region and search-map
 * cells together.
 */
#include "tarvon/area/CGameDoor.h"

#include "pellix/sound/CSound.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/objects/PartyItems.h"

#include <algorithm>

namespace {

constexpr int16_t kTriggerOpened = 82;
constexpr int16_t kTriggerClosed = 83;

CGameObject* Resolve(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

CGameSprite* ResolveCreature(int32_t id)
{
    CGameObject* object = Resolve(id);
    return object && object->GetObjectType() == CGameObject::kTypeCreature ? static_cast<CGameSprite*>(object)
                                                                            : nullptr;
}

// Loudest beside the listener, silent 64 cells away: the squared distance
// counted in 16 x 12 search-map cells.
int32_t PriorityAt(const CPoint& position)
{
    int x = 0, y = 0, z = 0;
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->GetListenPosition(&x, &y, &z);
    // The squares are divided by 16 * 16 and 12 * 12 to count in cells. A door 640 pixels to the
    // side gives d = 1600 and 99 - 24 = 75; from d = 6400 on the result is 0.
    const int64_t dx = position.x - x, dy = position.y - y;
    const int64_t d = dx * dx / 256 + dy * dy / 144;
    return int32_t(std::max<int64_t>(0, 99 - 99 * d / 6400));
}

} // namespace

bool CGameDoor::UnlockFor(const CAIObjectType& opener)
{
    // A door without a valid key always ends in the refusal below. Otherwise the party's items are
    // tried first, and the opener's own only if the party lacks the key.
    if (!m_key.IsValid() || !PartyHasItem(this, m_key)) {
        CGameSprite* creature = m_key.IsValid() ? ResolveCreature(opener.m_instance) : nullptr;
        if (!creature || FindCreatureItemSlot(*creature, m_key) == -1) {
            GamePostMessage(new CMessageDisplayTextRefSend(-1, kLockedText, 0, kLockedColor, -1, 0, 0, m_id, opener.m_instance));
            return false;
        }
    }
    return true;
}

void CGameDoor::UseKey(const CAIObjectType& opener)
{
    // Same order as in UnlockFor: the opener's slot is charged only when the party had no key to
    // charge.
    if (UsePartyItemCharges(m_key, 1, 0))
        return;
    CGameSprite* creature = ResolveCreature(opener.m_instance);
    const int32_t slot = creature ? FindCreatureItemSlot(*creature, m_key) : -1;
    if (slot != -1)
        GamePostMessage(new CMessageUseItemCharges(slot, 1, 0, m_id, creature->m_id));
}

void CGameDoor::PlayDoorSound(bool bOpening)
{
    // While the last sound still plays, both the new sound and its message are dropped, so quick
    // toggling does not stack them.
    if (!m_pSound || m_pSound->IsSoundPlaying(0))
        return;
    CResRef name = bOpening ? m_openSound : m_closeSound;
    if (!name.IsValid()) {
        const bool secret = (m_flags & kSecret) != 0;
        name = bOpening ? (secret ? "AMB_D04A" : "AMB_D03A") : (secret ? "AMB_D04B" : "AMB_D03B");
    }
    m_pSound->SetResRef(name);
    m_pSound->SetChannel(kSoundChannel, m_area);
    m_pSound->SetPriority(PriorityAt(m_position));
    m_pSound->PlayAtPosition(m_position.x, m_position.y, m_height, 0);
    auto* message = new CMessagePlaySoundRef(name, 0, m_id, m_id);
    message->m_channel = uint8_t(kSoundChannel);
    GamePostMessage(message);
}

void CGameDoor::SwitchState(bool bOpen)
{
    if (bOpen)
        m_flags |= kOpen;
    else
        m_flags &= ~kOpen;
    // The reference point differs between the two states, so the draw order is renewed after the
    // position has moved, not before.
    m_position = bOpen ? m_openReference : m_closedReference;
    DrawOrderRenew();
    m_tiledObject.RequestState(bOpen ? CTiledObject::kStateOpen : CTiledObject::kStateClosed);
    SetTriggerClosedFlag(bOpen ? 0 : 1);
    if (!m_area)
        return;
    const std::vector<CPoint>& before = bOpen ? m_closedCells : m_openCells;
    const std::vector<CPoint>& after = bOpen ? m_openCells : m_closedCells;
    const int32_t seeThrough = (m_flags & kSeeThrough) != 0;
    const int32_t both = (m_flags & kMarkBoth) != 0;
    // The old cells are cleared before the new ones are set; the other way round, a cell listed
    // for both states would end up unmarked.
    m_area->m_searchMap.UnmarkCells(before.data(), int32_t(before.size()), seeThrough, both);
    m_area->m_searchMap.MarkCells(after.data(), int32_t(after.size()), seeThrough, both);
}

void CGameDoor::PostStatus()
{
    GamePostMessage(new CMessageDoorStatus(*this));
}

void CGameDoor::SetDoorOpen(const CAIObjectType& opener, int32_t force)
{
    if (force == 0 && IsLocked() && !UnlockFor(opener))
        return;
    if (m_key.IsValid() && (m_flags & kKeyUsedUp))
        UseKey(opener);
    // A forced toggle leaves kLocked set, so the next unforced one, closing included, asks for the
    // key again.
    if (force == 0)
        m_flags &= ~kLocked;
    const bool opening = !IsOpen();
    // Only closing can be blocked by occupied cells; opening is not tested. The return comes
    // before the sound and the switch, so a blocked door stays open and silent.
    if (!opening && !(m_flags & kClosesOnCreatures) && m_area
        && !m_area->m_searchMap.AreCellsFree(m_closedCells.data(), int32_t(m_closedCells.size())))
        return;
    PlayDoorSound(opening);
    SwitchState(opening);
    if (!GameInSession() || uint32_t(m_controllerPlayer) == GameLocalPlayerId())
        PostStatus();
    // Closing fires the trap as well as opening. Without kTrapResets the first toggle to get here
    // disarms it, and a further status message follows.
    if (m_trapped) {
        GamePostMessage(new CMessageSetTrigger(CAITrigger(opening ? kTriggerOpened : kTriggerClosed, opener, 0), m_id, m_id));
        if (!(m_flags & kTrapResets)) {
            m_trapped = 0;
            PostStatus();
        }
    }
}

void CGameDoor::SetStatus(int32_t bOpen, uint32_t flags, uint16_t trapped, uint16_t detected)
{
    // Has to run before m_flags is overwritten: IsOpen reads the old state bit, and with the new
    // flags already in place the comparison would find no change and the cells would stay as they
    // were.
    if ((bOpen != 0) != IsOpen())
        SwitchState(bOpen != 0);
    m_flags = flags;
    m_trapped = trapped;
    m_trapDetected = detected;
}
