// Runs of the messages that set a creature's dialog wait, dialog and store
// flags and facing where they arrive.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageStores.h"

namespace {

CGameSprite* DialogTargetCreature(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (!game || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess ||
        object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

} // namespace

void CMessageSetDialogWait::Run()
{
    if (CGameSprite* creature = DialogTargetCreature(m_targetId)) {
        creature->m_nDialogWait = m_wait;
        creature->m_dialogWaitTarget = m_waitedForId;
    }
}

void CMessageSetInDialog::Run()
{
    if (CGameSprite* creature = DialogTargetCreature(m_targetId))
        creature->SetInDialog(m_inDialog, m_partner);
}

void CMessageSetDirection::Run()
{
    if (CGameSprite* creature = DialogTargetCreature(m_targetId))
        creature->SetTargetDirection(creature->GetDirectionTo(m_point));
}

void CMessageCheckForForcedDialogEnd::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.I32(m_flag);
    writer.Take(out, outSize);
}

int32_t CMessageCheckForForcedDialogEnd::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I32(m_flag) ? 1 : 0;
}

void CMessageCheckForForcedDialogEnd::Run()
{
    if (CGameSprite* creature = DialogTargetCreature(m_targetId))
        creature->CheckForForcedDialogEnd(m_flag);
}
