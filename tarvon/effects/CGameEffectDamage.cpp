// The damage step: the roll, the source's bonuses, the victim's
// resistances and the difficulty, the hit points by mode, the drain, and
// everything a hit shows and sets off, up to the death it makes; the
// images and stone skins that take a hit instead; the script triggers of
// the hit.

#include "tarvon/effects/EffectsDamage.h"

#include "pellix/base/EngineUtils.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/EffectsConditions.h"
#include "tarvon/effects/EffectsDeath.h"
#include "tarvon/effects/EffectsProtectiveStates.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameCreatures.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageSound.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/script/CAITrigger.h"
#include "tarvon/ui/CGameCursor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr uint32_t kDamageStateFrozen = 0x40;
constexpr uint32_t kDamageStatePetrified = 0x80;
constexpr uint32_t kDamageStateDead = 0x800;
constexpr int32_t kDamageKindStoneShatter = 64;
constexpr int32_t kDamageKindFrozenShatter = 128;
constexpr uint32_t kSpecialRoles = 0x3;
constexpr uint32_t kSpecialFist = 0x4;
constexpr uint32_t kSpecialQuiet = 0x20;
constexpr uint32_t kSpecialSaveForHalf = 0x100;
constexpr uint32_t kSpecialHalve = 0x200;
constexpr uint32_t kSpecialNoWake = 0x400;
constexpr uint32_t kSaveIgnoresImages = 0x1000000;
constexpr uint32_t kSaveNoDifficulty = 0x2000000;
constexpr int32_t kOpcodeDrain = 18;
constexpr int32_t kDrainModeOnce = 6;
constexpr int32_t kOpcodeSleep = 39;
constexpr int32_t kOpcodeMirrorImages = 159;
constexpr int32_t kOpcodeStoneSkins = 218;
constexpr int32_t kOpcodeGolemSkins = 314;
constexpr int32_t kStatLuckId = 32;
constexpr int32_t kStatLinkMode = 140;
constexpr int32_t kStatLinkId = 141;
constexpr int kSpellStateNoWake = 36;
constexpr uint8_t kSoundHurt = 12;
constexpr uint8_t kSoundBadlyHurt = 14;
constexpr int16_t kDamageTriggerHitBy = 32;
constexpr int16_t kDamageTriggerAttackedBy = 2;
constexpr int16_t kDamageTriggerDamaged = 204;
constexpr int32_t kPoisonSoundDelay = 100;
constexpr int32_t kTooltipCursor = 101;
constexpr uint32_t kAutoPauseKilled = 32;
constexpr uint32_t kAutoPauseBadlyHurt = 8;
constexpr int32_t kFistSlot = 10;

const CGameEffectDamage::TypeInfo kDamageTypes[] = {
    {CGameEffectDamage::kCrushing, 22, 9, 3, 0, -9, 8, 4, 0xBED7D7},
    {CGameEffectDamage::kAcid, 17, 4, 8, 4, -6, 0, 4, 0x19BBA8},
    {CGameEffectDamage::kCold, 15, 2, 6, 3, -6, 32, 4, 0xFFBF00},
    {CGameEffectDamage::kElectricity, 16, 3, 5, 2, -6, 256, 4, 0xFFF97D},
    {CGameEffectDamage::kFire, 14, 1, 0, 1, -6, 1, 4, 0x2A9C},
    {CGameEffectDamage::kPiercing, 23, 8, 1, 0, -9, 8, 4, 0xBED7D7},
    {CGameEffectDamage::kPoison, 74, 6, 9, -1, INT32_MIN, 4, 4, 0x76E4C7},
    {CGameEffectDamage::kMagic, 73, 5, 7, -1, INT32_MIN, 4, 4, 0xD7FF},
    {CGameEffectDamage::kMissile, 24, 10, 4, 0, INT32_MIN, 4, 4, 0xBED7D7},
    {CGameEffectDamage::kSlashing, 21, 7, 2, 0, -9, 8, 4, 0xBED7D7},
    {CGameEffectDamage::kMagicFire, 19, 1, 10, 1, -6, 1, 4, 0x2A9C},
    {CGameEffectDamage::kMagicCold, 20, 2, 11, 3, -6, 32, 4, 0xFFBF00},
    {CGameEffectDamage::kStunning, 22, 9, 12, -1, INT32_MIN, 4, 4, 0xBED7D7},
};

CGameObject* DamageObject(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1 || game->m_objectRegistry.GetShared(uint32_t(id), &object) != 0)
        return nullptr;
    return object;
}

// Hit points live in a signed 16-bit field: a change beyond it holds at
// its ends, so that a huge hit cannot wrap round into healing.
void SetDamageHitPoints(CGameSprite& creature, int64_t value)
{
    const int16_t held = int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
    creature.m_baseStats.m_hitPoints = held;
    creature.m_nHitPoints = held;
}

// value + value × percent / 100 on 32-bit values, truncating toward zero.
int32_t AddPercent(int32_t value, int32_t percent)
{
    return int32_t(int64_t(value) + int64_t(value) * percent / 100);
}

bool ProtectedFromGameOverDamage(const CVasGame& game)
{
    if (game.m_nGameOverDelay > 0)
        return true;
    const CScreenWorld* world = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    return world != nullptr && world->m_bStateOverride && world->m_nStateOverrideTime <= 0;
}

// The record of an effect the damage creates, placed at the victim as its
// own.
void PlaceAtVictim(CGameEffect& effect, const CGameSprite& victim, const CPoint& target)
{
    effect.m_source = victim.m_position;
    effect.m_sourceId = victim.m_id;
    effect.m_originatorId = -1;
    effect.m_target = target;
}

bool HoldsDrainOnce(const CGameEffectList& list)
{
    for (POSITION at = list.GetHeadPosition(); at;) {
        const CGameEffect* effect = list.GetNext(at);
        if (effect->m_effectId == kOpcodeDrain && effect->m_dWFlags == kDrainModeOnce)
            return true;
    }
    return false;
}

void SetParam1OfOpcode(CGameSprite& creature, int32_t opcode, int32_t value)
{
    creature.m_timedEffectList.ChangeParam1(opcode, value, false, 0, false, false);
    creature.m_equipedEffectList.ChangeParam1(opcode, value, false, 0, false, false);
}

} // namespace

const CGameEffectDamage::TypeInfo* CGameEffectDamage::FindType(uint32_t type)
{
    for (const TypeInfo& info : kDamageTypes)
        if (info.type == type)
            return &info;
    return nullptr;
}

int32_t CGameEffectDamage::ApplyEffect(CGameSprite* target)
{
    CVasGame* game = GameGetGame();
    // A creature still being read, or in no area, waits.
    if (target == nullptr || game == nullptr || target->m_bLoading || target->m_area == nullptr)
        return 1;

    // The roles.
    CGameSprite* victim = target;
    CGameSprite* sourceRole = GameResolveCreature(m_sourceId);
    const uint32_t roles = m_special & kSpecialRoles;
    if (roles != 0 && sourceRole == nullptr) {
        // Left on its list without its source, the effect would stop its
        // creature's pass at this entry on every pass: it ends here.
        m_done = 1;
        return 0;
    }
    if (roles == 2)
        std::swap(victim, sourceRole);
    if (m_special & kSpecialFist) {
        if (sourceRole == nullptr) {
            m_done = 1;
            return 0;
        }
        if (sourceRole->m_nSelectedWeaponSlot != kFistSlot)
            return 0;
    }

    // The hit points before; an invulnerable body, or the protected party at a
    // game over, takes nothing and the effect is done.
    victim->m_bColorResetWanted = 1;
    const int32_t h0 = victim->m_baseStats.m_hitPoints;
    if (victim->m_pAnimation != nullptr && victim->m_pAnimation->IsInvulnerable()) {
        m_done = 1;
        return 1;
    }
    if (ProtectedFromGameOverDamage(*game) && m_sourceRes == CResRef("SPIN823")) {
        m_done = 1;
        return 1;
    }

    // The hit comes from where its source stands (any kind of object), or
    // from its source point when it names none.
    int32_t direction = 0;
    if (m_sourceId == -1)
        direction = target->GetDirectionTo(m_source);
    else if (const CGameObject* from = DamageObject(m_sourceId))
        direction = target->GetDirectionTo(from->m_position);

    // A statue or block of ice shatters; the dead take nothing more.
    const uint32_t baseState = victim->m_baseStats.m_generalState;
    if (baseState & (kDamageStatePetrified | kDamageStateFrozen)) {
        const int32_t kind =
            (baseState & kDamageStatePetrified) ? kDamageKindStoneShatter : kDamageKindFrozenShatter;
        victim->AddEffect(CGameEffectDeath::CausedBy(*this, kind), 1, 1, 1);
        m_done = 1;
        return 1;
    }
    if ((baseState & kDamageStateDead) || h0 < -9) {
        m_done = 1;
        return 1;
    }

    // The roll.
    const CEffectiveStats& previous = victim->m_previousStats;
    const int32_t minimum = previous.m_minHitPoints;
    const int32_t luck = previous.GetStat(kStatLuckId);
    const int32_t dice = std::clamp(m_numDice, 0, 255);
    int32_t rolled = m_effectAmount;
    for (int32_t die = 0; die < dice; ++die)
        rolled += BiasedRandom(m_diceSize, -luck) + 1;
    m_effectAmount = rolled;
    const bool feedback = rolled != 0 && !(m_special & kSpecialQuiet);
    const int16_t sequence = victim->m_nSequence;

    // Percentages, resistance and difficulty.
    const int32_t mode = int32_t(uint32_t(m_dWFlags) & 0xFFFF);
    const uint32_t type = uint32_t(m_dWFlags) & 0xFFFF0000u;
    const TypeInfo* info = FindType(type);
    const int32_t resistance = info != nullptr ? victim->GetActiveStats().GetStat(info->resistStat) : 0;
    const int32_t maximum = previous.m_maxHitPoints;
    int32_t dealt = rolled;
    if (mode == 0) {
        if (sourceRole != nullptr) {
            const CEffectiveStats& bonus = sourceRole->m_derivedStats;
            dealt = AddPercent(dealt, bonus.m_damagePercentBonus[0]);
            if (info != nullptr)
                dealt = AddPercent(dealt, bonus.m_damagePercentBonus[info->bonusIndex]);
        }
        if (resistance != 0)
            dealt = AddPercent(dealt, -resistance);
        const CGameOptions& options = *game->GetOptions();
        if (game->GetPortraitSlot(victim->m_id) != -1 && !(m_savingThrowType & kSaveNoDifficulty) &&
            !options.m_bSuppressExtraDifficultyDamage) {
            const int32_t percent = GameInSession() ? options.m_nMPDifficultyMultiplier
                                                    : options.m_nDifficultyMultiplier;
            dealt = AddPercent(dealt, percent);
            if (maximum <= 13 && dealt > maximum)
                dealt = maximum - 1;
        }
        m_effectAmount = dealt;
    }

    // A spell being cast is lost unless the hit was shrugged off.
    if (mode != 0 || resistance <= 99) {
        victim->m_bSpellDisrupted = 1;
        victim->m_nCastingPair = 0;
    }

    // A linked object leaves with the hit.
    const CEffectiveStats& active = victim->GetActiveStats();
    if (active.GetStat(kStatLinkMode) == 2 && active.GetStat(kStatLinkId) != -1)
        if (CGameSprite* linked = GameResolveCreature(active.GetStat(kStatLinkId)))
            linked->m_bRemoveMe = 1;
    victim->m_bStatsChanged = 1;

    // The hurt sound; poison's at most once per countdown.
    if (type == kPoison) {
        if (victim->m_nDamageCountdown <= 0) {
            victim->m_nDamageCountdown = kPoisonSoundDelay;
            GamePostMessage(new CMessagePlaySound(kSoundHurt, 1, 1, victim->m_id, victim->m_id));
        }
    } else if (feedback) {
        GamePostMessage(new CMessagePlaySound(kSoundHurt, 1, 1, victim->m_id, victim->m_id));
    }

    // The hit points by mode.
    int64_t hitPoints = h0;
    switch (mode) {
    case 0:
        if (m_special & kSpecialHalve)
            m_effectAmount /= 2;
        if (feedback)
            DisplayDamageFeedback(victim, rolled - dealt);
        if (m_effectAmount >= 1)
            GamePostMessage(
                new CMessageSetTrigger(CAITrigger(kDamageTriggerDamaged, m_effectAmount), victim->m_id, victim->m_id));
        hitPoints -= m_effectAmount;
        break;
    case 1: hitPoints = std::min(m_effectAmount, maximum); break;
    case 2: hitPoints = int32_t(int64_t(h0) * m_effectAmount / 100); break;
    case 3: hitPoints -= int32_t(int64_t(m_effectAmount) * maximum / 100); break;
    default: break;
    }
    SetDamageHitPoints(*victim, hitPoints);
    int32_t h = victim->m_baseStats.m_hitPoints;

    // The drain gives what the victim lost to the source.
    const uint32_t special = m_special;
    if (special == 1 || special == 2 || special == 8 || special == 16) {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(kOpcodeDrain));
        record.m_effectAmount = uint32_t(h0 - h);
        record.m_duration = m_duration;
        CGameEffect* drain = (special == 1 || special == 8)
                                 ? CreateFromItemEffect(&record, m_source, m_sourceId, m_target, m_originatorId)
                                 : CreateFromItemEffect(&record, m_target, m_originatorId, m_source, m_sourceId);
        if (drain != nullptr) {
            PlaceAtVictim(*drain, *victim, m_target);
            bool send = true;
            if (special == 8 || special == 16) {
                drain->m_dWFlags = kDrainModeOnce;
                if (sourceRole != nullptr && HoldsDrainOnce(sourceRole->m_timedEffectList))
                    send = false;
            }
            if (send)
                GamePostMessage(new CMessageAddEffect(drain, 0, victim->m_id, m_sourceId));
            else
                delete drain;
        }
    }

    // The flash, and the tooltip of a party member under the pointer.
    victim->m_bHitMarker = 1;
    victim->m_nHitMarkerIntensity = 128;
    victim->m_nHitMarkerCountdown = 128;
    if (const CGameCursor* cursor = GameCursorGet())
        if (cursor->m_nCurrentCursor == kTooltipCursor && victim->m_area->m_nPickedId == victim->m_id &&
            victim->IsPartyMember())
            victim->UpdateHealthTooltip();

    // Sound, visual (facing the way the hit came) and the flinch.
    PlayDamageSound(type, victim);
    const int32_t lost = h0 - h;
    if (info != nullptr && info->visual == 0)
        victim->PlayBlood(direction, lost > 5 ? 4 : 5);
    else if (info != nullptr && info->visual > 0)
        victim->PlayDamageVisual(info->visual, 0, (3 * lost) & 0xFF);
    if (sequence != CGameSprite::kSeqDamage && sequence != CGameSprite::kSeqDie &&
        sequence != CGameSprite::kSeqTwitch && sequence != CGameSprite::kSeqSleep)
        victim->SetSequence(CGameSprite::kSeqDamage);

    // A minimum holds.
    if (minimum >= 1 && h <= 0) {
        SetDamageHitPoints(*victim, minimum);
        h = victim->m_baseStats.m_hitPoints;
    }

    // Every hit wakes.
    if (!victim->m_derivedStats.HasSpellState(kSpellStateNoWake) && !(m_special & kSpecialNoWake)) {
        auto* awaken = new CGameEffectAwaken();
        awaken->m_effectId = 2;
        awaken->m_source = m_source;
        awaken->m_sourceId = m_sourceId;
        awaken->m_originatorId = m_originatorId;
        victim->AddEffect(awaken, 1, 1, 1);
    }

    // Death, or a knock-out for stunning.
    if (h <= 0) {
        if (game->GetPortraitSlot(victim->m_id) != -1 && h >= -19) {
            SetDamageHitPoints(*victim, 0);
            h = 0;
        }
        int32_t kind = 0;
        if (info != nullptr)
            kind = h <= info->deathThreshold ? info->deepKind : info->kind;
        if (type == kStunning) {
            CItemEffectRecord record;
            record.InitForOpcode(uint16_t(kOpcodeSleep));
            record.m_duration = uint32_t(15 * (1 - h));
            CGameEffect* sleep = CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
            if (sleep != nullptr)
                PlaceAtVictim(*sleep, *victim, m_target);
            SetDamageHitPoints(*victim, 1);
            h = 1;
            victim->AddEffect(sleep, 1, 1, 1);
        } else if (victim->m_timedEffectList.FindEffect(CGameEffectDeath::kOpcode, -1) == nullptr) {
            // Only the blow that fells the victim brings its death: one that
            // lands later in the same pass, while that death waits in the
            // list, would count the death (and the killer's experience)
            // again.
            CGameObject* killer = DamageObject(m_sourceId);
            if (killer != nullptr && (killer->GetObjectType() & OBJECT_SCRIPTED) != 0)
                static_cast<CGameAIBase*>(killer)->AutoPause(kAutoPauseKilled);
            victim->AddEffect(CGameEffectDeath::CausedBy(*this, kind), 1, 1, 1);
        }
    }

    // The cry of one badly hurt.
    const int32_t divisor = std::max(1, maximum);
    const int32_t before = h0 * 100 / divisor;
    const int32_t after = h * 100 / divisor;
    if (after >= 1 && after <= 29 && (before > 30 || (PellixRand() & 0x7FFF) < 3277)) {
        GamePostMessage(new CMessagePlaySound(kSoundBadlyHurt, 1, 0, victim->m_id, victim->m_id));
        victim->AutoPause(kAutoPauseBadlyHurt);
    }

    m_done = 1;
    return 1;
}

int32_t CGameEffectDamage::OnAddSpecific(CGameSprite* target)
{
    CGameObject* source = DamageObject(m_sourceId);
    if (target == nullptr || source == nullptr)
        return 1;
    const CAIObjectType& cause = source->GetAIType();
    const int32_t type = int32_t(uint32_t(m_dWFlags) >> 16);
    GamePostMessage(new CMessageSetTrigger(CAITrigger(kDamageTriggerHitBy, cause, type), m_sourceId, target->m_id));
    GamePostMessage(new CMessageSetTrigger(CAITrigger(kDamageTriggerAttackedBy, cause, 0), m_sourceId, target->m_id));
    if (cause.m_ea <= 30 && (target->IsInDialogAction() || target->m_nTalkTicks != 0)) {
        auto* end = new CMessageCheckForForcedDialogEnd(m_sourceId, target->m_id);
        end->m_flag = 0;
        GamePostMessage(end);
    }
    return 1;
}

int32_t CGameEffectDamage::CheckSave(CGameSprite* target, uint8_t* saveRolls, uint8_t* resistRoll)
{
    if (target == nullptr)
        return 0;
    const uint32_t type = uint32_t(m_dWFlags) & 0xFFFF0000u;
    // An image takes the hit with chance n in n + 1, before luck.
    const int32_t images = target->m_nMirrorImageCount;
    if (images > 0 && type != kPoison && !(m_savingThrowType & kSaveIgnoresImages) &&
        BiasedRandom(images + 1, target->m_previousStats.GetStat(kStatLuckId)) != 0) {
        GamePostMessage(new CMessageVisualEffect(CMessageVisualEffect::kMirrorImages, uint8_t(images - 1),
                                                 target->m_id, target->m_id));
        SetParam1OfOpcode(*target, kOpcodeMirrorImages, images - 1);
        target->m_bStatsChanged = 1;
        return 0;
    }
    // Stone skins take the physical and stunning hits.
    if (type == kCrushing || type == kPiercing || type == kMissile || type == kSlashing || type == kStunning) {
        const int32_t skins = target->m_derivedStats.m_stoneSkins;
        if (skins >= 1) {
            SetParam1OfOpcode(*target, kOpcodeStoneSkins, skins - 1);
            target->m_bStatsChanged = 1;
            return 0;
        }
        if (target->GetActiveStats().m_stoneSkinsGolem >= 1) {
            SetParam1OfOpcode(*target, kOpcodeGolemSkins, target->m_derivedStats.m_stoneSkinsGolem - 1);
            target->m_bStatsChanged = 1;
            return 0;
        }
    }
    // The saving throw; a save with save-for-half still hits, at half.
    const int32_t result = CGameEffect::CheckSave(target, saveRolls, resistRoll);
    if (result != 0)
        return result;
    if (resistRoll != nullptr && (*resistRoll & 0x80))
        return 0;
    if (m_special & kSpecialSaveForHalf) {
        m_special |= kSpecialHalve;
        return 1;
    }
    return 0;
}
