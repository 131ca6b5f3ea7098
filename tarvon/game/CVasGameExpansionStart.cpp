// The move of a game into the expansion campaign.

#include "tarvon/game/CVasGame.h"

#include "pellix/app/EngineIdentity.h"
#include "tarvon/objects/CGameAIGame.h"

namespace {

const CPoint kExpansionStart{1300, 1840};

} // namespace

void CVasGame::BeginExpansionCampaign(int32_t createdCharacter, int32_t giveBag, int32_t xpShortfall)
{
    (void)createdCharacter;
    (void)giveBag;
    (void)xpShortfall;
    m_bMissionPack25 = 1;
    if (m_bExpansionCampaign)
        return;
    // The sibling game has a shorter move of its own, not made yet.
    if (g_engineIdentity.engineMode == 2)
        return;
    MovePartyToStart(CResRef("WorldM25"), CResRef("AR4000"), kExpansionStart);
    // A campaign of the campaign table repeats the move on every call.
    if (!m_bCampaignSet)
        m_bExpansionCampaign = 1;
    CGameObject* object = nullptr;
    if (m_nGameScriptId != -1
        && m_objectRegistry.GetExclusive(uint32_t(m_nGameScriptId), &object) == CGameObjectRegistry::kSuccess
        && object->GetObjectType() == CGameObject::kTypeGameScript)
        static_cast<CGameAIGame*>(object)->SetGameScript(CResRef("TARVON25"));
}
