// Actions that change what a creature is: another creature takes its place
// (194, 219), it takes another's look (270, 285), the party script of its
// row in "PARTYAI" guides it (409), or it forgets a memorised spell (147).

#include "tarvon/creature/CGameSprite.h"

#include "pellix/base/PellixLog.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/script/CAIScript.h"

#include <cstring>

namespace {

constexpr int kReplacementResourceType = 1009;
constexpr int16_t kActionReplaceWithVisuals = 194;
constexpr int16_t kActionCopyBaseLook = 285;
constexpr uint16_t kOpcodeSpellHitVisual = 141;
constexpr uint32_t kReplacementVisuals[] = {14, 12, 13};
constexpr int32_t kPartyScriptLevel = 4;

} // namespace

int16_t CGameSprite::ReplaceWithCreature()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return STEP_FAILED;
    const CAIAction& action = m_curAction;
    // A party member stays beside its replacement.
    if (game->GetPortraitSlot(m_id) == -1)
        m_bRemoveMe = 1;
    // A creature outside every area has nowhere to put its replacement:
    // one made anyway would be registered and never placed.
    if (m_area == nullptr)
        return STEP_FAILED;
    // The replacement is built from the named creature file with this
    // creature's placement.
    const CResRef name(action.m_name1);
    if (!dimmResExists(name.GetResRefStr().GetString(), kReplacementResourceType))
        return STEP_FAILED;
    CResHelper<CResCRE, kReplacementResourceType> resource;
    resource.SetResRef(name);
    const void* image = resource.Demand();
    if (image == nullptr)
        return STEP_FAILED;
    const uint64_t facingAndScripts = (uint64_t(1) << 32) | uint16_t(m_nTargetDirection);
    CGameSprite* replacement =
        CGameSprite::Create(image, uint32_t(resource.GetRes()->m_nSize), m_actorValue, m_expiryTime, m_distance1,
                            m_distance2, m_hoursMask, m_placementPoint, facingAndScripts);
    if (replacement == nullptr)
        return STEP_FAILED;
    // One that cannot be changed is not left behind: a party member's
    // action would make another every step.
    CGameObject* locked = nullptr;
    if (game->m_objectRegistry.GetExclusive(uint32_t(replacement->m_id), &locked) != CGameObjectRegistry::kSuccess
        || locked != replacement) {
        PellixLog("Creature %s: its replacement %s cannot be taken over; it is not made\n", m_scriptName,
                  name.GetResRefStr().GetString());
        game->m_objectRegistry.Delete(uint32_t(replacement->m_id));
        delete replacement;
        return STEP_FAILED;
    }
    replacement->m_restingPoint = m_restingPoint;
    // It takes the name, the hit points and, when dead, the dead state.
    replacement->SetResRef(name);
    replacement->m_baseStats.m_hitPoints = m_baseStats.m_hitPoints;
    replacement->m_nHitPoints = m_baseStats.m_hitPoints;
    // Dead in every form its state is read from, so that it enters the
    // area as a body and is not counted among the living.
    if (m_baseStats.m_hitPoints < 1) {
        replacement->m_baseStats.m_generalState |= kStateDead;
        replacement->GetActiveStats().m_stateFlags |= kStateDead;
        replacement->m_derivedState |= kStateDead;
    }
    // It stands where this one stood, lying when dead, and answers to its
    // script name.
    if (m_area) {
        const bool lying = (replacement->m_baseStats.m_generalState & kStateDead) != 0
                           && replacement->m_pAnimation != nullptr && replacement->m_pAnimation->CanLieDown();
        const uint8_t listType =
            lying ? uint8_t(1)
                  : (replacement->m_pAnimation ? replacement->m_pAnimation->GetListType() : uint8_t(DRAW_LIST_FRONT));
        replacement->AddToArea(m_area, m_position, 0, listType);
        char scriptName[33] = {};
        std::memcpy(scriptName, replacement->m_scriptName, 32);
        m_area->AddScriptingName(scriptName, replacement->m_id);
    }
    // It keeps this creature's timed effects.
    for (POSITION pos = m_timedEffectList.GetHeadPosition(); pos;)
        if (CGameEffect* copy = m_timedEffectList.GetNext(pos)->Copy())
            replacement->m_timedEffectList.AddTail(copy);
    // The replacement with visuals shows them on arrival.
    if (action.m_actionId == kActionReplaceWithVisuals) {
        CItemEffectRecord record;
        record.InitForOpcode(kOpcodeSpellHitVisual);
        record.m_durationType = 1;
        for (uint32_t visual : kReplacementVisuals) {
            record.m_dWFlags = visual;
            if (CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, m_position, m_id, CPoint(-1, -1), -1))
                GamePostMessage(new CMessageAddEffect(effect, 0, m_id, replacement->m_id));
        }
    }
    return STEP_FINISHED;
}

int16_t CGameSprite::CopyAppearance(CGameSprite* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    UnequipAll(1);
    // The shape the target shows now, or its own.
    const uint32_t animationId = m_curAction.m_actionId == kActionCopyBaseLook ? target->m_baseStats.m_animationType
                                                                             : target->m_animationId;
    m_baseStats.m_animationType = animationId;
    if (CGameAnimationType* animation = CGameAnimationType::CreateAnimationType(
            uint16_t(animationId), target->m_baseStats.m_colors, target->m_nTargetDirection)) {
        // The footprint on the search map belongs to the old body's size.
        const bool marked = m_area != nullptr && !IsFlat();
        if (marked)
            RemoveFromSearchMap();
        delete m_pAnimation;
        m_pAnimation = animation;
        m_animationId = uint16_t(animationId);
        if (marked)
            AddToSearchMap(1);
    }
    m_sName = target->GetName(false);
    m_baseStats.m_name = target->m_baseStats.m_name;
    m_baseStats.m_apparentName = target->m_baseStats.m_name;
    EquipAll(1);
    GamePostMessage(new CMessageAnimationChange(uint16_t(animationId), m_id, m_id));
    GamePostMessage(new CMessageColorChange(m_baseStats.m_colors, 1, m_id, m_id));
    return STEP_FINISHED;
}

int16_t CGameSprite::SetPartyAIScript()
{
    CVasGame* game = GameGetGame();
    if (!game)
        return STEP_FINISHED;
    const CString script = game->m_ruleTables.GetPartyAIScript(this);
    SetScript(kPartyScriptLevel, new CAIScript(CResRef(script), true));
    return STEP_FINISHED;
}

int16_t CGameSprite::ForgetMemorizedSpell()
{
    CString name = m_curAction.m_name1;
    if (name.IsEmpty())
        GetSpellResRefFromId(m_curAction.m_int1, name);
    return UseUpMemorizedSpell(CResRef(name));
}
