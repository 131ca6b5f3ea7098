// Imprisoning and freeing a creature on every machine.

#include "tarvon/messages/CMessageCondition.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

void CMessageSetActiveImprisonment::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    // The value goes out only behind a written reference; when the reference fails, the payload
    // carries no value.
    if (WriteObjectReference(writer, m_targetId, false))
        writer.I32(m_value);
    writer.Take(out, outSize);
}

int32_t CMessageSetActiveImprisonment::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    // Reads in the order Marshal writes and stops at the first failure, so 1 means that both
    // fields were filled.
    return ReadObjectReference(reader, kReference, m_targetId) && reader.I32(m_value) ? 1 : 0;
}

void CMessageSetActiveImprisonment::Run()
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // An id of -1 or an unknown one ends the run without effect, and the type test has to come
    // before the cast to CGameSprite below.
    if (game == nullptr || m_targetId == -1
        || game->m_objectRegistry.GetExclusive(uint32_t(m_targetId), &object) != CGameObjectRegistry::kSuccess
        || object == nullptr || object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    static_cast<CGameSprite*>(object)->SetActiveImprisonment(m_value);
}
