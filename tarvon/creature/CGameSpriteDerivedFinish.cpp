// The completion of a creature's statistics after its effects: the rule
// tables' share (thief skills, lore, armour class, priest slots, hit points
// and death, levels, blindness, charm, luck), then both hands' to-hit and
// damage with the breakdown texts the record screen shows, the fighting
// style and the number of attacks.

#include "tarvon/creature/CGameSprite.h"

#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/ItemBytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kStateDeadOrStill = 0x800 | 0x80 | 0x40;
constexpr uint32_t kStateCharmed = 0x2000;
constexpr uint32_t kStateBlind = 0x40000;
constexpr uint32_t kStateHasted = 0x8000;
constexpr int32_t kOpcodeAttackNo = 1;
constexpr int32_t kOpcodeDeath = 13;
constexpr int32_t kOpcodeLevelDrain = 216;
constexpr int32_t kFeedbackLevelUp = 21;
constexpr int kAbilityToHit = 0x14;
constexpr int kAbilityFlags = 0x26;
constexpr uint32_t kAbilityStrengthFlags = 0x1 | 0x8;
constexpr uint32_t kItemFlagOffHandFree = 0x2000;
constexpr uint16_t kItemTypeFist = 28;
constexpr int32_t kStyleTwoHanded = 111;
constexpr int32_t kStyleShield = 112;
constexpr int32_t kStyleSingle = 113;
constexpr int32_t kStyleTwoWeapons = 114;

// A cell of a table by row label (a number) and column position; a
// missing row reads the table's default.
int32_t RowCell(const C2DATable& table, int32_t row, int column)
{
    // Rows are matched by their label text and not by position, so a value of 18 finds the row
    // labelled "18" wherever it stands in the table.
    const std::string label = std::to_string(row);
    for (int j = 0; j < table.GetRowCount(); ++j)
        if (table.GetRowLabel(j) == label.c_str())
            return std::atoi(table.GetAtPosition(column, j));
    // Values outside the table end here too. Text that is not a number reads as 0 through atoi.
    return std::atoi(table.GetDefault());
}

// The format must hold exactly one integer conversion, since value is the only argument it gets.
void Append(CString& text, const char* format, int32_t value)
{
    CString part;
    part.Format(format, value);
    text += part;
}

// A death the completion itself decides, from the creature.
CGameEffect* MakeDeath(CGameSprite& creature)
{
    // The effect is described as a raw item effect record: InitForOpcode fills it first, and the
    // fields written afterwards must stay after that call.
    uint8_t record[CItemEffectRecord::kSize];
    CItemEffectRecord::InitForOpcode(record, uint16_t(kOpcodeDeath));
    // The ability check in FinishDerivedStats passes the same 4 to HasEffect when it looks for an
    // earlier death, so the two belong together.
    const int32_t kind = 4;
    std::memcpy(record + 0x08, &kind, 4);
    record[0x0C] = 1;
    // The creature is named as the source and its own position is given for both places. Callers
    // test the result for null before adding it.
    return CGameEffect::CreateFromItemEffect(record, creature.m_position, creature.m_id, creature.m_position, -1);
}

} // namespace

// Works on m_derivedStats in place and expects freshly built statistics: a second run over the
// same ones would add the dexterity, lore and wisdom shares again. The hit point part differs, as
// it applies only the change since the last pass.
void CGameSprite::FinishDerivedStats()
{
    CVasGame* game = GameGetGame();
    // While loading, or without a game, the pending mark is left as it was and no statistic is
    // touched.
    if (m_bLoading || game == nullptr)
        return;
    m_bStatsPassPending = 0;
    CRuleTables& rules = game->m_ruleTables;
    CEffectiveStats& stats = m_derivedStats;
    const CAIObjectType& type = GetAIType();
    const bool party = IsPartyMember();

    // The party hold's clean-up of disabling states; a paladin or ranger may
    // fall from grace.
    ClearStatesWhileHeld();
    CheckFallFromGrace(-1);
    // Dexterity's share of the armour class.
    stats.m_armorClass = int16_t(stats.m_armorClass + RowCell(rules.m_tabDEXMOD, stats.m_dexterity, 2));
    // Thief skills in the rule tables' order, none below 0.
    int16_t skills[CRuleTables::kThiefSkillCount] = {
        stats.m_pickPockets,          stats.m_openLocks,           stats.m_findTraps, stats.m_moveSilently,
        int16_t(stats.m_hideInShadows), int16_t(stats.m_detectIllusion), int16_t(stats.m_setTraps)};
    // The array order is shared by the initializer above, the rule tables and the copying back
    // below; changing one without the others would give a skill another skill's bonus.
    rules.AddThiefSkillBonuses(type, stats, skills);
    for (int16_t& skill : skills)
        skill = std::max<int16_t>(skill, 0);
    stats.m_pickPockets = skills[0];
    stats.m_openLocks = skills[1];
    stats.m_findTraps = skills[2];
    stats.m_moveSilently = skills[3];
    stats.m_hideInShadows = skills[4];
    stats.m_detectIllusion = skills[5];
    stats.m_setTraps = skills[6];
    // Lore from wisdom and intelligence, never below 0.
    stats.m_lore = int16_t(std::max(0, stats.m_lore + rules.GetLoreBonus(stats.m_wisdom, stats.m_intelligence)));
    // Wisdom's extra priest spells.
    if (type.HasClass(3) || type.HasClass(21) || type.HasClass(11)) {
        // The table is read by labels: the column is the spell level from 1, the row is the wisdom
        // score. The array of levels counts from 0.
        for (int level = 1; level <= CEffectiveStats::kDivineLevels; ++level) {
            CCreatureFileMemorizedSpellLevel& record = stats.m_memorizedSpellsLevelDivine[level - 1];
            // Wisdom only widens levels that already have slots. With a table cell of 2, a level
            // with 3 slots gets 5, while a level with 0 stays at 0.
            if (record.m_nMemorizableSpellsAfterEffects == 0)
                continue;
            CString column, row;
            column.Format("%d", level);
            row.Format("%d", int(stats.m_wisdom));
            record.m_nMemorizableSpellsAfterEffects =
                uint16_t(record.m_nMemorizableSpellsAfterEffects + std::atoi(rules.m_tabMxSplWIS.GetAt(column, row)));
        }
    }

    // Hit points follow the constitution's share.
    const int32_t d = rules.GetConHitPointTotal(type, stats, stats.m_constitution);
    // The share applied by the last pass. Only the difference is carried over: with 10 remembered
    // and 14 now, the maximum rises by 4, and the next pass with 14 changes nothing.
    const int32_t l = m_nConstitutionBonus;
    int32_t current = m_baseStats.m_hitPoints;
    const int32_t minimum = stats.m_minHitPoints;
    if (d > l) {
        // A gain does not bring back a creature in one of these states; its hit points are set to
        // 0 instead of raised.
        current = (stats.m_stateFlags & kStateDeadOrStill) ? 0 : current + (d - l);
        stats.m_maxHitPoints = int16_t(stats.m_maxHitPoints + (d - l));
        m_baseStats.m_maxHitPoints = int16_t(m_baseStats.m_maxHitPoints + (d - l));
    } else if (d < l) {
        stats.m_maxHitPoints = int16_t(stats.m_maxHitPoints - (l - d));
        // Losing the share costs current hit points as well. Going from 14 to 10 with 3 hit points
        // left gives -1, which kills unless a positive minimum lifts it back up.
        current -= l - d;
        if (minimum > 0)
            current = std::max(current, minimum);
        if (current <= 0 && !(stats.m_stateFlags & kStateDead)) {
            if (CGameEffect* death = MakeDeath(*this))
                AddEffect(death, 1, 1, 1);
            // The dead flag is set here at once, in the base and the derived statistics, so the
            // later checks of this same pass see it and do not add a second death.
            m_baseStats.m_generalState |= kStateDead;
            stats.m_stateFlags |= kStateDead;
            SetSequence(kSeqDie);
        }
        // The base maximum follows the loss too, but does not sink below the minimum.
        m_baseStats.m_maxHitPoints = int16_t(std::max(m_baseStats.m_maxHitPoints - (l - d), minimum));
    }
    // The maximum is at least the effective level, so a creature of level 5 keeps a maximum of 5
    // or more even with a poor constitution.
    stats.m_maxHitPoints = int16_t(std::max<int32_t>(stats.m_maxHitPoints, stats.GetEffectiveLevel(type.GetClass())));
    // Remembered only after the difference was used; storing it earlier would make every change
    // come out as 0.
    m_nConstitutionBonus = d;
    // A minimum of 0 is none: hit points below 0 are how dying is told.
    current = std::min<int32_t>(current, stats.m_maxHitPoints);
    if (minimum > 0)
        current = std::max(current, minimum);
    if (current <= -201 && !(stats.m_stateFlags & kStateDead))
        current = std::min<int32_t>(current + 11943, stats.m_maxHitPoints);
    m_baseStats.m_hitPoints = int16_t(current);
    // Rises with the hit points but does not fall with them here, so it keeps the highest value a
    // pass has seen.
    m_nMoraleHp = std::max(m_nMoraleHp, current);

    // Levels the experience allows.
    if (party) {
        // The levels are raised in a scratch copy and then compared, so the creature's own levels
        // stay as they are until it really gains one.
        CEffectiveStats& copy = m_bonusStats;
        copy.m_level1 = stats.m_level1;
        copy.m_level2 = stats.m_level2;
        copy.m_level3 = stats.m_level3;
        // The cap is unsigned, so it is limited to INT32_MAX before the cast; a cap of 4294967295
        // would otherwise turn into -1 and pull the experience below 0.
        copy.m_xp = std::min<int32_t>(stats.m_xp, int32_t(std::min<uint32_t>(rules.GetXPCap(type), INT32_MAX)));
        rules.RaiseLevelsToXP(type, copy);
        // Equal levels clear the mark, so the next level to be gained is announced again. While a
        // level is waiting, the mark keeps the message from repeating on each pass.
        if (copy.m_level1 == stats.m_level1 && copy.m_level2 == stats.m_level2 && copy.m_level3 == stats.m_level3) {
            m_bLevelUpAnnounced = 0;
        } else if (!m_bLevelUpAnnounced && IsAlive() && !m_timedEffectList.HasEffect(kOpcodeLevelDrain, 0)) {
            DisplayFeedback(kFeedbackLevelUp);
            m_bLevelUpAnnounced = 1;
        }
    }
    // Exceptional strength counts only at 18.
    if (stats.m_strength != 18)
        stats.m_strengthExtra = 0;
    // A blind creature sees two cells; the sight range follows the statistic.
    if (stats.m_stateFlags & kStateBlind)
        stats.m_visualRange = 2;
    // Compared first so that the setter runs only when the range has changed.
    if (stats.m_visualRange != m_nVisualRangeFactor)
        SetVisualRangeFactor(uint8_t(stats.m_visualRange));
    // An ability fallen below 1 kills.
    // Once: the abilities stay below 1 after the death, and every later
    // pass would add another.
    if ((stats.m_strength < 1 || stats.m_intelligence < 1 || stats.m_wisdom < 1 || stats.m_dexterity < 1 ||
         stats.m_constitution < 1 || stats.m_charisma < 1) &&
        !(stats.m_stateFlags & kStateDead) && !m_timedEffectList.HasEffect(kOpcodeDeath, 4))
        if (CGameEffect* death = MakeDeath(*this))
            AddEffect(death, 1, 1, 1);
    // A charmed member stays on the party's side.
    if (party && (stats.m_stateFlags & kStateCharmed) && type.m_ea <= 30) {
        // The type is read-only here, so the change is made on a copy and handed to SetAIType.
        CAIObjectType ally = type;
        ally.m_ea = 2;
        SetAIType(ally, 0);
        // Cleared before the flags are copied to m_derivedState at the end, so the charm is
        // missing there as well.
        stats.m_stateFlags &= ~kStateCharmed;
    }
    // The lowest difficulty gives the party luck.
    if (party) {
        const CGameOptions* options = game->GetOptions();
        const int32_t multiplier =
            GameInSession() ? options->m_nMPDifficultyMultiplier : options->m_nDifficultyMultiplier;
        // The limit is inclusive: a multiplier of -26 gives the 6 points of luck, -25 gives none.
        if (multiplier <= -26)
            stats.m_luck = int16_t(stats.m_luck + 6);
    }
    // The weapons' to-hit and damage bonuses of both hands.
    ApplyWeaponBonuses();
    // Copied last, so it includes the deaths, the cleared charm and the other flag changes of this
    // pass.
    m_derivedState = stats.m_stateFlags;
}

// The order matters. Each hand first resets its texts, so the style's name and values can be added
// only afterwards; haste converts the attack count, so it must wait until both hands have added
// their share.
void CGameSprite::ApplyWeaponBonuses()
{
    // A slot out of range or an empty one falls back to the fist, which keeps the index used below
    // within m_items.
    if (m_nSelectedWeaponSlot < 0 || m_nSelectedWeaponSlot >= kSlotCount || m_items[m_nSelectedWeaponSlot] == nullptr)
        SetSelectedWeapon(kSlotFist, 0);
    CItem* weapon = m_items[m_nSelectedWeaponSlot];
    CItem* offHand = m_items[kSlotOffHand];
    // A shield or a two-handed item in this slot is no second weapon: it gets no hand bonuses and
    // no extra attack.
    if (offHand != nullptr &&
        (IsTwoHandedWeaponSelected(offHand->GetItemType()) || offHand->GetItemType() == CItem::kTypeShield))
        offHand = nullptr;

    ApplyHandBonuses(weapon, 0);
    if (offHand != nullptr) {
        ApplyHandBonuses(offHand, 1);
    } else if (weapon != nullptr && (weapon->GetFlags() & kItemFlagOffHandFree)) {
        // With no item, the second hand still gets its effects line and its extra attack, but no
        // weapon, proficiency or strength share.
        ApplyHandBonuses(nullptr, 1);
    } else {
        // Wipes what an earlier pass may have left from a weapon that is no longer held there.
        m_toHitTextOff = CString();
        m_damageTextOff = CString();
    }
    ApplyHasteAttacks();

    int32_t rating = 0;
    const int32_t style = GetWeaponStyle(rating);
    CVasGame* game = GameGetGame();
    // Without a style the figures of the two hands stand as they are.
    if (style < 0 || game == nullptr)
        return;
    int32_t damageRight = 0, damageLeft = 0, toHitRight = 0, toHitLeft = 0, ac = 0, acMissile = 0, speed = 0,
            critical = 0;
    CRuleTables& rules = game->m_ruleTables;
    rules.GetWeaponStyleBonus(style, rating, &damageRight, &damageLeft, &toHitRight, &toHitLeft, &ac, &acMissile,
                              &speed, &critical);
    const CString name = GameFetchText(uint32_t(rules.GetProficiencyNameStrref(style)));
    CEffectiveStats& stats = m_derivedStats;
    // Adds the style's value to the statistic and to the text together; a value of 0 leaves the
    // text unchanged.
    auto damage = [&](int32_t value, int32_t& stat, CString& text) {
        stat += value;
        CString part;
        if (value > 0)
            part.Format(" +%s: %+d", name.GetString(), value);
        else if (value < 0)
            part.Format(" +%s: %d", name.GetString(), value);
        text += part;
    };
    auto toHit = [&](int32_t value, int32_t& stat) {
        stat -= value;
        CString part;
        if (value > 0)
            part.Format("%s %d", name.GetString(), value);
        else if (value < 0)
            part.Format("%s %+d", name.GetString(), -value);
        m_toHitTextMain += part;
    };
    damage(damageRight, stats.m_damageBonusRight, m_damageTextMain);
    damage(damageLeft, stats.m_damageBonusLeft, m_damageTextOff);
    toHit(toHitRight, stats.m_thac0BonusRight);
    toHit(toHitLeft, stats.m_thac0BonusLeft);
    stats.m_armorClass = int16_t(stats.m_armorClass + ac);
    stats.m_acMissile = int16_t(stats.m_acMissile + acMissile);
    stats.m_physicalSpeed = int16_t(stats.m_physicalSpeed - speed);
    // Styles without a critical bonus add no entry, so no zero amounts enter the list from here.
    if (critical != 0) {
        auto* entry = new CCriticalEntry();
        entry->m_amount = critical;
        stats.m_criticalEntries.AddTail(entry);
    }
}

// The result is both the style's number and the index of the statistic that holds its rating. When
// it is -1 no style applies and rating is 0.
int32_t CGameSprite::GetWeaponStyle(int32_t& rating)
{
    rating = 0;
    if (m_nSelectedWeaponSlot < 0 || m_nSelectedWeaponSlot >= kSlotCount || m_nSelectedWeaponSlot == kSlotFist)
        return -1;
    CItem* weapon = m_items[m_nSelectedWeaponSlot];
    const uint8_t* ability = weapon != nullptr ? weapon->GetAbility(m_nSelectedWeaponAbility) : nullptr;
    // The null test comes first and also covers the weapon, since an ability is found only when
    // there is a weapon; the later parts can then read both.
    if (ability == nullptr || ability[0] == kAbilityTypeRanged || weapon->GetItemType() == kItemTypeFist)
        return -1;
    CItem* slot9 = m_items[kSlotOffHand];
    const bool offWeapon = slot9 != nullptr && !IsTwoHandedWeaponSelected(slot9->GetItemType()) &&
                           slot9->GetItemType() != CItem::kTypeShield;
    // The tests run in order of rank. A two-handed weapon decides alone; without a second weapon,
    // a filled slot counts as a shield and an empty one as single; a magic weapon counts as single
    // even beside a second weapon.
    int32_t style = kStyleTwoWeapons;
    if (weapon->GetFlags() & CItem::kFlagTwoHanded)
        style = kStyleTwoHanded;
    else if (!offWeapon)
        style = slot9 != nullptr ? kStyleShield : kStyleSingle;
    else if (m_nSelectedWeaponSlot == kSlotMagicWeapon)
        style = kStyleSingle;
    // Only the low three bits are the rating, so a statistic of 13 gives 5 and the result stays
    // within 0 to 7.
    rating = GetActiveStats().GetStat(style) & 7;
    return style;
}

// Gathers one hand's bonuses, writing each into the breakdown text as it goes. The local toHit
// runs in reverse: bonuses lower it, penalties raise it, and the total is subtracted at the end. A
// weapon bonus of 2 and a proficiency of 1 make -3, which raises the statistic by 3.
void CGameSprite::ApplyHandBonuses(CItem* item, int32_t hand)
{
    CString& toHitText = hand == 0 ? m_toHitTextMain : m_toHitTextOff;
    CString& damageText = hand == 0 ? m_damageTextMain : m_damageTextOff;
    toHitText = CString();
    damageText = CString();
    CEffectiveStats& stats = m_derivedStats;
    CVasGame* game = GameGetGame();
    int32_t toHit = 0;
    int32_t damage = 0;
    int32_t attacks = 0;
    // The selected ability belongs to the main weapon, so the other hand uses its first one.
    // Without an ability, the whole weapon part is skipped.
    const uint8_t* ability = item != nullptr ? item->GetAbility(hand == 0 ? m_nSelectedWeaponAbility : 0) : nullptr;
    if (ability != nullptr && game != nullptr) {
        CRuleTables& rules = game->m_ruleTables;
        const CAIObjectType& type = GetAIType();
        const uint8_t cls = type.GetClass();
        const int32_t kit = GetKit();
        // The weapon ability's own to-hit bonus.
        const int32_t bonus = int16_t(ItemBytes::U16(ability, kAbilityToHit));
        Append(toHitText, "+Weapon Bonus %d", bonus);
        // 0x7FFF counts as no bonus in the sum.
        toHit = bonus == 0x7FFF ? 0 : -bonus;
        // Ammunition and the launcher that fires it.
        CItem* launcher = nullptr;
        const uint8_t* launcherAbility = nullptr;
        // Only the main hand can fire from a quiver slot, so only then is a launcher looked up.
        if (hand == 0 && m_nSelectedWeaponSlot >= kSlotFirstQuiver && m_nSelectedWeaponSlot <= kSlotLastQuiver) {
            int32_t slot = -1;
            launcher = GetLauncher(slot);
            launcherAbility = launcher != nullptr ? launcher->GetAbility(0) : nullptr;
            if (launcherAbility != nullptr) {
                // The two bytes are read unsigned and cast to a signed value, so 0xFFFE counts as
                // -2.
                const int32_t h = int16_t(ItemBytes::U16(launcherAbility, kAbilityToHit));
                Append(toHitText, "+Launcher %d", h);
                toHit -= h;
            }
        }
        // Proficiency.
        int32_t proficiencyType = item->GetProficiencyType();
        int32_t rating = GetWeaponProficiency(item);
        if (launcher != nullptr) {
            const int32_t launcherRating = GetWeaponProficiency(launcher);
            // The better rating of ammunition and launcher wins and brings its proficiency type
            // along, which the racial bonus below then uses. Ratings of 1 and 3 give 3 with the
            // launcher's type.
            if (launcherRating > rating) {
                rating = launcherRating;
                proficiencyType = launcher->GetProficiencyType();
            }
        }
        int32_t shown = 0;
        if (rating < 0) {
            toHit += rating;
            shown = -rating;
        } else if (rating == 0) {
            const int32_t penalty = rules.GetZeroSkillTHAC0(cls, kit);
            // A penalty of 2 raises the reversed sum by 2 and is shown as -2.
            toHit += penalty;
            shown = -penalty;
            if (rules.GetsProficiencyAttacks(cls, kit))
                attacks = rules.GetProficiencyAttacks(type, stats, 0);
        } else {
            // The rating is the row by position; column 0 holds the to-hit share and column 1 the
            // damage share.
            const int32_t h = std::atoi(rules.m_tabWSPECIAL.GetAtPosition(0, rating));
            const int32_t d = std::atoi(rules.m_tabWSPECIAL.GetAtPosition(1, rating));
            Append(damageText, "+Proficiency %d", d);
            damage = d;
            toHit -= h;
            shown = h;
            if (rules.GetsProficiencyAttacks(cls, kit))
                attacks = rules.GetProficiencyAttacks(type, stats, rating);
            // For fists this replaces the attacks from proficiency fetched just before. The test
            // for at least 1 also guards the division.
            const int32_t divisor = rules.GetUnarmedDivisor(cls, kit);
            if (divisor >= 1 && item->GetItemType() == kItemTypeFist) {
                // Levels above 20 count as 20.
                const int32_t k = std::min<int32_t>(20, stats.GetEffectiveLevel(cls)) / divisor;
                // Even results give a positive number, odd ones a negative one that the end of the
                // method treats differently. With a divisor of 3, level 12 gives k = 4 and attacks
                // 2, while level 9 gives k = 3 and attacks -2.
                attacks = (k & 1) ? -(k / 2) - 1 : std::min(4, k / 2);
            }
        }
        Append(toHitText, "+Proficiency %d", shown);
        // Ranged attacks add dexterity and the missile bonuses; strength counts
        // where the ability says; melee attacks add the melee bonuses.
        const bool ranged = ability[0] == kAbilityTypeLauncher || ability[0] == kAbilityTypeRanged;
        if (ranged) {
            // Column 1 is the to-hit share of dexterity; the armour class takes column 2 of the
            // same table.
            const int32_t dex = RowCell(rules.m_tabDEXMOD, stats.m_dexterity, 1);
            Append(toHitText, "+Dex %d", dex);
            Append(toHitText, "+Missile %d", stats.m_missileThac0Bonus);
            Append(damageText, "+Missile %d", stats.m_missileDamageBonus);
            damage += stats.m_missileDamageBonus;
            toHit -= dex + stats.m_missileThac0Bonus;
        }
        // The flags of ammunition and launcher are joined, so strength counts as soon as either of
        // them asks for it.
        const uint32_t flags =
            ItemBytes::U32(ability, kAbilityFlags) | (launcherAbility ? ItemBytes::U32(launcherAbility, kAbilityFlags) : 0);
        if (flags & kAbilityStrengthFlags) {
            // FinishDerivedStats has already set the extra strength to 0 for any strength other
            // than 18, so the second lookup then reads the row labelled "0".
            const int32_t strength = RowCell(rules.m_tabSTRMOD, stats.m_strength, 0);
            const int32_t extra = RowCell(rules.m_tabSTRMODEX, stats.m_strengthExtra, 0);
            Append(toHitText, "+STR %d", strength);
            Append(toHitText, "+STREX %d", extra);
            toHit -= strength + extra;
        }
        if (!ranged) {
            Append(toHitText, "+Melee bonus %d", stats.m_meleeThac0Bonus);
            Append(damageText, "+Melee bonus %d", stats.m_meleeDamageBonus);
            damage += stats.m_meleeDamageBonus;
            toHit -= stats.m_meleeThac0Bonus;
        }
        // The fist's own bonuses.
        if (m_nSelectedWeaponSlot == kSlotFist) {
            Append(toHitText, "+Fist bonus %d", stats.m_fistThac0Bonus);
            Append(damageText, "+Fist bonus %d", stats.m_fistDamageBonus);
            damage += stats.m_fistDamageBonus;
            toHit -= stats.m_fistThac0Bonus;
        }
        // The race's bonus with this kind of weapon.
        const int32_t racial = rules.GetRacialWeaponBonus(proficiencyType, type.m_race);
        Append(toHitText, "+Racial %d", racial);
        toHit -= racial;
    }
    int32_t& toHitStat = hand == 0 ? stats.m_thac0BonusRight : stats.m_thac0BonusLeft;
    int32_t& damageStat = hand == 0 ? stats.m_damageBonusRight : stats.m_damageBonusLeft;
    // Written before the totals go in, so these lines show what the statistics held before this
    // hand's own share.
    Append(toHitText, "+Effects %d", toHitStat);
    Append(damageText, "+Effects %d", damageStat);
    toHitStat -= toHit;
    damageStat += damage;

    // Attacks.
    int32_t e = stats.m_attacks;
    // A count of 0 stays 0: no weapon, second hand or proficiency gives attacks to a creature that
    // has none.
    if (e == 0)
        return;
    // An equipped effect that sets the number overrides everything else, for either hand, so
    // proficiency and the second hand add nothing to it.
    if (const CGameEffect* set = m_equipedEffectList.FindEffect(kOpcodeAttackNo, 3)) {
        stats.m_attacks = int16_t(set->m_effectAmount);
        return;
    }
    // The count uses two ranges, 1 to 5 and 6 to 10, each going up by one step at a time. Running
    // past 10 lands on 5, the top of the first range.
    auto half = [](int32_t value) { return value > 10 ? 5 : value; };
    if (hand == 1) {
        // The second hand adds one step within the current range: 2 becomes 3, 5 stays 5, 7
        // becomes 8 and 10 becomes 5.
        e = e <= 5 ? std::min(e + 1, 5) : half(e + 1);
    } else if (attacks > 0) {
        e = e <= 5 ? std::min(e + attacks, 5) : half(e + attacks);
    } else if (attacks < 0) {
        // A negative number moves the count to the other range. With attacks -2, a count of 1
        // becomes 5 + 2 + 1 = 8, and a count of 7 becomes 7 + 2 - 6 = 3.
        e = e <= 5 ? half(5 - attacks + e) : std::min(e - attacks - 6, 5);
    }
    stats.m_attacks = int16_t(e);
}

void CGameSprite::ApplyHasteAttacks()
{
    CEffectiveStats& stats = m_derivedStats;
    // Nothing changes for a creature without the haste state or without attacks, nor where an
    // equipped effect has set the number.
    if (!(stats.m_stateFlags & kStateHasted) || stats.m_attacks == 0 || stats.m_hasteKind1 != 0 ||
        m_equipedEffectList.HasEffect(kOpcodeAttackNo, 3))
        return;
    // Both tables are indexed by the finished attack count, in the same two ranges
    // ApplyHandBonuses uses. Entry 0 just fills the place, as a count of 0 has already returned.
    static constexpr int16_t kBoth[11] = {0, 1, 7, 2, 8, 3, 6, 1, 7, 2, 8};
    static constexpr int16_t kImproved[11] = {0, 6, 1, 7, 2, 8, 6, 1, 7, 2, 8};
    const int32_t e = stats.m_attacks;
    // Keeps the index inside the eleven entries, since an effect may have brought in any number.
    if (e < 1 || e > 10)
        return;
    // A count of 4 becomes 2 when m_hasteKind2 is set and 8 when it is not.
    stats.m_attacks = stats.m_hasteKind2 != 0 ? kImproved[e] : kBoth[e];
}
