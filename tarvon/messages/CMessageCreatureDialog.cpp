// Runs of the messages that set a creature's dialog wait, dialog and store
// flags and facing where they arrive.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageDialogState.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageStores.h"

namespace {

} // namespace

void CMessageSetDirection::Run()
{
    if (CGameSprite* creature = GameResolveCreature(m_targetId, true))
        creature->SetTargetDirection(creature->GetDirectionTo(m_point));
}
