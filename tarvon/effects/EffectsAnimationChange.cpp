// Effects that give a creature another body: an animation of another id, a
// polymorph into the form of a creature file (with its statistics, for a
// full one), and the other sex of a character animation. The animation
// object outlives the pass, so these rebuild it themselves and leave the
// animation reset flag for the pass when they end.

#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/effects/EffectsAppearance.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"

#include <cstring>
#include <memory>

namespace {

constexpr uint8_t kListFlying = 2;
constexpr int kCreatureResourceType = 1009;
constexpr int32_t kStatPolymorphed = 59;
constexpr int32_t kStatSexToggled = 193;
constexpr int32_t kMagicWeaponSlot = 34;
constexpr uint16_t kFemaleBit = 0x10;

uint16_t BaseAnimationId(const CGameSprite& creature) { return uint16_t(creature.m_baseStats.m_animationType); }

// The personal space of an animation built for a moment; -1 when no
// animation of that id can be built.
int32_t PersonalSpaceOf(uint16_t id, const uint8_t* colors, int32_t facing)
{
    CGameAnimationType* probe = CGameAnimationType::CreateAnimationType(id, colors, facing);
    if (probe == nullptr)
        return -1;
    const int32_t space = probe->GetPersonalSpace();
    delete probe;
    return space;
}

// The personal space in force: an override's, else the animation's.
int32_t SpaceInForce(const CGameSprite& creature)
{
    if (creature.m_bPersonalSpaceOverride)
        return creature.m_personalSpaceOverride;
    return creature.m_pAnimation != nullptr ? creature.m_pAnimation->GetPersonalSpace() : 0;
}

bool WalksOnGround(const CGameSprite& creature)
{
    return creature.m_area != nullptr && creature.m_pAnimation != nullptr &&
           creature.m_pAnimation->GetListType() != kListFlying;
}

void Rebuild(CGameSprite& creature, uint16_t id, const uint8_t* colors)
{
    delete creature.m_pAnimation;
    creature.m_animationId = id;
    creature.m_pAnimation = CGameAnimationType::CreateAnimationType(id, colors, creature.m_nDirection);
}

// A sequence the new body must start afresh passes through the ready one.
void RestartSequence(CGameSprite& creature)
{
    const int16_t sequence = creature.m_nSequence;
    if (sequence == CGameSprite::kSeqDie || sequence == CGameSprite::kSeqSleep) {
        creature.SetSequence(CGameSprite::kSeqReady);
        creature.SetSequence(sequence);
    }
}

void PostAnimation(const CGameSprite& creature, uint16_t id)
{
    GamePostMessage(new CMessageAnimationChange(id, creature.m_id, creature.m_id));
}

// The character's body for an id, its move scale kept.
void RebuildCharacter(CGameSprite& creature, uint16_t id)
{
    const uint8_t scale = creature.m_pAnimation != nullptr ? creature.m_pAnimation->GetMoveScale() : 0;
    creature.UnequipAll(1);
    Rebuild(creature, id, creature.m_baseStats.m_colors);
    RestartSequence(creature);
    creature.EquipAll(1);
    PostAnimation(creature, id);
    if (creature.m_pAnimation != nullptr && scale != 0)
        creature.m_pAnimation->SetMoveScale(scale);
}

bool IsCharacterAnimation(uint16_t id)
{
    const int top = id >> 12;
    return top == 5 || top == 6;
}

} // namespace

int32_t CGameEffectAnimationChange::OnAddSpecific(CGameSprite* target)
{
    (void)target;
    CVasGame* game = GameGetGame();
    CGameObject* source = nullptr;
    if (m_dWFlags == 1 && game != nullptr &&
        game->m_objectRegistry.GetShared(uint32_t(m_sourceId), &source) == CGameObjectRegistry::kSuccess &&
        source != nullptr && source->GetObjectType() == CGameObject::kTypeCreature)
        m_effectAmount = int32_t(BaseAnimationId(*static_cast<CGameSprite*>(source)));
    return 1;
}

int32_t CGameEffectAnimationChange::ApplyEffect(CGameSprite* target)
{
    static constexpr int32_t kReplaceOthers = 2;
    if (m_dWFlags == kReplaceOthers) {
        target->m_equipedEffectList.RemoveAllOfType(target, kOpcode, target->m_equipedEffectList.m_posCurrent);
        target->m_timedEffectList.RemoveAllOfType(target, kOpcode, target->m_timedEffectList.m_posCurrent);
    }
    target->m_bColorResetWanted = 1;
    const auto id = uint16_t(m_effectAmount & 0xFFFF);
    if (m_durationType == kTimingPermanent) {
        target->m_baseStats.m_animationType = uint32_t(m_effectAmount);
        m_done = 1;
    } else {
        m_done = 0;
    }
    if (target->m_pAnimation != nullptr && target->m_pAnimation->m_animationID == id)
        return 1;
    target->SetSequence(CGameSprite::kSeqReady);
    if (m_firstCall) {
        m_firstCall = 0;
        const int32_t space = PersonalSpaceOf(id, target->m_baseStats.m_colors, target->m_nDirection);
        if (space >= 0)
            m_param3 = space;
    }
    const bool moved = SpaceInForce(*target) != m_param3;
    if (moved) {
        if (target->m_pPath != nullptr || target->m_nPathNodes != 0)
            GamePostMessage(new CMessageDropPath(target->m_id, target->m_id));
        target->UnequipAll(1);
        if (WalksOnGround(*target))
            target->RemoveFromSearchMap();
    } else {
        target->UnequipAll(1);
    }
    Rebuild(*target, id, target->m_baseStats.m_colors);
    if (moved && WalksOnGround(*target))
        target->AddToSearchMap(1);
    target->EquipAll(1);
    target->JumpToPoint(target->m_position, 1, 1, 0, 0);
    PostAnimation(*target, id);
    return 1;
}

void CGameEffectAnimationChange::OnRemove(CGameSprite* target) { target->m_bAnimationChanged = 1; }

int32_t CGameEffectSexChange::ApplyEffect(CGameSprite* target)
{
    uint16_t id = BaseAnimationId(*target);
    if (!IsCharacterAnimation(id)) {
        m_done = 1;
        return 1;
    }
    target->m_bColorResetWanted = 1;
    // The start copy is what every pass restores the type from: taken from
    // itself, so that only a permanent change reaches it (a copy of the live
    // copy would make a second change in the same pass permanent).
    CAIObjectType type = target->GetAIType();
    CAIObjectType live = target->m_liveType;
    CAIObjectType start = target->m_startType;
    if (m_firstCall)
        m_firstCall = 0;
    else
        m_bRecompute = 0;
    const bool permanent = m_durationType == kTimingPermanent;
    if (m_dWFlags == 1) {
        if (m_effectAmount == 1)
            id = uint16_t(id & ~kFemaleBit);
        else if (m_effectAmount == 2)
            id = uint16_t(id | kFemaleBit);
        type.m_gender = live.m_gender = uint8_t(m_effectAmount);
        if (permanent)
            start.m_gender = uint8_t(m_effectAmount);
    } else if (m_dWFlags == 0) {
        // A second toggle in the same pass undoes the first.
        CEffectiveStats& stats = target->m_derivedStats;
        if (stats.GetStat(kStatSexToggled) == 0)
            id = uint16_t(id ^ kFemaleBit);
        StatisticScheme::SetStat(stats, kStatSexToggled, stats.GetStat(kStatSexToggled) == 0 ? 1 : 0);
        type.m_gender = live.m_gender = (id & kFemaleBit) ? 2 : 1;
        if (permanent && (start.m_gender == 1 || start.m_gender == 2))
            start.m_gender = uint8_t(3 - start.m_gender);
    }
    if (permanent && (m_dWFlags == 0 || m_dWFlags == 1)) {
        target->m_baseStats.m_animationType = (target->m_baseStats.m_animationType & 0xFFFF0000u) | id;
        m_done = 1;
    }
    target->SetAITypeAll(type, 0, 0);
    target->m_liveType = live;
    target->m_startType = start;
    RebuildCharacter(*target, id);
    return 1;
}

void CGameEffectSexChange::OnRemove(CGameSprite* target)
{
    const uint16_t id = BaseAnimationId(*target);
    if (IsCharacterAnimation(id))
        RebuildCharacter(*target, id);
}

bool CGameEffectPolymorph::ReadForm(FormCache& out) const
{
    CResHelper<CResCRE, kCreatureResourceType> resource;
    resource.SetResRef(m_res);
    const void* image = resource.Demand();
    if (image == nullptr)
        return false;
    auto form = std::make_unique<CGameSprite>();
    form->LoadFromCreatureData(image, uint32_t(resource.GetRes()->m_nSize));
    form->SetResRef(m_res);
    out.res = m_res;
    out.animationId = BaseAnimationId(*form);
    std::memcpy(out.colors, form->m_baseStats.m_colors, sizeof(out.colors));
    for (size_t i = 0; i < kCopiedCount; ++i)
        out.stats[i] = form->m_derivedStats.GetStat(kCopiedStats[i]);
    return true;
}

int32_t CGameEffectPolymorph::ApplyEffect(CGameSprite* target)
{
    static constexpr int32_t kFull = 0;
    // No form named: the polymorph effects and the form's weapon go, and the
    // statistics are rebuilt.
    target->m_bColorResetWanted = 1;
    if (!m_res.IsValid()) {
        target->m_timedEffectList.RemoveAllOfType(target, kOpcode, target->m_timedEffectList.m_posCurrent,
                                                  m_dWFlags);
        target->m_equipedEffectList.RemoveAllOfType(target, kOpcode, target->m_equipedEffectList.m_posCurrent,
                                                    m_dWFlags);
        target->RemoveItemFromSlot(kMagicWeaponSlot, 0);
        m_done = 1;
        m_bRecompute = 1;
        return 1;
    }
    // The form is read from its file on the first pass only; a form that
    // cannot be read changes nothing and the effect waits.
    if (!m_bFormRead || m_form.res != m_res) {
        if (!ReadForm(m_form))
            return 1;
        m_bFormRead = true;
    }
    // A pass after the first changes nothing while the body already has the
    // form's animation; the worn items come off before the change.
    const bool first = m_firstCall != 0;
    if (!first) {
        if (target->m_pAnimation != nullptr && target->m_pAnimation->m_animationID == uint16_t(m_param4) &&
            m_dWFlags != kFull)
            return 1;
        target->UnequipAll(1);
    } else {
        target->UnequipAll(target->m_derivedStats.GetStat(kStatPolymorphed) != 0 ? 0 : 1);
        m_firstCall = 0;
    }
    // The form's animation id is kept in the record.
    m_param4 = int32_t(m_form.animationId);
    const auto formId = uint16_t(m_param4);
    // A full polymorph disables the buttons and the spell casting of the
    // creature's own form.
    CEffectiveStats& stats = target->m_derivedStats;
    if (m_dWFlags == kFull) {
        for (int button = 2; button <= 5; ++button)
            stats.m_disableButton[button] = 1;
        stats.m_disableSpellType[0] = 1;
        stats.m_disableSpellType[1] = 1;
    }
    // The form's personal space, read on the first pass.
    if (first) {
        const int32_t space = PersonalSpaceOf(formId, target->m_baseStats.m_colors, target->m_nDirection);
        if (space >= 0)
            m_param3 = space;
    }
    // A new body, or only the items back on: a body that changes keeps its
    // sequence and frame, its footprint and, unless fully changed, its pace.
    const bool changed = target->m_pAnimation == nullptr || target->m_pAnimation->m_animationID != formId ||
                         std::memcmp(m_form.colors, target->m_baseStats.m_colors, 7) != 0;
    if (!changed) {
        target->EquipAll(1);
    } else {
        if (target->m_pAnimation == nullptr || target->m_pAnimation->m_animationID != formId)
            target->SetSequence(CGameSprite::kSeqReady);
        bool moves = false;
        if (first && SpaceInForce(*target) != m_param3) {
            moves = true;
            if ((target->m_pPath != nullptr || target->m_nPathNodes != 0) && m_param3 != 0)
                GamePostMessage(new CMessageDropPath(target->m_id, target->m_id));
        }
        bool keepScale = false;
        uint8_t oldScale = 0;
        if (target->m_pAnimation != nullptr) {
            oldScale = target->m_pAnimation->GetMoveScale();
            keepScale = m_dWFlags != kFull || oldScale != target->m_pAnimation->GetMoveScaleBase();
        }
        const bool onGround = moves && WalksOnGround(*target);
        if (onGround)
            target->RemoveFromSearchMap();
        for (uint8_t range = 0; range < 7; ++range)
            stats.m_colorRanges.Add(range, m_form.colors[range]);
        PostAnimation(*target, formId);
        GamePostMessage(new CMessageColorChange(target->m_id, target->m_id));
        int16_t cycle = 0;
        int16_t frame = 0;
        const int16_t sequence = target->m_nSequence;
        const bool framed = target->m_pAnimation != nullptr && target->m_pAnimation->GetFrameAndCycle(cycle, frame);
        Rebuild(*target, formId, m_form.colors);
        if (onGround)
            target->AddToSearchMap(1);
        target->EquipAll(1);
        if (target->m_pAnimation != nullptr) {
            target->m_pAnimation->SetSequence(sequence);
            // Bounded: an animation whose frames never reach the noted one
            // stops after one pass over a long cycle.
            int16_t c = 0;
            int16_t f = 0;
            for (int step = 0; framed && step < 256 && target->m_pAnimation->GetFrameAndCycle(c, f) && f != frame;
                 ++step)
                target->m_pAnimation->IncrementFrame();
            if (keepScale && oldScale != target->m_pAnimation->GetMoveScale())
                target->m_pAnimation->SetMoveScale(oldScale);
        }
    }
    // A full polymorph takes the form's statistics and rebuilds the action bar.
    if (m_dWFlags == kFull) {
        StatisticScheme::SetStat(stats, kStatPolymorphed, 1);
        for (size_t i = 0; i < kCopiedCount; ++i)
            StatisticScheme::SetStat(stats, kCopiedStats[i], m_form.stats[i]);
        if (changed)
            target->RefreshButtonArray(255);
    }
    // The other machines learn the new body.
    if (changed && CVasGame::IsControlledHere(target)) {
        GamePostMessage(new CMessageSpriteUpdate(target->m_id));
        target->m_bSendFullUpdate = 0;
    }
    return 1;
}

void CGameEffectPolymorph::OnRemove(CGameSprite* target) { target->m_bAnimationChanged = 1; }
