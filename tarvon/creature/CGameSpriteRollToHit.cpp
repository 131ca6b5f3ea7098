// The to-hit roll of one swing, with the breakdown the player may ask to
// see, and what a critical hit or miss brings along.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/creature/CCombatBreakdown.h"
#include "pellix/base/EngineUtils.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageGameWide.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/ItemBytes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Decides whether one swing hits, by comparing a sum of the roll and its modifiers with the
// attacker's thac0 less the target's armour class. Certain hits leave RollToHit early, before the
// critical test, the feedback and the breakdown. A landed hit also gives the attacker a chance to
// go berserk. A critical hit is reported back through a reference argument, while a critical miss
// is handled on the spot by OnCriticalResult, which fires the spells registered for that outcome.
// The breakdown functions serve the damage roll as well.
constexpr int32_t kHitDie = 20;
constexpr int16_t kAlwaysHits = 0x7FFF;
constexpr int kHitAbilityToHit = 0x14;
constexpr int kHitAbilityDamageType = 0x1C;
constexpr uint8_t kHitRanged = 2;
constexpr uint8_t kHitLauncher = 4;
constexpr uint8_t kClassMonk = 20;
constexpr uint8_t kClassRanger = 12;
constexpr uint8_t kClassClericRanger = 18;
constexpr uint32_t kStateBerserkBit = 0x2;
constexpr uint32_t kStateInvisibleBit = 0x10;
constexpr uint32_t kStateImprovedInvisibleBit = 0x400000;
constexpr uint32_t kStateHeldBit = 0x20;
constexpr int16_t kActionQuietAttack = 98;
constexpr int32_t kFeedbackCriticalHit = 2;
constexpr int32_t kFeedbackCriticalMiss = 3;
constexpr int32_t kFeedbackToHit = 4;
constexpr int32_t kFeedbackCriticalAverted = 40;
constexpr int32_t kOpcodeBerserkStage1 = 246;
constexpr int32_t kBreakdownColor = 0xBED7D7;
constexpr int32_t kInputDialog = 0x502;
constexpr int32_t kInputDialogToo = 0x182;

// The empty ability of an item without one at the index.
constexpr uint8_t kEmptyAbility[56] = {};

// Matches the row label with the number's decimal text and uses the table's default when no label
// fits, so an unlisted value still yields a modifier. The table takes the column first and the row
// second.
int32_t HitRowCell(const C2DATable& table, int32_t row, int column)
{
    const std::string label = std::to_string(row);
    for (int j = 0; j < table.GetRowCount(); ++j)
        if (table.GetRowLabel(j) == label.c_str())
            return std::atoi(table.GetAtPosition(column, j));
    return std::atoi(table.GetDefault());
}

// Whether the target cannot answer a melee attack in kind: it fights with
// its fist (a monk's fists are weapons), or its selected ability is ranged,
// a launcher or missing, or it holds nothing in its selected slot.
bool OpenToOpportunity(CGameSprite& target)
{
    const int32_t slot = target.m_nSelectedWeaponSlot;
    if (slot == CGameSprite::kSlotFist && target.GetAIType().GetClass() != kClassMonk)
        return true;
    // The range check keeps a slot outside the item array from being used as an index; such a slot
    // reads as an empty hand.
    CItem* held = slot >= 0 && slot < CGameSprite::kSlotCount ? target.m_items[slot] : nullptr;
    if (held == nullptr)
        return true;
    const uint8_t* ability = held->GetAbility(target.m_nSelectedWeaponAbility);
    return ability == nullptr || ability[0] == kHitRanged || ability[0] == kHitLauncher;
}

} // namespace

// False without a game, with the option off, or while the input state is one of the two dialog
// states. It is asked when the text is set up and again when it is posted.
bool CombatBreakdownShown()
{
    CVasGame* game = GameGetGame();
    return game != nullptr && game->GetOptions()->m_bDisplayExtraCombatInfo
           && game->m_nGameInputState != kInputDialog && game->m_nGameInputState != kInputDialogToo;
}

void CGameSprite::PostCombatBreakdown(const CString& text)
{
    if (!CombatBreakdownShown())
        return;
    GamePostMessage(new CMessageDisplayText(GetName(), text, kBreakdownColor, kBreakdownColor, -1, m_id, m_id));
}

// The chance is a draw of 0 out of 100, with the luck passed in negated. Creatures already in
// either berserk stage are left alone, so the stages do not stack. RollToHit calls this as its
// last act before returning a hit.
void CGameSprite::CheckForBerserk()
{
    const CEffectiveStats& stats = GetActiveStats();
    if (!stats.m_checkForBerserk || stats.m_berserkStage1 != 0 || stats.m_berserkStage2 != 0
        || BiasedRandom(100, -stats.m_luck) != 0)
        return;
    CItemEffectRecord record;
    record.InitForOpcode(kOpcodeBerserkStage1);
    record.m_dWFlags = 1;
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, m_position, m_id, CPoint(-1, -1), -1);
    if (effect == nullptr)
        return;
    // Timing is set on the finished effect and not on the record, and the effect is added directly
    // to this creature without a message.
    effect->m_durationType = CGameEffect::kTimingRunning;
    effect->m_duration = 45;
    AddEffect(effect, 1, 1, 1);
}

// The argument critical is written only when the roll is in the critical hit range, so the caller
// must set it to 0 beforehand. A missing target counts as a miss.
bool CGameSprite::RollToHit(CGameSprite* target, CItem* weapon, int16_t abilityIndex, int32_t& critical,
                            int32_t offHand)
{
    if (target == nullptr)
        return false;
    const CEffectiveStats& a = GetActiveStats();
    const CEffectiveStats& t = target->GetActiveStats();
    CVasGame* game = GameGetGame();
    const bool quiet = m_curAction.m_actionId == kActionQuietAttack;
    CCombatBreakdown text(CombatBreakdownShown());

    // The hit needs a sum of at least this value. With thac0 15 and armour class 4 it is 11, so a
    // roll of 9 with luck 1 and a hit bonus of 1 just lands.
    int16_t needed = int16_t(a.m_thac0 - t.m_armorClass);
    const int32_t roll = BiasedRandom(kHitDie, 0) + 1;
    text.Add("Roll:%d", roll);
    // Luck moves the value that is summed but cannot take it outside 1 to 20. The unmodified roll
    // is kept for the critical tests. A roll of 20 with luck 2 stays 20 and shows a luck of 0.
    const int32_t lucky = std::clamp(roll + a.m_luck, 1, kHitDie);
    text.Add(" +Luck:%d", lucky - roll);

    const uint8_t* ability = weapon != nullptr ? weapon->GetAbility(abilityIndex) : nullptr;
    if (ability == nullptr)
        ability = kEmptyAbility;
    // This field value marks an ability that cannot miss. The exit comes before anything is
    // posted, so no breakdown or feedback appears and critical stays as it was.
    if (int16_t(ItemBytes::U16(ability, kHitAbilityToHit)) == kAlwaysHits) {
        CheckForBerserk();
        return true;
    }

    int16_t special = 0;
    // The target's value against this damage type is added to the attacker's total, so a higher
    // value makes the target easier to hit. Mixed types take the larger of two, the one that
    // favours the attacker.
    switch (ItemBytes::U16(ability, kHitAbilityDamageType)) {
    case 1: special = t.m_acPiercing; break;
    case 2:
    case 5: special = t.m_acCrushing; break;
    case 3: special = t.m_acSlashing; break;
    case 4: special = t.m_acMissile; break;
    case 6: special = std::max(t.m_acPiercing, t.m_acCrushing); break;
    case 7: special = std::max(t.m_acPiercing, t.m_acSlashing); break;
    case 8: special = std::max(t.m_acCrushing, t.m_acSlashing); break;
    default: break;
    }
    text.Add(" +SpecialAC:%d ", special);
    text.Add(" +HitMod:%d ", a.m_hitBonus);
    int16_t total = int16_t(a.m_hitBonus + lucky + special);

    const uint8_t abilityType = ability[0];
    const bool melee = abilityType != kHitRanged && abilityType != kHitLauncher;
    const bool unarmed = m_nSelectedWeaponSlot == kSlotFist && GetAIType().GetClass() != kClassMonk;
    // The same 4 points are given to the damage roll under matching conditions, so a change to who
    // counts as open belongs in both places.
    if (!unarmed && melee && OpenToOpportunity(*target)) {
        text.Add(" +Attack of Opportunity:4 ");
        total = int16_t(total + 4);
    } else {
        text.Add(" +Attack of Opportunity:0 ");
    }
    if (a.m_stateFlags & kStateBerserkBit) {
        text.Add(" +Berserk:2 ");
        total = int16_t(total + 2);
    } else {
        text.Add(" +Berserk:0 ");
    }
    const int32_t hand = offHand ? a.m_thac0BonusLeft : a.m_thac0BonusRight;
    text.Add(offHand ? " +Left:%d " : " +Right:%d ", hand);
    text.AddText("(");
    text.AddText(offHand ? m_toHitTextOff : m_toHitTextMain);
    text.AddText(")");
    total = int16_t(total + hand);

    int32_t invisible = 0;
    // The dexterity cell shifts the threshold and not the total, so it does not show in the
    // breakdown; only the flat 4 does.
    if (abilityType != kHitRanged && (a.m_stateFlags & kStateInvisibleBit)) {
        // Unseen with a backstabber's eye, the attacker also takes the
        // target's dexterity from its armour.
        if (a.m_backstabMultiplier >= 2 && game != nullptr)
            needed = int16_t(needed + HitRowCell(game->m_ruleTables.m_tabDEXMOD, t.m_dexterity, 2));
        invisible = 4;
        total = int16_t(total + 4);
    }
    text.Add(" +Invisible:%d ", invisible);
    int32_t unseen = 0;
    if (!CanSeeInvisible() && (t.m_stateFlags & (kStateInvisibleBit | kStateImprovedInvisibleBit))) {
        unseen = -4;
        total = int16_t(total - 4);
    }
    text.Add(" +Invisible Target:%d ", unseen);

    // A held target is hit without comparing sums. Leaving here also means that such a swing
    // cannot become a critical hit or a critical miss.
    if (t.m_stateFlags & kStateHeldBit) {
        CheckForBerserk();
        return true;
    }
    // Stopped time makes the target helpless unless it cast the time stop itself or is immune to
    // it.
    if (game != nullptr && game->m_bTimeStop && game->m_nTimeStopCaster != target->m_id
        && t.m_timeStopImmunity == 0) {
        CheckForBerserk();
        return true;
    }

    int32_t range = 0;
    if (abilityType == kHitRanged) {
        const int32_t dx = m_position.x / 16 - target->m_position.x / 16;
        const int32_t dy = m_position.y / 12 - target->m_position.y / 12;
        const int32_t reach =
            ((((PersonalSpace() - 1) >> 1) + ((target->PersonalSpace() - 1) >> 1) - 1) % 256 + 256) % 256;
        // The distance is squared, in cells of 16 by 12, less an allowance for the two creatures'
        // sizes. Forty cells apart with a personal space of 3 on both sides gives 1600 - 1 = 1599,
        // which falls in the band up to 4096 and costs 2.
        const int32_t d = dx * dx + dy * dy - reach;
        range = d < 16 ? -8 : d <= 1024 ? 0 : d <= 4096 ? -2 : -5;
        total = int16_t(total + range);
    }
    text.Add(" +Range:%d ", range);

    const uint8_t attackerClass = GetAIType().GetClass();
    int32_t hated = 0;
    if (target->GetAIType().m_race == a.m_hatedRace
        && (attackerClass == kClassRanger || attackerClass == kClassClericRanger)) {
        hated = 4;
        total = int16_t(total + 4);
    }
    text.Add(" +Hated Race:%d ", hated);
    const int32_t versus = a.m_toHitBonusVsTarget.GetBonus(target->GetAIType());
    text.Add(" +Special Target:%d ", versus);
    const int32_t protection = t.m_protections.GetBonus(GetAIType());
    // Shown with its sign turned because it is subtracted from the sum below.
    text.Add(" +Protections:%d ", -protection);

    const int16_t sum = int16_t(versus + total - protection);
    bool hit = sum >= needed;
    const int32_t itemType = weapon != nullptr ? weapon->GetItemType() : 0;
    // Judged by the bare roll: with a bonus of 0 only a 20 qualifies, with 1 also a 19. Immunity
    // takes away the critical but not the hit. If the ranges for hit and miss overlap, the hit
    // wins because it is tested first.
    if (roll >= kHitDie - a.GetCriticalBonus(offHand != 0, itemType, abilityType, 0)) {
        critical = 1;
        hit = true;
        if (target->IsImmuneToCriticalHits()) {
            critical = 0;
            if (!quiet)
                DisplayFeedback(kFeedbackCriticalAverted);
        }
    } else if (roll <= 1 + a.GetCriticalBonus(offHand != 0, itemType, abilityType, 1)) {
        if (!quiet)
            DisplayFeedback(kFeedbackCriticalMiss);
        // The attacker passes itself as target, so spells tied to its critical misses are aimed at
        // itself. The miss stands even if the sum was high enough.
        OnCriticalResult(this, offHand, itemType, abilityType, 1);
        hit = false;
    }

    if (text.IsShown())
        PostCombatBreakdown(text.GetText());
    if (!quiet)
        DisplayFeedback(kFeedbackToHit, sum, hit ? 1 : 0, roll, -1, offHand);
    if (hit)
        CheckForBerserk();
    return hit;
}

// A kind of 0 is a critical hit and 1 a critical miss, the values RollToHit also gives to
// GetCriticalBonus. A null target makes this creature the victim.
void CGameSprite::OnCriticalResult(CGameSprite* target, int32_t offHand, int32_t itemType, int32_t abilityType,
                                   int32_t kind)
{
    CVasGame* game = GameGetGame();
    if (kind == 0) {
        // The shake is this player's view alone: it runs here and is never
        // sent.
        if (game != nullptr && game->GetOptions()->m_bCriticalHitScreenShake && m_area != nullptr
            && m_area == game->GetVisibleArea() && IsOnScreen(1) && game->GetPortraitSlot(m_id) != -1)
            if (CMessageRouter* router = GameGetRouter())
                router->PostMessage(new CMessageScreenShake(5, 10, -10, 0, m_id, m_id), 1);
        // A quiet attack hides only the message; the registered spells below still fire.
        if (m_curAction.m_actionId != kActionQuietAttack)
            DisplayFeedback(kFeedbackCriticalHit);
    }
    const int32_t victim = target != nullptr ? target->m_id : m_id;
    const CEffectiveStats& stats = GetActiveStats();
    for (POSITION at = stats.m_criticalEntries.GetHeadPosition(); at != nullptr;) {
        // GetNext moves the position on before the entry is tested, so the continue statements
        // cannot stall the loop. An item type or ability type of 0 in an entry matches anything,
        // and an entry without a spell is skipped.
        const CCriticalEntry* entry = stats.m_criticalEntries.GetNext(at);
        if (entry->m_kind != kind || (entry->m_itemType != 0 && entry->m_itemType != itemType)
            || (entry->m_abilityType != 0 && entry->m_abilityType != abilityType) || entry->m_resRef == CResRef())
            continue;
        // A slot of -1 serves both hands. Otherwise the entry must agree with the swing: an
        // off-hand entry is skipped on a main-hand swing, and an entry for another slot on an
        // off-hand one.
        if (entry->m_slot != -1 && (entry->m_slot == CCriticalEntry::kOffHandSlot) != (offHand != 0))
            continue;
        GamePostMessage(new CMessageFireSpell(entry->m_resRef, victim, m_id, m_id));
    }
}
