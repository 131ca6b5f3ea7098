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
    CGameSprite* creature = TargetCreature(m_targetId);
    if (!creature || !creature->m_area)
        return;
    CAreaVisibilityMap& map = creature->m_area->m_visibility;
    if (m_add)
        map.AddViewer(creature->m_position, creature->m_id, creature->m_visibleTerrainTable,
                      creature->m_nVisibleDistance >> 5);
    else
        map.RemoveViewer(creature->m_position, creature->m_id, creature->m_area->m_visibleTerrainTable,
                         uint8_t(creature->m_nVisibleDistance >> 5), creature->m_nViewerData, 1);
}

void CMessageFamiliarRemoveResRef::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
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
    m_name = name;
    return 1;
}

void CMessageFamiliarRemoveResRef::Run()
{
    if (CVasGame* game = GameGetGame())
        game->RemoveFamiliarResRef(m_alignment, m_rank, m_name);
}
