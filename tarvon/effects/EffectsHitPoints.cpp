// Hit points without damage: the heal (with raising and curing), the
// maximum hit points for good or for a while, the floor damage cannot pass
// and the bond that makes a familiar's death hurt its master.

#include "tarvon/effects/EffectsHitPoints.h"

#include "pellix/base/EngineUtils.h"
#include "tarvon/actions/CImmunitiesLists.h"
#include "tarvon/effects/CGameEffectList.h"
#include "tarvon/effects/CPersistantEffect.h"
#include "tarvon/effects/EffectsDamage.h"
#include "tarvon/effects/StatisticScheme.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/rules/CSpell.h"

#include <algorithm>

namespace {

// Rolls an effect's dice into param1 and works the result into the creature's current hit points,
// its base maximum or the maximum being built. The statistics being built are incomplete while the
// lists are stepped, so healing takes its ceiling from those of the last complete pass. What is
// permanent goes into the base statistics. What merely lasts goes into the derived ones and is
// applied again on each pass, so the part that must happen once is guarded by flags kept in the
// effect itself. The bond waits in the list until its creature is dead, then reaches the master
// through newly made effects.
constexpr int32_t kOpcodeRaise = 32;
constexpr int32_t kOpcodeConstitution = 10;
constexpr uint32_t kStatePoisoned = 0x4000;
// Dead, petrified, frozen and the other states a maximum cannot change.
constexpr uint32_t kStatesBeyondHelp = 0xFC0;
constexpr int32_t kPersistentPoison = 3;
constexpr int32_t kPersistentDisease = 4;
constexpr uint32_t kDamageMagic = 0x400000;
constexpr int32_t kSpellTypeWizard = 1;
constexpr int32_t kSpellTypePriest = 2;
// Known-spell list types: 0 priest, 1 wizard, 2 innate.
constexpr uint16_t kKnownPriest = 0;
constexpr uint16_t kKnownWizard = 1;
constexpr uint16_t kKnownInnate = 2;
const char* const kLeaderAbility = "SPIN822";

// Current hit points: the base statistics' own, with the creature's copy
// that the portrait and the stored file read kept equal.
int32_t HitPoints(const CGameSprite& target) { return target.m_baseStats.m_hitPoints; }
// Both copies are written here together, so a change of hit points should go through this
// function. Only the low 16 bits are kept: 40000 would be stored as -25536, which is why the
// adding heal clamps its sum before the call.
void SetHitPoints(CGameSprite& target, int32_t value)
{
    target.m_baseStats.m_hitPoints = int16_t(uint16_t(uint32_t(value) & 0xFFFF));
    target.m_nHitPoints = target.m_baseStats.m_hitPoints;
}

// Each die 1 to its size, the luck of the last complete pass tipping it.
// The count comes from the record: past 255 it counts as 255, as damage
// dice do, so a damaged record neither loops for ages nor overflows.
int32_t RollDice(const CGameEffect& effect, const CGameSprite& target)
{
    const int32_t luck = target.m_previousStats.m_luck;
    // A negative count becomes 0, so the loop is skipped and the roll adds nothing.
    const int32_t dice = std::clamp(effect.m_numDice, 0, 255);
    int32_t sum = 0;
    for (int32_t die = 0; die < dice; ++die)
        sum += BiasedRandom(effect.m_diceSize, luck) + 1;
    return sum;
}

// Returns null when no effect can be made from the record, so callers test the result. The new
// effect belongs to the caller, which deletes it or hands it on in a message.
CGameEffect* MakeFromRecord(CItemEffectRecord& record, const CPoint& source, int32_t sourceId)
{
    return CGameEffect::CreateFromItemEffect(&record, source, sourceId, CPoint(-1, -1), -1);
}

// Raises a dead creature at once through the resurrection effect.
void Raise(CGameSprite& target)
{
    CItemEffectRecord record;
    record.InitForOpcode(uint16_t(kOpcodeRaise));
    CGameEffect* raise = MakeFromRecord(record, CPoint(-1, -1), -1);
    if (raise == nullptr)
        return;
    // Applied directly instead of being added to a list, so that the heal that called this finds
    // the result when it reads the hit points again. No list owns the effect, hence the delete.
    raise->ApplyEffect(&target);
    delete raise;
}

// The leader's ability of the second campaign comes back fresh.
void RenewLeaderAbility(CGameSprite& target)
{
    const CResRef name(kLeaderAbility);
    // The old entry goes first so that the ability is not listed twice.
    target.RemoveKnownSpellMage(name);
    uint16_t type = kKnownInnate;
    uint16_t level = 0;
    CSpell spell(name);
    if (spell.IsValid()) {
        const uint16_t kind = spell.GetSpellType();
        type = kind == kSpellTypeWizard ? kKnownWizard : kind == kSpellTypePriest ? kKnownPriest : kKnownInnate;
        // Known-spell levels count from 0 and spell levels from 1: a level 3 spell is entered as
        // 2, and level 0 stays 0. A spell that does not load keeps the defaults, innate at level
        // 0.
        level = uint16_t(std::max<int16_t>(spell.GetLevel() - 1, 0));
    }
    target.AddKnownSpell(name, type, level);
}

void Cure(CGameSprite& target)
{
    // The list's current position is passed because the heal that is running may be that very
    // entry, and its ApplyEffect still reads its own members after this returns.
    target.m_timedEffectList.RemoveAllEffects(&target, target.m_timedEffectList.m_posCurrent, 0, 0, 0, 0);
    target.m_derivedStats.m_regeneratedEffects.CancelKind(kPersistentPoison);
    target.m_derivedStats.m_regeneratedEffects.CancelKind(kPersistentDisease);
    target.m_previousStats.m_regeneratedEffects.CancelKind(kPersistentPoison);
    target.m_previousStats.m_regeneratedEffects.CancelKind(kPersistentDisease);
    // The flag is cleared in the base state as well, because the derived statistics are rebuilt
    // from the base ones and would otherwise bring it back on the next pass.
    target.m_derivedStats.m_stateFlags &= ~kStatePoisoned;
    target.m_baseStats.m_generalState &= ~kStatePoisoned;
    // A created weapon goes with the magic that made it.
    target.UnequipAll(1);
    // The slot is emptied between UnequipAll and EquipAll, so the weapon is no longer there when
    // the rest is put back on.
    target.RemoveItemFromSlot(CGameSprite::kSlotMagicWeapon, 0);
    target.EquipAll(1);
    CVasGame* game = GameGetGame();
    if (game != nullptr && game->m_bExpansionCampaign && game->GetPartyLeaderId() == target.m_id)
        RenewLeaderAbility(target);
}

} // namespace

// Works on the effect's fields alone and changes nothing. With param1 3 and two dice of 8 it
// counts 3 + 2 * (8 / 2 + 1) = 13; as a percentage of a maximum of 60 that is 13 * 60 / 100 = 7.
// The result is not cut to what the creature lacks, and for the set mode it is the value to be
// set, not the gain.
int32_t CGameEffectHeal::GetExpectedHealing(const CGameEffect& effect, int32_t maximumHitPoints)
{
    if ((uint32_t(effect.m_dWFlags) >> 16) == 1)
        return 0;
    const int64_t expected =
        int64_t(effect.m_effectAmount) + int64_t(effect.m_numDice) * (uint32_t(effect.m_diceSize) / 2 + 1);
    switch (effect.m_dWFlags & 0xFFFF) {
    case kModeAdd:
    case kModeSet: return int32_t(expected);
    case kModePercent: return int32_t(expected * maximumHitPoints / 100);
    default: return 0;
    }
}

int32_t CGameEffectHeal::ApplyEffect(CGameSprite* target)
{
    // The roll can be added straight to param1 because the heal ends within this call and is not
    // rolled again.
    m_effectAmount += RollDice(*this, *target);
    const uint32_t flags = uint32_t(m_dWFlags);
    if (HitPoints(*target) < 1) {
        // The dead are not healed unless the heal raises them first.
        if (!(flags & kRaise)) {
            m_done = 1;
            return 1;
        }
        Raise(*target);
    }
    if (flags & kCure)
        Cure(*target);

    // Read only now, since raising or curing may have changed the value tested above.
    const int32_t current = HitPoints(*target);
    const int32_t maximum = target->m_previousStats.m_maxHitPoints;
    switch (flags & 0xFFFF) {
    case kModeAdd: {
        // Summed in 64 bits, so an extreme param1 cannot overflow before the clamps. With 50 hit
        // points, 20 to add and a maximum of 60, the result is 60.
        const int64_t sum = int64_t(current) + m_effectAmount;
        if (sum < -32768)
            SetHitPoints(*target, -32768);
        else
            SetHitPoints(*target, int32_t(std::min<int64_t>(std::min<int64_t>(sum, 32767), maximum)));
        break;
    }
    case kModeSet: SetHitPoints(*target, std::min(m_effectAmount, maximum)); break;
    // Param1 25 with a maximum of 60 adds 15, so 20 hit points become 35.
    case kModePercent: SetHitPoints(*target, int32_t(current + int64_t(m_effectAmount) * maximum / 100)); break;
    default: break;
    }

    if (CVasGame* game = GameGetGame())
        game->UpdatePortrait(game->GetPortraitSlot(target->m_id), 1);
    if (CVasGame::IsControlledHere(target))
        target->m_bFullUpdateWanted = 1;
    m_done = 1;
    return 1;
}

// Works on local copies of the base maximum, the maximum being built and the hit points, then
// writes all three back once. The lasting modes start again from a rebuilt derived maximum on
// every pass, so adding to it does not pile up.
int32_t CGameEffectHitPoints::ApplyEffect(CGameSprite* target)
{
    using StatisticScheme::FinishNonPermanent;
    using StatisticScheme::FinishPermanent;
    int32_t hitPoints = HitPoints(*target);
    if (hitPoints < 1 || (target->m_previousStats.m_stateFlags & kStatesBeyondHelp)) {
        m_done = 1;
        return 1;
    }
    // The roll is kept in param1: a lasting effect would otherwise roll
    // again, and grow, on every pass.
    m_effectAmount += RollDice(*this, *target);
    m_numDice = 0;
    // An unknown mode changes no hit points and leaves the effect listed.
    if (m_dWFlags > 6 || m_dWFlags < 0) {
        m_special |= 1;
        return 1;
    }
    const bool permanent = m_durationType == kTimingPermanent || m_durationType == kTimingDelayedPermanent ||
                           m_durationType == kTimingWaitingPermanent || m_durationType == kTimingExported;
    // Copy sets m_bFirstApply to 1 again, so the flag alone does not prove that the hit points are
    // still to be given. Bit 0 of m_special, set at the end of every application, is the second
    // test.
    const bool first = m_bFirstApply != 0 && !(m_special & 1);
    const int32_t p = m_effectAmount;
    int32_t baseMax = uint16_t(target->m_baseStats.m_maxHitPoints);
    int32_t currentMax = target->m_derivedStats.m_maxHitPoints;
    const int32_t previousMax = target->m_previousStats.m_maxHitPoints;

    switch (m_dWFlags) {
    case 0:
    case 6:
        if (permanent) {
            baseMax += p;
            currentMax += p;
            hitPoints += p;
        } else {
            currentMax += p;
            if (first) {
                hitPoints += p;
                m_bFirstApply = 0;
            }
        }
        break;
    case 1:
        if (permanent) {
            // The distance to the base maximum is kept: 30 of 40 set to 60 gives 30 - 40 + 60 =
            // 50.
            hitPoints = hitPoints - baseMax + p;
            baseMax = p;
        } else {
            // The gap below the maximum stays as the maximum changes.
            int32_t gap = p - hitPoints;
            // On the first pass the gap is measured from the maximum built so far: 30 of 40 has a
            // gap of 10, so a maximum of 60 gives 50. Later passes measure it from p itself, which
            // gives the same 50 back. The floor of 1 keeps a small maximum from killing: p = 5
            // with a gap of 10 leaves 1.
            if (first) {
                gap = currentMax - hitPoints;
                m_bFirstApply = 0;
            }
            currentMax = p;
            hitPoints = std::max(1, p - gap);
        }
        break;
    case 2:
    case 5:
        if (permanent) {
            // Here p is the whole new percentage: 150 turns a base maximum of 40 into 60. Mode 2
            // also gives the rise over the last pass's maximum as hit points; mode 5 leaves them
            // alone.
            baseMax = std::max<int32_t>(1, uint16_t(uint32_t(int64_t(p) * baseMax / 100) & 0xFFFF));
            if (m_dWFlags == 2 && baseMax > previousMax)
                hitPoints += baseMax - previousMax;
        } else {
            // Only the part beyond 100 percent is added, so that what other effects gave the
            // derived maximum stays. With p 150, base 40 and 45 built so far, 20 is added for 65;
            // with p 50, 20 is taken off for 25.
            currentMax = std::max<int32_t>(1, int32_t(int64_t(int16_t((p - 100) & 0xFFFF)) * baseMax / 100) + currentMax);
            if (m_dWFlags == 2 && currentMax > previousMax && first)
                hitPoints += currentMax - previousMax;
        }
        break;
    // Modes 3 and 4 move the maximum without touching the hit points.
    case 3:
        if (permanent)
            baseMax += p;
        currentMax += p;
        break;
    case 4:
        if (permanent)
            baseMax = p & 0xFF;
        else
            currentMax = p & 0xFF;
        break;
    default: break;
    }
    target->m_baseStats.m_maxHitPoints = int16_t(uint16_t(uint32_t(baseMax) & 0xFFFF));
    target->m_derivedStats.m_maxHitPoints = int16_t(uint16_t(uint32_t(currentMax) & 0xFFFF));
    SetHitPoints(*target, hitPoints);
    if (permanent)
        FinishPermanent(*this);
    else
        FinishNonPermanent(*this);
    m_special |= 1;
    return 1;
}

void CGameEffectHitPoints::OnRemove(CGameSprite* target)
{
    // Modes 0 to 2 are the ones that can have moved hit points along with the maximum in a way to
    // be undone here. For mode 0 with param1 10 and a maximum back at 40, 50 hit points fall to
    // 40, but 55 fall only to 45: no more than param1 is taken.
    if (m_durationType == kTimingPermanent || m_dWFlags < 0 || m_dWFlags > 2)
        return;
    const int32_t maximum = target->m_derivedStats.m_maxHitPoints;
    const int32_t hitPoints = HitPoints(*target);
    if (hitPoints > maximum)
        SetHitPoints(*target, std::max(hitPoints - m_effectAmount, maximum));
}

int32_t CGameEffectHitPointsOnDeath::ApplyEffect(CGameSprite* target)
{
    if (target->IsAlive()) {
        m_done = 0;
        return 1;
    }
    // Set before the checks below, so a bad slot or an absent master also ends the bond.
    m_done = 1;
    CVasGame* game = GameGetGame();
    if (game == nullptr || m_param3 < 0 || m_param3 > 5)
        return 1;
    CGameSprite* master = game->ResolveCreature(game->GetCharacterSlotId(m_param3));
    if (master == nullptr)
        return 1;
    GamePostMessage(new CMessageDisplayTextRef(int32_t(master->m_baseStats.m_name), kTextBondBroken, kFeedbackColor,
                                               kFeedbackColor, -1, 0, 1, 0, 1, target->m_id, master->m_id));
    // Each effect takes over the bond's own timing mode and travels to the master in a message,
    // with the dead creature as its source.
    auto send = [&](int32_t opcode, int32_t amount) {
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(opcode));
        record.m_effectAmount = uint32_t(amount);
        record.m_durationType = uint16_t(m_durationType);
        if (CGameEffect* effect = MakeFromRecord(record, target->m_position, target->m_id))
            GamePostMessage(new CMessageAddEffect(effect, 0, target->m_id, master->m_id));
    };
    send(kOpcodeConstitution, -1);
    send(CGameEffectHitPoints::kOpcode, m_effectAmount);
    // A second later, the master feels the whole of the familiar's life.
    auto* damage = new CGameEffectDamage();
    // This effect is built by hand instead of from a record, so its opcode and first-call flag
    // have to be filled in here.
    damage->m_effectId = CGameEffectDamage::kOpcode;
    damage->m_effectAmount = uint16_t(target->m_baseStats.m_maxHitPoints);
    damage->m_dWFlags = int32_t(kDamageMagic);
    damage->m_durationType = kTimingDelayedPermanent;
    damage->m_duration = 1;
    damage->m_firstCall = 1;
    damage->m_sourceId = target->m_id;
    damage->m_originatorId = master->m_id;
    master->AddEffect(damage, 1, 1, 1);
    return 1;
}

int32_t CGameEffectMinHitPoints::ApplyEffect(CGameSprite* target)
{
    // The value replaces what an earlier effect wrote in the same pass, so of several floors the
    // one stepped last holds.
    target->m_derivedStats.m_minHitPoints = m_effectAmount;
    return 1;
}
