#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageCondition.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageGameWide.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageFrame.h"

bool CMessageReputationChange::s_bRunning = false;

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

void CMessageReputationChange::Marshal(uint8_t** out, uint32_t* outSize)
{
    CMessagePayloadWriter writer;
    writer.U16(uint16_t(m_change));
    writer.Take(out, outSize);
}

int32_t CMessageReputationChange::Unmarshal(const uint8_t* frame, uint32_t size)
{
    CMessageFrameReader reader(frame, size);
    uint16_t change = 0;
    if (!reader.U16(change))
        return 0;
    m_change = int16_t(change);
    return 1;
}

void CMessageReputationChange::Run()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    s_bRunning = true;
    game->ChangeReputation(m_change, 0);
    s_bRunning = false;
}

void CMessageSetHappiness::Run()
{
    if (CGameSprite* creature = TargetCreature(m_targetId)) {
        creature->m_nPreviousHappiness = creature->m_nHappiness;
        creature->m_nHappiness = m_happiness;
        creature->m_bHappinessChanged = 1;
    }
}

CMessageAddEffect::~CMessageAddEffect()
{
    delete m_pEffect;
}

void CMessageAddEffect::Run()
{
    CGameSprite* creature = TargetCreature(m_targetId);
    if (!creature || !m_pEffect)
        return;
    CGameEffect* effect = m_pEffect;
    m_pEffect = nullptr;
    creature->AddEffect(effect, 1, m_flag, 1);
}
