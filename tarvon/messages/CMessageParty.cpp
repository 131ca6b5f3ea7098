/*
 * Applies voice, fog-of-war and familiar-pool messages to the running game. The first two turn
 * their target id into a creature and do nothing when that fails. The familiar message works on
 * the game itself, and its writer and reader must keep the same field order.
 */
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageStatics.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageFrame.h"

namespace {

// The type check is what makes the downcast valid; an id of another kind of object gives null.
CGameSprite* TargetCreature(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

} // namespace

void CMessagePlaySound::Run()
{
    if (CGameSprite* creature = TargetCreature(m_targetId))
        creature->PlaySound(m_category, m_showText, m_flag, 0);
}

void CMessageVisibilityMapMove::Run()
{
    CVasGame* game = GameGetGame();
    CGameSprite* creature = TargetCreature(m_targetId);
    if (!game || !creature || !creature->m_area)
        return;
    CGameArea& area = *creature->m_area;
    CAreaVisibilityMap& map = area.m_visibility;
    // Distance divided by 32, cut to a byte: 448 gives 14, while 8192 would wrap to 0.
    const uint8_t radius = uint8_t((creature->GetVisibleDistance() >> 5) & 0xFF);
    const uint8_t* terrain = creature->GetVisibleTerrainTable();
    // The presence counter counts party members looking into the area, so
    // a member is counted when it takes a viewer slot and uncounted when it
    // gives one up; 255 is "not known yet" and is never lowered.
    const bool member = game->GetPortraitSlot(creature->m_id) != -1;
    if (m_add) {
        // Asked before AddViewer, so that a repeated add is not counted twice.
        if (member && !map.HasViewer(creature->m_id))
            area.m_nPartyCount = area.m_nPartyCount == 255 ? 1 : uint8_t(area.m_nPartyCount + 1);
        map.AddViewer(creature->m_position, creature->m_id, terrain, radius);
        creature->m_lastVisibilityPoint = creature->m_position;
    } else {
        // Asked while the viewer is still in the map. Lowering 0 would wrap to 255 and read as
        // unknown.
        if (member && map.HasViewer(creature->m_id) && area.m_nPartyCount != 0 && area.m_nPartyCount != 255)
            --area.m_nPartyCount;
        map.RemoveViewer(creature->m_position, creature->m_id, terrain, radius, creature->m_nViewerData, 1);
    }
}

void CMessageFamiliarRemoveResRef::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The name takes a fixed 8 bytes with no length before it, so the payload is 8 + 1 + 1 = 10
    // bytes.
    writer.Bytes(m_name.GetResRef(), 8);
    writer.U8(m_alignment);
    writer.U8(m_rank);
    writer.Take(out, outSize);
}

int32_t CMessageFamiliarRemoveResRef::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint8_t name[8];
    if (!reader.Bytes(name, 8) || !reader.U8(m_alignment) || !reader.U8(m_rank))
        return 0;
    // Set only once the whole payload has been read, so a short frame leaves the old name.
    m_name = name;
    return 1;
}

void CMessageFamiliarRemoveResRef::Run()
{
    if (CVasGame* game = GameGetGame())
        game->RemoveFamiliarResRef(m_alignment, m_rank, m_name);
}
