// Turning undead by an effect: the source creature turns the target as its
// own turning would.

#include "tarvon/effects/EffectsMarkers.h"

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

int32_t CGameEffectTurnUndead::ApplyEffect(CGameSprite* target)
{
    m_done = 1;
    CVasGame* game = GameGetGame();
    CGameSprite* turner = game != nullptr ? game->ResolveCreature(m_sourceId) : nullptr;
    if (turner == nullptr || turner->m_area == nullptr || turner->m_area != target->m_area)
        return 1;
    if (turner->TurnUndeadTarget(*target))
        PlayEffectSound(CResRef("ACT_06"), turner);
    return 1;
}
