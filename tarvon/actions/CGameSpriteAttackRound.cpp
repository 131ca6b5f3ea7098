// One creature's attack round on another: the round's timing against the
// attacker's animation, the frames that swing, land or shoot, the effects a
// hit carries, the charge a swing spends and the sound of the swing.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/actions/FightingFields.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/EngineUtils.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/sound/CSound.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CGameOptions.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageDialogFlow.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageTriggers.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CProjectile.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/script/CAITrigger.h"
#include "tarvon/ui/CButtonData.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace {

constexpr int16_t kTriggerAttacked = 0x0002;
constexpr int16_t kTriggerHit = 0x0020;
constexpr int32_t kFeedbackWeaponIneffective = 37;
constexpr int16_t kSeqSwing = 0;
constexpr int16_t kSeqReady = 7;
constexpr int16_t kSeqShoot = 8;
constexpr int16_t kSeqEmerge = 14;
constexpr int32_t kSlotNoWeaponChange = 34;
constexpr uint32_t kSlot34KeepsOffHandClear = 0x2000;
constexpr uint8_t kAnimationKindBurrowing = 3;
constexpr uint8_t kGoodSideLastEA = 30;
constexpr uint32_t kStateSilenced = 0x1000;
constexpr uint32_t kItemFlagMarksEffects = 0x1;
constexpr uint32_t kEffectFlagFromMarkedItem = 0x80000000u;
constexpr uint32_t kEffectFlagSpread = 0x4;
constexpr uint32_t kHitEffectFistOnly = 0x4;
constexpr uint32_t kAutoPauseItemSpent = 1;
constexpr int32_t kSoundSlotAttack = 11;

// Ability header fields the round reads.

// What an ability that an item lacks reads as.
const uint8_t kEmptyAbility[CItem::kAbilitySize] = {};

bool IsBurrowedOut(const CGameSprite& creature)
{
    return (creature.m_animationId >> 12) == kAnimationKindBurrowing && creature.m_pAnimation != nullptr &&
           !creature.m_pAnimation->IsAboveGround();
}

// Monster weapons with a sound of their own, played on the monster channel.
struct NamedSwing {
    const char* m_weapon;
    const char* m_sound;
};
constexpr NamedSwing kNamedSwings[] = {
    {"TUNNEK1", "TUNNK06"}, {"TUNNEK2", "TUNNK05"}, {"BASIL1", "BASIL06"}, {"BASIL2", "BASIL05"},
    {"BASILG1", "GBASI05"}, {"BASILG2", "GBASI06"}, {"BASILG3", "GBASI07"}, {"WEBHNT1", "WEBHN05"},
    {"WEBHNT2", "WEBHN06"}, {"WYVERN1", "WYVER05"}, {"WYVERN2", "WYVER06"}, {"WOLFWI1", "WWOLF07"},
    {"WOLFWI2", "WWOLF06"},
};
constexpr int kChannelSwing = 3;
constexpr int kChannelMonster = 13;

// The sound of a monster weapon named above, or null: the names are made
// into references once, as every blow of a fight asks.
const CResRef* NamedSwingSound(const CResRef& weapon)
{
    struct Entry {
        CResRef weapon, sound;
    };
    static const std::array<Entry, std::size(kNamedSwings)> table = [] {
        std::array<Entry, std::size(kNamedSwings)> entries;
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = {CResRef(kNamedSwings[i].m_weapon), CResRef(kNamedSwings[i].m_sound)};
        return entries;
    }();
    for (const Entry& entry : table)
        if (entry.weapon == weapon)
            return &entry.sound;
    return nullptr;
}

// The swing code of item types 15 to 30 (null: silent, types 24 and 28).
const char* SwingCode(uint16_t type)
{
    switch (type) {
    case 15: return "02";
    case 16: case 17: case 19: case 22: case 25: return "01";
    case 18: return "05";
    case 20: case 21: case 26: case 30: return "04";
    case 23: return "07";
    case 27: return "03";
    case 29: return "06";
    default: return nullptr;
    }
}

} // namespace

void CGameSprite::PlaySwingSound(CItem* weapon, CItem* launcher)
{
    if (GetActiveStats().m_stateFlags & kStateSilenced)
        return;
    int channel = kChannelSwing;
    CResRef name;
    bool named = false;
    if (weapon != nullptr)
        if (const CResRef* sound = NamedSwingSound(weapon->GetResRef())) {
            name = *sound;
            channel = kChannelMonster;
            named = true;
        }
    if (!named) {
        const CItem* typed = launcher != nullptr ? launcher : weapon;
        const uint16_t type = typed != nullptr ? typed->GetItemType() : 0;
        if (type >= 15 && type <= 30) {
            const char* code = SwingCode(type);
            if (code == nullptr)
                return;
            char text[8] = {'S', 'W', 'I', '_', code[0], code[1], 0, 0};
            const int32_t r = PellixRand() & 0x7FFF;
            if (r < 26215)
                text[6] = char('A' + (r * 5) / 32768);
            name = CResRef(text);
        } else {
            CVasGame* game = GameGetGame();
            if (game == nullptr)
                return;
            int32_t e = game->m_ruleTables.m_speechFirst[kSoundSlotAttack];
            const auto present = [this](int32_t index) {
                return index >= 0 && index < kVoiceEntries && m_baseStats.m_speech[index] != uint32_t(-1);
            };
            if (m_nSequence == 13 && present(e + 2))
                e += 2;
            else if (m_nSequence == 12 && present(e + 1))
                e += 1;
            if (e < 0 || e >= kVoiceEntries || g_pTarvonPellix == nullptr)
                return;
            CStringTableEntry entry;
            bool plain = false;
            if (!FetchVoiceEntry(e, false, entry, plain))
                return;
            name = CResRef(entry.m_soundResRef);
        }
    }
    if (name == CResRef())
        return;
    CSound sound;
    sound.SetResRef(name);
    sound.SetChannel(channel, m_area);
    sound.SetPitchVariance(5);
    sound.SetVolumeVariance(20);
    sound.SetFireForget(sound.GetLooping() ? 0 : 1);
    sound.PlayAtPosition(m_position.x, m_position.y, 0, 0);
}

int16_t CGameSprite::AttackRoundStep(CGameSprite* target)
{
    if (target == nullptr)
        return STEP_FAILED;
    // The attacked and hit triggers name the attacker as it is now; they
    // are made on the hit frame, the only one that sends them.
    // A target that has burrowed out of reach cannot be attacked.
    if (IsBurrowedOut(*target))
        return STEP_FAILED;
    // The weapon slot: the selected one, or the off hand on its turn unless a
    // two-handed weapon or the held slot keeps it clear.
    int32_t slot = m_nSelectedWeaponSlot;
    int16_t abilityIndex = int16_t(m_nSelectedWeaponAbility);
    if (slot == kSlotNoWeaponChange && m_items[kSlotNoWeaponChange] != nullptr &&
        (m_items[kSlotNoWeaponChange]->GetFlags() & kSlot34KeepsOffHandClear))
        m_bOffHandAttack = 0;
    CItem* offHand = m_items[kSlotOffHand];
    if (m_bOffHandAttack && offHand != nullptr && offHand->GetItemType() != CItem::kTypeShield) {
        if (IsTwoHandedWeaponSelected(offHand->GetItemType())) {
            m_bOffHandAttack = 0;
        } else {
            slot = kSlotOffHand;
            abilityIndex = 0;
        }
    }
    // A burrowed attacker comes up first.
    if (IsBurrowedOut(*this)) {
        Emerge();
        return STEP_INTERRUPTIBLE;
    }
    if (m_nSequence == kSeqEmerge)
        return STEP_INTERRUPTIBLE;
    // Without a weapon in the slot the best one is chosen and the fist strikes
    // now.
    CItem* weapon = slot >= 0 && slot < kSlotCount ? m_items[slot] : nullptr;
    if (weapon == nullptr) {
        SelectBestWeapon();
        slot = kSlotFist;
        abilityIndex = 0;
        weapon = m_items[kSlotFist];
    }
    if (weapon == nullptr)
        return STEP_FAILED;
    const uint8_t* ability = weapon->GetAbility(abilityIndex);
    if (ability == nullptr)
        ability = kEmptyAbility;
    // Count the weapon's use for the statistics screen.
    m_statistics.CountWeaponUse(weapon->GetResRef());
    // A ranged ability shoots from its launcher; a launcher alone does not
    // attack.
    const uint8_t type = ability[Fight::kType];
    const bool ranged = type == Fight::kRanged;
    CItem* launcher = nullptr;
    if (ranged) {
        int32_t launcherSlot = -1;
        launcher = GetLauncherFor(ability, launcherSlot);
    } else if (type == Fight::kLauncher) {
        return STEP_FAILED;
    }
    // Face the target.
    if (GetDirectionTo(target->m_position) != m_nDirection)
        GamePostMessage(new CMessageSetDirection(target->m_position, m_id, m_id));
    // The weapon-type bonuses that apply against this target.
    CWeaponProtectionKey protection;
    weapon->GetWeaponProtectionKey(protection);
    CWeaponIdentification key;
    key.m_itemType = protection.m_itemType;
    key.m_flags = protection.m_flags;
    key.m_enchantment = protection.m_value;
    const CEffectiveStats& stats = GetActiveStats();
    stats.m_weaponTypeBonuses.Apply(target->GetAIType(), slot, weapon->GetItemType(), key);
    // A new round: its speed factor, by the ability's speed, the attacker's
    // physical speed and a luck-biased roll, and the projectile of a ranged
    // ability.
    if (m_nAttackStepCounter == -1) {
        m_nAttackStepCounter = 0;
        const int32_t speed = std::max(0, int32_t(ability[Fight::kSpeed]) - int32_t(stats.m_physicalSpeed));
        m_nAttackSpeedFactor = uint8_t(std::clamp(speed + BiasedRandom(6, -stats.m_luck) - 3, 0, 10));
        m_bAttackDue = 0;
        m_bOffHandAttack = 0;
        if (ranged) {
            delete m_attackProjectile;
            m_attackProjectile = CProjectile::CreateProjectile(Fight::U16(ability, Fight::kProjectile), this);
        }
    }
    // What this step of the round does, from the animation's round bitmaps; the
    // cosmetic swings may be switched off.
    const int32_t attacks = stats.m_attacks;
    int32_t kind = 0;
    if (attacks >= 1 && m_pAnimation != nullptr) {
        const int32_t whole = attacks <= 5 ? attacks : attacks - 5;
        kind = m_pAnimation->GetCombatRoundEntry(uint32_t(std::max(whole, 0)), m_nAttackSpeedFactor,
                                                 uint32_t(std::max<int16_t>(m_nAttackStepCounter, 0)));
        CVasGame* game = GameGetGame();
        if (kind == 6 && game != nullptr && game->GetOptions()->m_bDisableCosmeticAttacks)
            kind = 0;
    }
    const auto setSequence = [this](int16_t sequence) {
        GamePostMessage(new CMessageSetSequence(uint8_t(sequence), m_id, m_id));
    };
    const bool standing = m_nSequence == kSeqSwing || m_nSequence == kSeqReady || m_nSequence == kSeqShoot;
    // Each kind of step: stand, swing in the air, the hit frame and the
    // recovery steps.
    switch (kind) {
    case 0:
        m_bExtendedReach = 0;
        if (!standing)
            setSequence(kSeqReady);
        return STEP_INTERRUPTIBLE;
    case 6:
        if (ranged)
            return STEP_INTERRUPTIBLE;
        if (m_nSequence != kSeqSwing)
            setSequence(kSeqSwing);
        PlaySwingSound(weapon, launcher);
        // The target records the attacker as its last attacker.
        GamePostMessage(new CMessageSetLastAttacker(GetAIType(), m_id, target->m_id));
        return STEP_INTERRUPTIBLE;
    case 7:
        m_bExtendedReach = 1;
        if (ranged) {
            if (m_bAttackDue && m_nSequence != kSeqShoot)
                setSequence(kSeqShoot);
        } else if (m_nSequence != kSeqSwing) {
            setSequence(kSeqSwing);
        }
        return STEP_BUSY;
    case 8:
        m_bExtendedReach = 0;
        return STEP_BUSY;
    case 9:
        break;
    case 15:
        m_bExtendedReach = 0;
        if (!standing)
            setSequence(kSeqReady);
        if (ranged) {
            delete m_attackProjectile;
            m_attackProjectile = nullptr;
        }
        m_nAttackStepCounter = -2;
        return STEP_INTERRUPTIBLE;
    default: {
        if (kind < 10)
            return STEP_BUSY;
        const int32_t k = kind - 9;
        if (attacks <= 5) {
            if (k <= attacks) {
                m_bExtendedReach = 1;
                m_bAttackDue = 1;
                if (k == attacks && attacks != 1)
                    m_bOffHandAttack = 1;
            } else {
                m_bExtendedReach = 0;
                m_bAttackDue = 0;
                m_bOffHandAttack = 0;
            }
        } else {
            const int32_t w = attacks - 6;
            if (k <= w) {
                m_bExtendedReach = 1;
                m_bAttackDue = 1;
                if (k == w && !(attacks == 7 && m_items[kSlotNoWeaponChange] != nullptr))
                    m_bOffHandAttack = 1;
            } else if (k == w + 1) {
                // The half attack falls in every other round.
                m_bAttackDue = (m_nHalfAttackCounter & 1) ? 0 : 1;
                m_bOffHandAttack = 0;
                ++m_nHalfAttackCounter;
            } else {
                m_bAttackDue = 0;
            }
        }
        if (ranged) {
            if (m_bAttackDue && m_nSequence != kSeqShoot)
                setSequence(kSeqShoot);
        } else if (m_nSequence != kSeqSwing) {
            PlaySwingSound(weapon, launcher);
            setSequence(kSeqSwing);
        }
        return STEP_BUSY;
    }
    }

    // The hit frame: the attacker is named as the target's last attacker and
    // comes out of invisibility and sanctuary.
    const CAITrigger attacked(kTriggerAttacked, GetAIType(), 0);
    const CAITrigger hit(kTriggerHit, GetAIType(), 0);
    m_bExtendedReach = 1;
    GamePostMessage(new CMessageSetLastAttacker(GetAIType(), m_id, target->m_id));
    BreakInvisibility();
    BreakSanctuary();
    // An off-hand weapon that is no shield rolls once more.
    const int32_t offHandRolls =
        m_bOffHandAttack && offHand != nullptr && offHand->GetItemType() != CItem::kTypeShield ? 1 : 0;
    // The shot or the blow.
    if (ranged) {
        if (!HitFrameRanged(target, weapon, launcher, abilityIndex, ability, key, offHandRolls))
            return STEP_BUSY;
    } else {
        HitFrameMelee(target, weapon, slot, abilityIndex, ability, key, offHandRolls, hit);
    }
    // A charged ability spends a charge, and the quick slot's count follows.
    if (m_bAttackDue && Fight::U16(ability, Fight::kCharges) != 0) {
        // A count already at 0 stays there; the ability is settled as spent
        // below instead of wrapping to a full count.
        const uint16_t left = weapon->GetUsageCount(abilityIndex);
        if (left != 0)
            weapon->SetUsageCount(abilityIndex, uint16_t(left - 1));
        if (m_bAttackDue) {
            CButtonData button;
            button.m_nKind = 2;
            button.m_nSlot = int16_t(slot);
            button.m_nAbility = abilityIndex;
            UpdateQuickSlotCount(button, -1, 0, 0);
            RefreshButtonArray(255);
        }
    }
    // An item with no charges left is settled, and the game may pause for it.
    if (UseItemCharges(slot, abilityIndex))
        AutoPause(kAutoPauseItemSpent);
    // The target learns it was attacked.
    GamePostMessage(new CMessageSetTrigger(attacked, m_id, target->m_id));
    // An attack by the good side on a creature in dialog may end that dialog.
    if (GetAIType().m_ea <= kGoodSideLastEA && (target->IsInDialogAction() || target->m_nInDialog != 0))
        GamePostMessage(new CMessageCheckForForcedDialogEnd(m_id, target->m_id));
    return STEP_BUSY;
}

bool CGameSprite::HitFrameRanged(CGameSprite* target, CItem* weapon, CItem* launcher, int16_t abilityIndex,
                                 const uint8_t* ability, const CWeaponIdentification& key, int32_t offHand)
{
    // The shooting sequence, once the shot is due.
    if (m_bAttackDue && m_nSequence != kSeqShoot)
        GamePostMessage(new CMessageSetSequence(uint8_t(kSeqShoot), m_id, m_id));
    // The projectile in hand; only a due shot goes on.
    if (m_attackProjectile == nullptr)
        m_attackProjectile = CProjectile::CreateProjectile(Fight::U16(ability, Fight::kProjectile), this);
    if (m_attackProjectile == nullptr)
        return false;
    if (!m_bAttackDue)
        return true;
    // A hit carries the damage and the weapon's on-hit effects, unless the
    // target is immune to the weapon; the shot flies, and a new projectile is
    // made ready.
    int32_t critical = 0;
    if (RollToHit(target, weapon, abilityIndex, critical, offHand)) {
        if (target->GetActiveStats().m_weaponImmunities.Matches(key)) {
            if (m_curAction.m_actionId != Fight::kActionAttackQuietly)
                DisplayFeedback(kFeedbackWeaponIneffective);
            m_attackProjectile->ClearEffects();
        } else {
            if (critical)
                OnCriticalResult(target, offHand, weapon->GetItemType(), ability[Fight::kType], 0);
            if (CGameEffect* damage =
                    RollDamage(weapon, launcher, abilityIndex, critical, target->GetAIType(), target->m_nDirection,
                               GetDirectionTo(target->m_position), target, offHand))
                m_attackProjectile->AddEffect(damage);
            // The arrow's, the bow's and the archer's ranged on-hit effects.
            DeliverWeaponEffects(m_attackProjectile, weapon, abilityIndex, target->m_id, m_id);
        }
    } else {
        m_attackProjectile->ClearEffects();
    }
    PlaySwingSound(weapon, launcher);
    const int32_t height = m_attackProjectile->GetTargetHitHeight(this);
    GamePostMessage(new CMessageFireProjectile(m_id, uint16_t(m_attackProjectile->GetProjectileType() + 1),
                                               target->m_id, target->m_position, height));
    CProjectile* fired = m_attackProjectile;
    m_attackProjectile = nullptr;
    fired->Fire(m_area, m_id, target->m_id, target->m_position, height, 6);
    m_attackProjectile = CProjectile::CreateProjectile(Fight::U16(ability, Fight::kProjectile), this);
    return true;
}

void CGameSprite::HitFrameMelee(CGameSprite* target, CItem* weapon, int32_t slot, int16_t abilityIndex,
                                const uint8_t* ability, const CWeaponIdentification& key, int32_t offHand,
                                const CAITrigger& hit)
{
    // The swing, and only a due blow goes on.
    if (m_nSequence != kSeqSwing)
        GamePostMessage(new CMessageSetSequence(uint8_t(kSeqSwing), m_id, m_id));
    if (!m_bAttackDue)
        return;
    // A hit tells the target; unless it is immune to the weapon, the damage and
    // the weapon's effects follow.
    int32_t critical = 0;
    if (!RollToHit(target, weapon, abilityIndex, critical, offHand))
        return;
    GamePostMessage(new CMessageSetTrigger(hit, m_id, target->m_id));
    if (target->GetActiveStats().m_weaponImmunities.Matches(key)) {
        if (m_curAction.m_actionId != Fight::kActionAttackQuietly)
            DisplayFeedback(kFeedbackWeaponIneffective);
        return;
    }
    if (critical)
        OnCriticalResult(target, offHand, weapon->GetItemType(), ability[Fight::kType], 0);
    if (CGameEffect* damage = RollDamage(weapon, nullptr, abilityIndex, critical, target->GetAIType(),
                                         target->m_nDirection, GetDirectionTo(target->m_position), target, offHand))
        GamePostMessage(new CMessageAddEffect(damage, 0, m_id, target->m_id));
    const auto stamp = [&](CGameEffect* effect) {
        effect->m_source = m_position;
        effect->m_sourceId = m_id;
        effect->m_target = target->m_position;
    };
    const CApplyEffectList& hits = GetActiveStats().m_meleeHitEffects;
    for (POSITION pos = hits.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* entry = static_cast<const CGameEffect*>(hits.GetNext(pos));
        if (entry == nullptr || ((entry->m_flags & kHitEffectFistOnly) && slot != kSlotFist))
            continue;
        if (CGameEffect* effect = entry->Copy()) {
            stamp(effect);
            GamePostMessage(new CMessageAddEffect(effect, 0, m_id, target->m_id));
        }
    }
    const bool marked = (weapon->GetFlags() & kItemFlagMarksEffects) != 0;
    const int32_t count = Fight::U16(ability, Fight::kEffectCount);
    for (int32_t i = 0; i < count; ++i) {
        CGameEffect* effect = weapon->GetAbilityEffect(abilityIndex, i, this);
        if (effect == nullptr)
            continue;
        stamp(effect);
        effect->m_flags = marked ? (effect->m_flags | kEffectFlagFromMarkedItem)
                                 : (effect->m_flags & ~kEffectFlagFromMarkedItem);
        DeliverHitEffect(effect, target);
    }
}

void CGameSprite::DeliverHitEffect(CGameEffect* effect, CGameSprite* target)
{
    const int32_t kind = effect->m_targetType;
    if (kind >= 3 && kind <= 8)
        effect->m_flags |= kEffectFlagSpread;
    CVasGame* game = GameGetGame();
    switch (kind) {
    case 1:
        GamePostMessage(new CMessageAddEffect(effect, 0, m_id, m_id));
        return;
    case 2:
        GamePostMessage(new CMessageAddEffect(effect, 0, m_id, target->m_id));
        return;
    case 3:
        AddEffectToParty(effect);
        break;
    case 4:
    case 5:
    case 8:
        if (m_area != nullptr)
            m_area->ApplyEffectToAll(*effect, kind == 5 ? 1 : 0, 0, 0, kind == 8 ? m_id : -1);
        break;
    case 6:
        if (game != nullptr && game->GetPortraitSlot(m_id) != -1)
            AddEffectToParty(effect);
        else if (m_area != nullptr)
            m_area->ApplyEffectToAll(*effect, 0, 1, GetAIType().m_specific, -1);
        break;
    case 7:
        if (m_area != nullptr)
            m_area->ApplyEffectToAll(*effect, 0, 1, target->GetAIType().m_specific, -1);
        break;
    default:
        break;
    }
    delete effect;
}

