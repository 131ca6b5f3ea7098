// Changes to characters that already have levels: the raise to the
// campaign's start experience with its undo copy and the restore that
// undoes it (or imports the file again), a second class taken up (the
// dual-class table, levels, spells, abilities, proficiencies and a new
// body), and the equipped items checked against a class and moved off
// when the character can no longer use them.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/app/EngineIdentity.h"
#include "tarvon/actions/CEffectiveStats.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAreaObjects.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/RuleClasses.h"
#include "tarvon/rules/CSpell.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// The order matters: a column's position here is the skill index handed to SetBaseThiefSkill.
constexpr const char* kStartSkillColumns[7] = {"PICK_POCKETS",  "SET_TRAPS",       "OPEN_LOCKS",     "FIND_TRAPS",
                                               "MOVE_SILENTLY", "HIDE_IN_SHADOWS", "DETECT_ILLUSION"};
constexpr const char* kDualSaveColumns[5] = {"DEATH", "WANDS", "POLY", "BREATH", "SPELL"};
constexpr size_t kBaseStatsSize = 616;
// The undo copy is a plain byte array filled and read back by memcpy with this size. If the record
// grew without the constant, its tail would be neither saved nor restored.
static_assert(sizeof(CCreatureFileBaseStats) == kBaseStatsSize);
// The ranger's fighting style, given two stars by the raise.
constexpr int32_t kRangerStyle = 114;
// The equipment slots a class change checks, weapons and quivers first.
constexpr int32_t kCheckedSlots[] = {35, 36, 37, 38, 11, 12, 13, 5, 1, 6, 0, 2, 7, 9, 3, 4, 8, 15, 16, 17};
constexpr int32_t kGroundPosition = 0x7FFF;

bool DualClassIn(uint8_t cls, std::initializer_list<uint8_t> classes)
{
    return std::find(classes.begin(), classes.end(), cls) != classes.end();
}

void RefreshDual(CGameSprite* sprite)
{
    sprite->m_bStatsChanged = 1;
    sprite->RefreshDerivedStats(1);
}

// For a slot that passes, slot minus kSlotFirstWeapon is its index in m_quickWeapons and the
// number compared with the weapon slot count.
bool IsDualWeaponSlot(int32_t slot) { return slot >= CGameSprite::kSlotFirstWeapon && slot <= 38; }

// Movable, not cursed, and not marked undroppable on this instance.
bool IsDualRemovable(const CItem& item)
{
    return (item.GetFlags() & 0x4) != 0 && (item.GetFlags() & 0x10) == 0 && (item.GetItemFlags() & 0x8) == 0;
}

} // namespace

// Looks up which combined class results when a character of oldClass takes up added. Without a
// match result stays oldClass and the return is false. The flag depends on the old class alone, so
// it is set even when the added class has no entry in that row.
bool CScreenCreateChar::GetDualClassResult(uint8_t oldClass, uint8_t added, uint8_t& result, uint32_t& flag)
{
    // The same pair can be reached from both sides: old 1 with 2 added and old 2 with 1 added both
    // give class 7. Only the flag, 0x10 or 0x08, tells which class came first.
    struct Row {
        uint8_t old;
        uint32_t flag;
        uint8_t to[6]; // the classes 1, 2, 3, 4, 11 and 12 added
    };
    static constexpr Row kTable[] = {
        {1, 0x10, {0, 7, 14, 13, 0, 0}},  {2, 0x08, {7, 0, 8, 9, 16, 0}}, {3, 0x20, {14, 8, 0, 15, 0, 18}},
        {4, 0x40, {13, 9, 15, 0, 0, 0}},  {11, 0x80, {0, 16, 0, 0, 0, 0}}, {12, 0x100, {0, 0, 18, 0, 0, 0}},
    };
    // Gives the class for each position in Row::to, so the two arrays must keep the same order.
    // Old class 2 with 4 added finds position 3 and gives 9; a 0 there means the pair can't be
    // combined.
    static constexpr uint8_t kAdded[6] = {1, 2, 3, 4, 11, 12};
    result = oldClass;
    flag = 0;
    for (const Row& row : kTable) {
        if (row.old != oldClass)
            continue;
        flag = row.flag;
        for (int i = 0; i < 6; ++i)
            if (kAdded[i] == added && row.to[i] != 0) {
                result = row.to[i];
                return true;
            }
        return false;
    }
    return false;
}

void CScreenCreateChar::SetStartingThiefSkills(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    const uint8_t cls = sprite->m_liveType.GetClass();
    for (int i = 0; i < 7; ++i) {
        const int32_t base = rules.GetClassSkillValue(sprite, kStartSkillColumns[i]);
        // The scale is a percentage and the division drops the remainder: a base of 15 at scale 50
        // becomes 7.
        sprite->SetBaseThiefSkill(i, base * rules.GetThiefSkillScale(sprite, kStartSkillColumns[i], cls) / 100);
    }
}

// Eight indexes share seven skills' minimums: index 7 reads the entry of index 3. Indexes outside
// 0 to 7 have a minimum of 0.
int32_t CScreenCreateChar::GetSkillMinimum(int32_t index) const
{
    if (index < 0 || index > 7)
        return 0;
    return m_nSkillMinimum[index == 7 ? 3 : index];
}

// Brings the character up to the given experience and resets the choices that depend on it:
// proficiencies, thief skills and, for an import, hit points. It can be called repeatedly, because
// the first call saves the creature's state and later calls put that back before they change
// anything.
void CScreenCreateChar::RaiseToStartExperience(CGameSprite* sprite, int32_t experience)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    // Every raise starts from the state before the first one.
    if (m_pSavedBaseStats != nullptr) {
        std::memcpy(&sprite->m_baseStats, m_pSavedBaseStats, kBaseStatsSize);
        TakeBaseHitPoints(sprite);
    }
    if (m_pSavedDerivedStats != nullptr) {
        sprite->m_derivedStats = *m_pSavedDerivedStats;
        // The constitution bonus lies outside both saved records, so it has a copy of its own and
        // is put back together with the derived statistics.
        sprite->m_nConstitutionBonus = m_nOldConHitPoints;
    }
    // Taken when there is no copy yet, before the experience changes below. A later call finds the
    // copies and leaves them alone, so they still hold the state before the first raise.
    if (m_pSavedBaseStats == nullptr && m_pSavedDerivedStats == nullptr) {
        m_pSavedBaseStats = new uint8_t[kBaseStatsSize];
        std::memcpy(m_pSavedBaseStats, &sprite->m_baseStats, kBaseStatsSize);
        m_pSavedDerivedStats = new CEffectiveStats(sprite->m_derivedStats);
        m_nOldConHitPoints = sprite->m_nConstitutionBonus;
    }
    const CRuleTables& rules = game->m_ruleTables;
    uint8_t current = sprite->m_liveType.GetClass(), first = current;
    RuleClasses::CurrentTypeClasses(*sprite, current, first);
    // True for an imported character whose current class differs from the first one, which means
    // two classes with separate experience.
    const bool importedDual = m_bImported && current != first;
    int64_t xp = sprite->m_baseStats.m_xp;
    if (importedDual) {
        const int64_t firstXp =
            sprite->m_derivedStats.GetClassExperience(sprite->m_liveType.GetClass(), first, current, first);
        // The first class's experience counts towards the start amount. With 89000 to reach and
        // 50000 in the first class, the current class gets at least 39000; with 100000 in the
        // first class the minimum is 0. Taking the larger value means a raise never lowers what
        // the character has.
        xp = std::max<int64_t>(xp, firstXp > experience ? 0 : experience - firstXp);
    } else {
        xp = std::max<int64_t>(xp, experience);
    }
    sprite->m_baseStats.m_xp = uint32_t(xp);
    sprite->m_derivedStats.m_xp = int32_t(xp);
    // For this kind of import the raise ends with the experience. Levels, proficiencies, skills
    // and hit points stay as they came.
    if (m_bImported && m_nImportKind == kImportAtFullLevel)
        return;
    if (g_engineIdentity.engineMode == 2) {
        CEffectiveStats& stats = sprite->m_derivedStats;
        stats.m_level1 = stats.m_level2 = stats.m_level3 = 1;
        // A copy of the same statistics with levels 0 serves as the starting point, so the slots
        // counted are those gained from level 0 to level 1.
        CEffectiveStats none = stats;
        none.m_level1 = none.m_level2 = none.m_level3 = 0;
        m_nExtraProficiencySlots = rules.GetProficiencySlotsGained(sprite->m_liveType, none, stats, 0);
    }
    // Clears the proficiencies of the first 32 rows so they can be chosen anew. This has to come
    // before the ranger's style is set, or the two stars would be wiped again.
    for (int32_t row = 0; row < 32; ++row)
        sprite->SetProficiency(rules.GetProficiencyStatId(row), 0, 1);
    const uint8_t cls = sprite->m_liveType.GetClass();
    // An imported character with two classes gets the style for its first class, others for class
    // 12 or the combined class 18.
    if (importedDual ? first == 12 : (cls == 12 || cls == 18))
        sprite->SetProficiency(kRangerStyle, 2, 1);
    // No skill points are given without class 4, nor when class 4 is the first of two classes; in
    // both cases the skills keep their values. Otherwise they restart from the class values.
    if (!sprite->m_liveType.HasClass(4) || (current != first && first == 4)) {
        m_nExtraSkillPoints = 0;
    } else {
        SetStartingThiefSkills(sprite);
        m_nExtraSkillPoints = rules.GetThiefSkillStartPoints(sprite);
    }
    if (m_bImported) {
        // An import starts again from a single hit point. TakeBaseHitPoints must follow, since the
        // creature's current hit points are a separate field.
        sprite->m_baseStats.m_hitPoints = sprite->m_baseStats.m_maxHitPoints = 1;
        TakeBaseHitPoints(sprite);
    }
}

// Puts the character back as it was before the raise. With import flags set, the file is read
// again into a new creature, so a sprite pointer the caller holds must not be used afterwards.
void CScreenCreateChar::RestoreCharacter(CGameSprite* sprite)
{
    if (m_nImportFlags != 0) {
        // Cleared before the call to itself, which then takes the ordinary path below; left set,
        // the recursion would never end.
        m_nImportFlags = 0;
        RestoreCharacter(sprite);
        DiscardCharacter();
        ImportCharacter(m_strImportFile);
        if (CGameSprite* imported = Character())
            UpdateSummaryLua(imported);
        return;
    }
    if (g_engineIdentity.engineMode != 2 && sprite != nullptr) {
        // A copy of the creature as it stands; it undoes nothing.
        ReleaseSavedStats();
        // With this fresh copy the restore below changes no values, but it still runs and strips
        // the class abilities and the mage and priest spells.
        m_pSavedBaseStats = new uint8_t[kBaseStatsSize];
        std::memcpy(m_pSavedBaseStats, &sprite->m_baseStats, kBaseStatsSize);
        m_pSavedDerivedStats = new CEffectiveStats(sprite->m_derivedStats);
        m_nOldConHitPoints = sprite->m_nConstitutionBonus;
    }
    if (sprite != nullptr && m_pSavedBaseStats != nullptr && m_pSavedDerivedStats != nullptr) {
        std::memcpy(&sprite->m_baseStats, m_pSavedBaseStats, kBaseStatsSize);
        TakeBaseHitPoints(sprite);
        sprite->m_derivedStats = *m_pSavedDerivedStats;
        sprite->m_nConstitutionBonus = m_nOldConHitPoints;
        ReleaseSavedStats();
        // Made from the restored statistics, so it must come after the copy back. It differs from
        // them in its levels, which are 0.
        CEffectiveStats none = sprite->m_derivedStats;
        none.m_level1 = none.m_level2 = none.m_level3 = 0;
        sprite->RemoveClassAbilities(none);
        sprite->RemoveAllKnownSpellsMage();
        sprite->RemoveAllKnownSpellsPriest();
        return;
    }
    // Reached without a creature or without both copies. A single leftover copy is freed here, so
    // the next raise saves a new pair.
    ReleaseSavedStats();
}

// Tells how the item in a slot fares under a class without moving it: 0 it can stay or there is
// none, 1 the class can't use it but it can be taken off, 2 it is in the way and can't be taken
// off, 3 its weapon slot is lost and it can be taken off.
int32_t CScreenCreateChar::CheckSlotForClass(int32_t slot, uint8_t cls, uint8_t first, uint8_t second, int32_t flag,
                                             uint32_t creatureFlags, int32_t kit)
{
    CVasGame* game = GameGetGame();
    CGameSprite* sprite = Character();
    if (game == nullptr || sprite == nullptr || slot < 0 || slot >= CGameSprite::kSlotCount)
        return 0;
    CItem* item = sprite->m_items[slot];
    if (item == nullptr)
        return 0;
    const bool removable = IsDualRemovable(*item);
    // Tested before usability, because a slot the class doesn't have is lost whatever lies in it.
    // With two weapon slots, offsets 0 and 1 pass, while 2 and 3 give 3, or 2 for an item that
    // can't be removed.
    if (IsDualWeaponSlot(slot) && slot - CGameSprite::kSlotFirstWeapon >= game->m_ruleTables.GetWeaponSlotCount(cls, kit))
        return removable ? 3 : 2;
    uint32_t strref = 0;
    // The call takes the second class before the first, the reverse of this method's own
    // parameters.
    if (CVasGame::CheckClassUsability(item, cls, second, first, flag, strref, creatureFlags))
        return 0;
    // The ability to use every item lifts the class restriction. It comes after the slot test and
    // so doesn't bring back a lost weapon slot.
    if (sprite->GetActiveStats().m_useAnyItem != 0)
        return 0;
    return removable ? 1 : 2;
}

// Reduces the checked slots to the highest code found: results of 0, 2 and 1 give 2. A caller
// learns the largest code but not which slot it came from.
int32_t CScreenCreateChar::CheckEquipmentForClass(uint8_t cls, uint8_t first, uint8_t second, int32_t flag,
                                                  uint32_t creatureFlags, int32_t kit)
{
    int32_t worst = 0;
    for (int32_t slot : kCheckedSlots)
        worst = std::max(worst, CheckSlotForClass(slot, cls, first, second, flag, creatureFlags, kit));
    return worst;
}

// Does the actual removal that CheckSlotForClass only predicts, judging by the creature's present
// class. An item that has to go is tried in the backpack first, then on the ground, and returns to
// its slot if neither takes it.
void CScreenCreateChar::RecheckSlot(int32_t slot)
{
    CVasGame* game = GameGetGame();
    CGameSprite* sprite = Character();
    if (game == nullptr || sprite == nullptr || slot < 0 || slot >= CGameSprite::kSlotCount)
        return;
    CItem* item = sprite->m_items[slot];
    if (item == nullptr)
        return;
    // Negative when the creature has no character slot. Usability is then asked for the creature
    // itself, and the backpack is passed over.
    const int32_t portrait = game->FindCharacterSlot(sprite->m_id);
    uint32_t strref = 0;
    const bool usable = portrait >= 0 ? game->CanCharacterUseItem(portrait, item, strref) != 0
                                      : game->IsItemUsableBy(sprite, item, strref) != 0;
    // An item that is usable still has to go if its weapon slot is beyond the number the creature
    // now has.
    const bool slotKept = !IsDualWeaponSlot(slot) || slot - CGameSprite::kSlotFirstWeapon < sprite->GetWeaponSlotCount();
    if (usable && slotKept)
        return;
    if (IsDualWeaponSlot(slot)) {
        // The quick button describes the item about to leave, so it is reset to an empty one.
        sprite->m_quickWeapons[slot - CGameSprite::kSlotFirstWeapon] = CButtonData();
    } else if (slot >= CGameSprite::kSlotFirstQuiver && slot <= 13) {
        // Ammunition has no quick button of its own. The button of the weapon slot that draws on
        // this quiver is cleared instead.
        const int32_t launcher = sprite->GetAmmoSlot(slot, 0);
        if (IsDualWeaponSlot(launcher))
            sprite->m_quickWeapons[launcher - CGameSprite::kSlotFirstWeapon] = CButtonData();
    }
    // Holds the item between places. Once the swap has filled it, this method must hand it on, put
    // it back or delete it; each way out below does one of these.
    CItem* hand = nullptr;
    if (!game->SwapItemWithCharacterSlot(portrait, slot, &hand, strref, 0xFFFF, 1, sprite) || hand == nullptr)
        return;
    // A success counts only when the hand has come back empty. If something is still in it, the
    // ground is tried next.
    if (portrait >= 0 && game->SwapItemWithBackpackSlot(portrait, &hand, kGroundPosition, strref, 0xFFFF, 1, 1, 1)
        && hand == nullptr)
        return;
    const int32_t pile = game->FindOrCreateGroundPile(sprite->m_id);
    if (pile == -1) {
        // Nowhere to put it: the character keeps it in the slot.
        game->SwapItemWithCharacterSlot(portrait, slot, &hand, strref, 0xFFFF, 1, sprite);
        return;
    }
    // The pile's controller stores a copy (the one message that puts it
    // there); this one leaves play.
    GamePostMessage(new CMessageContainerAddItem(*hand, kGroundPosition, 1, pile, pile));
    delete hand;
}

// Works on Character(), not on a creature passed in, so the class change has to be complete on
// that creature first.
void CScreenCreateChar::RecheckEquipment()
{
    for (int32_t slot : kCheckedSlots)
        RecheckSlot(slot);
}

// Clears what neither the present class nor the added one uses: mage spells, priest spells, thief
// skills and the racial enemy. It must run while the creature still has its old class, since that
// is what it compares with.
void CScreenCreateChar::ResetForDualClass(CGameSprite* sprite, uint8_t added, int32_t flag)
{
    if (sprite == nullptr)
        return;
    const uint8_t cls = sprite->m_liveType.GetClass();
    // Spells stay if either class is a caster of the kind. ApplyDualClass uses the same class
    // lists when it gives slots, so a change to one belongs in the other.
    if (!DualClassIn(added, {1, 5, 19}) && !DualClassIn(cls, {1, 5, 19}))
        sprite->RemoveAllKnownSpellsMage();
    if (!DualClassIn(added, {3, 6, 11, 12, 21}) && !DualClassIn(cls, {3, 6, 11, 12, 21}))
        sprite->RemoveAllKnownSpellsPriest();
    if (added != 4 && added != 12 && cls != 4 && added != 20 && cls != 12 && cls != 20)
        for (int i = 0; i < 7; ++i)
            sprite->SetBaseThiefSkill(i, 0);
    if (added != 12 && cls != 12)
        sprite->m_baseStats.m_racialEnemy = 255;
    // On request the class abilities are removed as well. With added 0 no second class is being
    // taken, so the present class gets its abilities back.
    if (flag) {
        CEffectiveStats none = sprite->m_derivedStats;
        none.m_level1 = none.m_level2 = none.m_level3 = 0;
        sprite->RemoveClassAbilities(none);
        if (added == 0)
            sprite->AddClassAbilities(none, 0);
    }
}

// Exchanges one hexadecimal digit of the animation id and leaves the rest, such as the race and
// gender digits, alone. 0x6210 becomes 0x6110 for class 7, 0x6310 for class 4 and 0x6010 for class
// 3, which is in none of the lists.
uint16_t CScreenCreateChar::DualClassAnimation(uint16_t animation, uint8_t cls)
{
    uint16_t nibble = 0;
    if (DualClassIn(cls, {2, 6, 7, 8, 9, 10, 12, 16, 17, 18}))
        nibble = 0x100;
    else if (DualClassIn(cls, {4, 5, 13}))
        nibble = 0x300;
    else if (cls == 1 || cls == 19)
        nibble = 0x200;
    return uint16_t((animation & ~0x0F00) | nibble);
}

// Turns the creature into its two-class form. The order is strict: levels and type first, then the
// spells, abilities and combat values computed from them, then proficiencies and equipment checked
// against the new class, and the new body last.
void CScreenCreateChar::ApplyDualClass(CGameSprite* sprite, uint8_t added)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    // A copy, so the creature itself keeps its old class until SetChosenType below.
    CAIObjectType type = sprite->m_liveType;
    const uint8_t old = type.GetClass();
    CEffectiveStats& stats = sprite->m_derivedStats;
    // Read before the levels are cleared, as it is needed again to put the old class's level in
    // its new place.
    const uint16_t level = stats.GetClassLevel(old, old);
    sprite->m_baseStats.m_xp = 0;
    stats.m_xp = 0;
    uint8_t result = old;
    uint32_t flag = 0;
    const bool entry = GetDualClassResult(old, added, result, flag);
    // The combined class doesn't say which half is the older one; this flag does.
    sprite->m_creatureFlags |= flag;
    if (entry) {
        type.m_class = result;
        // Which of the three level fields belongs to a class depends on the combined class, so
        // they are emptied and filled anew. Class 2 at level 6 taking up class 1 becomes class 7,
        // with class 2 at 6 and class 1 at 1.
        stats.m_level1 = stats.m_level2 = stats.m_level3 = 0;
        stats.SetClassLevel(result, old, level);
        stats.SetClassLevel(result, added, 1);
    }
    sprite->m_baseStats.m_level[0] = uint8_t(stats.m_level1);
    sprite->m_baseStats.m_level[1] = uint8_t(stats.m_level2);
    sprite->m_baseStats.m_level[2] = uint8_t(stats.m_level3);
    // Kept from before SetChosenType, so that the abilities added further down are worked out from
    // exactly the levels set here.
    const CEffectiveStats before = stats;
    SetChosenType(sprite, type);
    sprite->UnmemorizeAllMage();
    sprite->UnmemorizeAllPriest();

    if (DualClassIn(added, {3, 6, 11, 12, 21})) {
        // Classes 3 and 11 each have an exclusion bit and get their first-level spells from this
        // loop. The other classes in the list have none, so they skip the loop and receive just
        // the slots.
        const uint32_t excluded = added == 3 ? 0x40000000u : added == 11 ? 0x80000000u : 0;
        if (excluded != 0)
            for (int32_t index = 0; index < std::min(rules.GetPriestSpellCount(1), CRuleTables::kSpellsPerLevel);
                 ++index) {
                const CResRef name = CRuleTables::GetPriestSpellResRef(1, index);
                CSpell spell(name);
                // A spell is passed over if it fails to load, is hidden, is barred to the added
                // class by its bit, or doesn't suit the character's alignment.
                if (!spell.IsValid() || rules.IsSpellHidden(name) || (spell.GetExclusionFlags() & excluded) != 0
                    || !CRuleTables::IsUsableByAlignment(spell.GetExclusionFlags(), type.m_alignment))
                    continue;
                sprite->AddKnownSpellPriest(name, 0);
            }
        for (int l = 1; l <= 7; ++l) {
            int32_t bonus = 0;
            sprite->SetMemorizationSlotsPriest(uint16_t(l - 1), uint16_t(rules.GetMaxPriestSpells(type, stats, l, bonus)));
        }
    } else if (DualClassIn(added, {1, 5, 19})) {
        for (int l = 1; l <= 9; ++l)
            sprite->SetMemorizationSlotsMage(uint16_t(l - 1),
                                             uint16_t(rules.GetMaxWizardSpells(type, stats, sprite->GetKit(), l)));
    }

    // The state just before the new class's first level: the old class keeps its level and the new
    // one has 0. Zeroing both would count the old class's levels as newly gained too.
    CEffectiveStats newClassAtZero = before;
    newClassAtZero.SetClassLevel(result, added, 0);
    sprite->AddClassAbilities(newClassAtZero, 1);
    CCreatureFileBaseStats& base = sprite->m_baseStats;
    base.m_thac0 = int8_t(rules.GetTHAC0(type, stats));
    stats.m_backstabMultiplier = int16_t(rules.GetBackstabMultiplier(type, stats, sprite->GetKit()));
    base.m_skills[0] = rules.GetLoreFromLevels(type, stats);
    uint8_t* const saves[5] = {&base.m_saveDeath, &base.m_saveWand, &base.m_savePoly, &base.m_saveBreath,
                               &base.m_saveSpell};
    for (int i = 0; i < 5; ++i)
        *saves[i] = uint8_t(rules.GetSavingThrow(type, stats, base.m_con, kDualSaveColumns[i]));
    // The base proficiencies the two classes may not have are lost.
    uint8_t current = result, first = result;
    // Fills in the current and first class from the creature, which therefore needs its new type
    // and flag by now. The proficiency limits below depend on both.
    RuleClasses::CurrentTypeClasses(*sprite, current, first);
    const int32_t firstActive = sprite->m_liveType.HasClass(first) ? 1 : 0;
    for (int32_t id = 0; id < int32_t(sizeof base.m_proficiencies); ++id)
        if (rules.GetMaxProficiency(result, current, first, firstActive, id, sprite->GetKit()) <= 0)
            base.m_proficiencies[id] = 0;
    // Comes after the loop, so proficiencies the combination forbids are already 0 and don't move
    // along.
    sprite->MoveProficienciesToFirstClass();
    RefreshDual(sprite);
    sprite->AddKnownPriestSpells();
    // Needs the new type and the refreshed statistics, because each slot is judged by what the
    // creature can use now. It acts on Character(), so sprite has to be that same creature.
    RecheckEquipment();
    sprite->UpdateClassInnates();
    game->UpdateButtonArrayForSelection();

    // A new body: the class nibble of the animation id follows the class.
    const uint16_t animation = DualClassAnimation(uint16_t(sprite->m_animationId), result);
    // The equipment comes off the old body and goes on the new one, with EquipAll after the
    // exchange. The search map is treated likewise: the creature leaves it with the old body and
    // enters it with the new, and both steps are skipped outside an area.
    sprite->UnequipAll(0);
    CGameArea* area = sprite->m_area;
    if (area != nullptr)
        sprite->RemoveFromSearchMap();
    // The creature owns its animation object. Between this line and the new assignment the pointer
    // is stale, so nothing that draws or measures the creature may be put in between.
    delete sprite->m_pAnimation;
    sprite->m_animationId = animation;
    sprite->m_pAnimation = CGameAnimationType::CreateAnimationType(animation, base.m_colors, sprite->m_nDirection);
    if (area != nullptr)
        sprite->AddToSearchMap(0);
    sprite->EquipAll(0);
    sprite->JumpToPoint(sprite->m_position, 1, 1, 0, 0);
    GamePostMessage(new CMessageAnimationChange(animation, sprite->m_id, sprite->m_id));
}
