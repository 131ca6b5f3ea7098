// What the messages on a scripted object's records, scripts, cut-scene
// control and reaction carry, and what they do where they run.

#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageRecords.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIBase.h"

#include <cstring>

namespace {

// Gives null for id -1, for an unknown object and for one without the scripted bit. That bit is
// what makes the cast to CGameAIBase valid, so the test must stay before it.
CGameAIBase* ScriptedTarget(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1 ||
        game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess ||
        (object->GetObjectType() & OBJECT_SCRIPTED) == 0)
        return nullptr;
    return static_cast<CGameAIBase*>(object);
}

} // namespace

void CMessageSetInCutScene::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // Without a reference the value is left out too, as a reader would take its bytes for the
    // start of the reference.
    if (WriteObjectReference(writer, m_targetId, false))
        writer.I32(m_value);
    writer.Take(out, outSize);
}

int32_t CMessageSetInCutScene::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // On 0 m_targetId may already have been overwritten, so the message must not be run then.
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I32(m_value) ? 1 : 0;
}

void CMessageSetInCutScene::Run()
{
    if (CGameAIBase* object = ScriptedTarget(m_targetId))
        object->m_bInCutScene = m_value;
}

void CMessageUpdateReaction::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    if (WriteObjectReference(writer, m_targetId, false))
        writer.I32(m_value);
    writer.Take(out, outSize);
}

int32_t CMessageUpdateReaction::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I32(m_value) ? 1 : 0;
}

void CMessageUpdateReaction::Run()
{
    CGameAIBase* object = ScriptedTarget(m_targetId);
    // Asks for the exact creature type, which is stricter than the scripted bit. The value is cut
    // to its low byte when stored: 300 would become 44.
    if (object != nullptr && object->GetObjectType() == CGameObject::kTypeCreature)
        object->m_nReaction = uint8_t(m_value);
}
