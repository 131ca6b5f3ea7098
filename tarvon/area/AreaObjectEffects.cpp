/*
 * Carries out what effects do to doors and containers: unwrapping an effect file, reporting a
 * found trap, casting a spell and summoning a creature. What another object has to do is posted as
 * a message to it, while nested effects and summoned creatures are built directly and returned. A
 * source id of -1 stands for no source, and the steps that need a source do nothing then.
 */
#include "tarvon/area/AreaObjectEffects.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/res/CResTables.h"
#include "pellix/resman/CResHelper.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/EffectFile.h"
#include "tarvon/effects/Summoning.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/script/CAIAction.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/screens/CScreenWorld.h"

namespace areaeffects {

// Gives null in three cases: the outer effect has a non-zero amount, the nesting is too deep, or
// the file yields no effect. Only the second writes the log line here. With kMaxDepth at 8, a call
// with nDepth 7 still goes through and one with 8 is refused.
CGameEffect* NestedEffect(const CGameEffect& outer, int32_t nDepth)
{
    if (outer.m_effectAmount != 0)
        return nullptr;
    // A file may name itself; the nesting stops here instead of running on.
    if (nDepth + 1 > kMaxDepth) {
        PellixLog("Effect file %.8s refused: nested deeper than %d", outer.m_res.GetResRef(), kMaxDepth);
        return nullptr;
    }
    CGameEffect* inner = CreateEffectFromResource(outer.m_res);
    if (!inner)
        return nullptr;
    // These values replace what the file's own effect came with, so the inner effect acts for the
    // same source, at the same points and for the same time as the outer one.
    inner->m_sourceId = outer.m_sourceId;
    inner->m_source = outer.m_source;
    inner->m_target = outer.m_target;
    inner->m_duration = outer.m_duration;
    inner->m_durationType = outer.m_durationType;
    return inner;
}

void TellTrapFinder(const CGameEffect& effect, int32_t objectId)
{
    CVasGame* game = GameGetGame();
    CGameObject* source = nullptr;
    // The source may have left the game since the effect was made, so the pointer is used only
    // after the registry reports success.
    if (!game || effect.m_sourceId == -1
        || game->m_objectRegistry.GetShared(uint32_t(effect.m_sourceId), &source) != CGameObjectRegistry::kSuccess)
        return;
    CAIObjectType cause = source->GetAIType();
    // Set on a copy of the type, so the trigger names this one creature and the source itself is
    // not changed.
    cause.m_instance = source->m_id;
    GamePostMessage(new CMessageSetTrigger(CAITrigger(kTriggerTrapFound, cause, 0), source->m_id, objectId));
}

void TrapFoundFeedback(int32_t objectId)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return;
    const CGameOptions& options = *game->GetOptions();
    // The text and the pause hang on separate option bits, so either can happen without the other.
    // The pause also needs the world screen, and either a running session or that screen being
    // active.
    if (options.m_nEffectTextLevel & 0x10)
        GamePostMessage(new CMessageDisplayTextRef(-1, kTrapFoundText, 0, kFeedbackColor, -1, 0, 0, 0, 0, objectId, objectId));
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if ((options.m_nAutoPauseState & 0x400) && world && (GameInSession() || world->IsActive()))
        world->RequestAutoPause(objectId, kTrapPauseText, -1);
}

void CastSpellAtObject(const CGameEffect& effect, const CGameAIBase& object)
{
    // Both branches below need the source as the caster, so this test comes before the choice
    // between them.
    if (effect.m_sourceId == -1)
        return;
    if (effect.m_dWFlags != 0) {
        GamePostMessage(new CMessageFireSpell(effect.m_res, object.m_id, object.m_id, effect.m_sourceId));
        return;
    }
    CAIAction action(kActionCastAtObject, object.GetAIType(), effect.m_res.GetResRefStr());
    // Only the queued action carries the effect's amount; the immediate cast does not pass it on.
    action.m_int1 = effect.m_effectAmount;
    GamePostMessage(new CMessageAddAction(action, object.m_id, effect.m_sourceId));
}

void CastSpellAtPoint(const CGameEffect& effect, CGameAIBase& object)
{
    // Here the object casts the spell itself, so the branch works without a source. That is why
    // the source test comes after it, unlike in CastSpellAtObject.
    if (effect.m_dWFlags != 0) {
        object.FireSpellAtPoint(effect.m_res, effect.m_target, true, -1, nullptr, true, true);
        return;
    }
    if (effect.m_sourceId == -1)
        return;
    CAIAction action(kActionCastAtPoint, effect.m_res.GetResRefStr(), effect.m_target, effect.m_effectAmount);
    GamePostMessage(new CMessageAddAction(action, object.m_id, effect.m_sourceId));
}

CGameSprite* SummonCreature(const CGameEffect& effect, CGameArea* area)
{
    CPoint cell;
    // Fills cell with the place found, which the visual below needs; without a creature nothing is
    // played.
    CGameSprite* creature = SummonCreatureNear(effect.m_res, area, effect.m_target, nullptr, 0, &cell);
    if (creature == nullptr)
        return nullptr;
    PlaySummonVisual(effect.m_res2, cell, creature, area);
    // Parameter 2 picks the side: 0, 1 and 3 the summoner's allies, 5 its
    // enemies' (the ally and enemy values of the object specifiers).
    int32_t side = -1;
    // Any other value, such as 2 or 4, leaves side at -1 and the creature keeps the allegiance it
    // came with.
    if (effect.m_dWFlags == 0 || effect.m_dWFlags == 1 || effect.m_dWFlags == 3)
        side = 255;
    else if (effect.m_dWFlags == 5)
        side = 4;
    if (side != -1) {
        const uint8_t ea = uint8_t(side);
        // The side is held in four places, and all are written together so that the creature's
        // stored, live and starting types agree.
        creature->m_typeBytes[0] = ea;
        creature->m_aiObjectType.m_ea = ea;
        creature->m_liveType.m_ea = ea;
        creature->m_startType.m_ea = ea;
    }
    // The creature leaves when the summoning would have ended: the same
    // unsummon timer every summoning effect gives its creatures.
    if (effect.m_durationType != CGameEffect::kTimingPermanent)
        creature->AddEffect(MakeUnsummonTimer(effect), 0, 0, 0);
    creature->SetSequence(1);
    // Bits 11 to 14 of the random number give a direction from 0 to 15.
    creature->SetDirection(int16_t((PellixRand() >> 11) & 15));
    return creature;
}

} // namespace areaeffects
