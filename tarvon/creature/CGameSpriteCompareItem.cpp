// How much an item held in the inventory would improve a party member: the
// item is equipped on a throw-away copy, both are scored by the weighted
// statistics, and the copy's combat values go to the menus.

#include "tarvon/creature/CGameSprite.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/charscreens/CScreenInventory.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CItem.h"
#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/script/CAIIdList.h"

extern "C" {
#include <lua.h>
}

#include <cstring>

namespace {

constexpr int32_t kStatArmorClass = 2;
constexpr int32_t kStatMaxHitPoints = 1;
constexpr uint16_t kTypeArrow = 5;
constexpr uint16_t kTypeBullet = 14;
constexpr uint16_t kTypeBolt = 31;
constexpr uint16_t kTypeScroll = 11;
constexpr uint16_t kTypeBow = 15;
constexpr uint16_t kTypeSling = 18;
constexpr uint16_t kTypeCrossbow = 27;
constexpr int kQuickItemSlot = 15;
constexpr int kLastWeaponSlot = 38;
constexpr int kSlotCount = 39;

// Null when no game is loaded; callers then fall back to a weight of zero or a refusal.
const CRuleTables* Rules()
{
    const CVasGame* game = GameGetGame();
    return game != nullptr ? &game->m_ruleTables : nullptr;
}

} // namespace

// Keeps the raw value beside the weighted one, since the comparison tests the second and prints
// the first. A value of 3 at weight 2 adds 6 to the total. Without rules the weight is 0, but the
// entry is still added.
void CGameSprite::AddWeightedScore(CStatScoreList& list, float& total, const CString& name, float value)
{
    const CRuleTables* rules = Rules();
    const float weight = rules != nullptr ? rules->GetStatWeight(name.GetString()) : 0.0f;
    total += weight * value;
    list.push_back(CStatScore{name, value, weight * value});
}

// CompareItem pairs two of these lists by index, so the terms must be added in the same order for
// every creature. That is why a term that does not apply is added as 0 and not left out.
float CGameSprite::ScoreStatistics(CStatScoreList& list)
{
    // Every statistic by its name in the stat identifier list, then the
    // terms only the creature knows.
    float total = GetActiveStats().AddStatWeights(list);
    AddWeightedScore(list, total, "DAMAGE_MIN", float(GetMinDamage(false)));
    AddWeightedScore(list, total, "DAMAGE_MAX", float(GetMaxDamage(false)));
    AddWeightedScore(list, total, "AVERT_CRIT", IsImmuneToCriticalHits() ? 1.0f : 0.0f);
    // Counts only the departure from the animation's base speed, so an unaltered creature scores 0
    // here.
    const float movement =
        m_pAnimation != nullptr ? float(m_pAnimation->GetMoveScale()) - float(m_pAnimation->GetMoveScaleBase()) : 0.0f;
    AddWeightedScore(list, total, "MOVEMENT_SCALE", movement);
    return total;
}

// Covers the slots up to the off hand and then the weapon in use. Weapons that are carried but not
// selected do not count.
bool CGameSprite::IsImmuneToCriticalHits() const
{
    constexpr uint32_t kAvertsCritical = 0x2000000;
    constexpr int kHeadgearSlot = 6;
    for (int slot = 0; slot <= kSlotOffHand; ++slot) {
        const CItem* item = m_items[slot];
        if (item == nullptr)
            continue;
        // The same flag has opposite meanings: in slot 6 its absence protects, in the other slots
        // its presence does.
        const bool flagged = (item->GetFlags() & kAvertsCritical) != 0;
        // Headgear averts them unless flagged otherwise.
        if (slot == kHeadgearSlot ? !flagged : flagged)
            return true;
    }
    const CItem* weapon = SelectedWeapon();
    return weapon != nullptr && (weapon->GetFlags() & kAvertsCritical) != 0;
}

// Looks through this creature's own weapon slots, whether or not the weapon found is selected.
bool CGameSprite::HasWeaponOfType(uint16_t type) const
{
    for (int slot = kSlotFirstWeapon; slot <= kLastWeaponSlot; ++slot)
        if (m_items[slot] != nullptr && m_items[slot]->GetItemType() == type)
            return true;
    return false;
}

int32_t CGameSprite::GetDisplayThac0() const
{
    if (SelectedWeapon() == nullptr)
        return 0;
    const CEffectiveStats& stats = GetActiveStats();
    // Both adjustments are subtracted, so a larger one lowers the result: 15 with 2 and 1 shows as
    // 12.
    return stats.GetStat(7) - stats.GetStat(151) - stats.GetStat(84);
}

bool CGameSprite::CanLearnScrollSpell(const CGameEffect* effect)
{
    constexpr int32_t kOpcodeLearnSpell = 147;
    if (effect == nullptr || effect->m_effectId != kOpcodeLearnSpell)
        return false;
    const CAIObjectType& type = GetAIType();
    if (!type.HasClass(1) && !type.HasClass(5))
        return false;
    CSpell spell(effect->m_res);
    // Made zero-based to index the known-spell lists: a first-level spell becomes 0, and a spell
    // that could not be read becomes -1.
    const int32_t level = spell.IsValid() ? spell.GetLevel() - 1 : -1;
    if (spell.IsValid() && (spell.GetExclusionFlags() & uint32_t(GetKit())) != 0)
        return false;
    // Must stay ahead of the list access below, which has room for levels 0 to 8 only; anything
    // outside is answered here.
    if (level < 0 || level > 8)
        return true;
    const CRuleTables* rules = Rules();
    // The limit is a one-based spell level and the index is zero-based, so a limit of 3 admits
    // indexes 0 to 2.
    if (rules == nullptr || level >= rules->GetMaxWizardSpellLevel(GetActiveStats()))
        return false;
    int32_t known = 0;
    // One walk does two jobs: it counts the spells known at this level and stops with a refusal if
    // this spell is among them.
    for (POSITION at = m_knownSpellsMage[level].GetHeadPosition(); at; ++known)
        if (CResRef(reinterpret_cast<const uint8_t*>(m_knownSpellsMage[level].GetNext(at)->m_spellId))
            == spell.GetResRef())
            return false;
    return known < rules->GetMaxWizardSpellsPerLevel(GetActiveStats());
}

// Frees the tried item and the copy once each. Callers pass slot -1 while the item is not yet in
// the copy's inventory.
void CGameSprite::DiscardComparisonCopy(CGameSprite* copy, int32_t slot, CItem* item)
{
    // The slot lets go of the item first, so the copy is not left holding a pointer to the item
    // deleted next.
    if (copy != nullptr && slot >= 0 && slot < kSlotCount && copy->m_items[slot] == item)
        copy->m_items[slot] = nullptr;
    delete item;
    if (copy == nullptr)
        return;
    // Unregistered before it is deleted, so its id cannot lead anyone to freed memory.
    if (CVasGame* game = GameGetGame())
        game->m_objectRegistry.Delete(uint32_t(copy->m_id));
    delete copy;
}

// Returns 1 when a verdict was reached and 0 when the item cannot be compared. The verdict in out
// is a score difference for equipment and 1 or 0 for ammunition and scrolls; the changed
// statistics are appended to lines.
int32_t CGameSprite::CompareItem(float& out, CString& lines, int32_t slot)
{
    out = 0.0f;
    CVasGame* game = GameGetGame();
    CScreenInventory* inventory = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenInventory : nullptr;
    if (slot < 0 || slot >= kSlotCount || game == nullptr || inventory == nullptr || inventory->m_pTempItem == nullptr)
        return 0;

    // The screen keeps a fresh copy in the hand; the other is tried on.
    // Making the member's copy writes the hand's item into its image and
    // reading that image puts a new one back on the pointer, so only the
    // tried item is used below.
    CItem* held = new CItem(*inventory->m_pTempItem);
    delete inventory->m_pTempItem;
    inventory->m_pTempItem = held;
    // Must be made before CreateCopy, which replaces the screen's item and leaves held unfit for
    // use.
    CItem* tried = new CItem(*held);
    CGameSprite* copy = CreateCopy(1, 0, 0);
    if (copy == nullptr) {
        delete tried;
        return 0;
    }

    const uint16_t type = tried->GetItemType();
    // A launcher is compared with one of its own kind if the copy has one. The loop does not stop
    // at the first match, so with two of them the later slot is used.
    if (type == kTypeBow || type == kTypeSling || type == kTypeCrossbow)
        for (int weapon = kSlotFirstWeapon; weapon <= kLastWeaponSlot; ++weapon)
            if (copy->m_items[weapon] != nullptr && copy->m_items[weapon]->GetItemType() == type)
                slot = weapon;

    if (tried->GetFlags() & CItem::kFlagTwoHanded) {
        // A two-handed weapon cannot share the hands with an off-hand item, so that item is taken
        // off the copy. Unequipping comes first because it needs the live object; the member keeps
        // the original.
        if (CItem* shield = copy->m_items[kSlotOffHand]) {
            shield->Unequip(copy, kSlotOffHand, 0, 0);
            delete shield;
            copy->m_items[kSlotOffHand] = nullptr;
        }
    } else if (type == kTypeArrow || type == kTypeBullet || type == kTypeBolt || type == kTypeScroll) {
        if (type == kTypeArrow)
            out = HasWeaponOfType(kTypeBow) ? 1.0f : 0.0f;
        else if (type == kTypeBullet)
            out = HasWeaponOfType(kTypeSling) ? 1.0f : 0.0f;
        else if (type == kTypeBolt)
            out = HasWeaponOfType(kTypeCrossbow) ? 1.0f : 0.0f;
        else {
            uint32_t strref = 0;
            if (!game->CanCharacterUseItem(game->GetPortraitSlot(m_id), tried, strref)) {
                DiscardComparisonCopy(copy, -1, tried);
                return 0;
            }
            CGameEffect* learn = tried->GetAbilityEffect(1, 0, this);
            out = CanLearnScrollSpell(learn) ? 1.0f : 0.0f;
            // The effect was made for this question alone and is freed here; deleting null does
            // nothing.
            delete learn;
        }
        DiscardComparisonCopy(copy, -1, tried);
        return 1;
    }

    // Into the slot, as the player would put it there.
    copy->m_area = nullptr;
    // Passed by address: it goes in holding the tried item and comes out holding whatever the slot
    // had before.
    CItem* hand = tried;
    uint32_t strref = 0;
    int32_t done = game->SwapItemWithCharacterSlot(-1, slot, &hand, strref, 0, 0, copy);
    // Only a request for slot 15 gets further tries, at 16 and then 17. The slot that took the
    // item is kept, because the cleanup needs it.
    for (int next = kQuickItemSlot + 1; !done && slot == kQuickItemSlot && next <= kQuickItemSlot + 2; ++next) {
        done = game->SwapItemWithCharacterSlot(-1, next, &hand, strref, 0, 0, copy);
        if (done)
            slot = next;
    }
    if (!done) {
        DiscardComparisonCopy(copy, -1, tried);
        return 0;
    }
    // What the slot held came back to the hand: it was the copy's own.
    if (hand != tried)
        delete hand;
    // Damage and THAC0 follow the selected weapon, so a weapon merely placed in its slot would not
    // show in the scores.
    if (slot >= kSlotFirstWeapon && slot <= kLastWeaponSlot)
        copy->SetSelectedWeapon(slot, 0);
    // Must come before scoring; until the refresh the copy's statistics need not reflect the new
    // item.
    copy->RefreshDerivedStats(1);

    CStatScoreList mine;
    CStatScoreList theirs;
    const float before = ScoreStatistics(mine);
    const float after = copy->ScoreStatistics(theirs);
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
        // A statistic without weight is equal on both sides and gives no line, however much its
        // value differs.
        if (mine[i].m_weighted == theirs[i].m_weighted)
            continue;
        CString line;
        // The printed figure is the unweighted change, rounded and signed: from 3 to 5 reads as
        // +2. A higher number is not necessarily better, since a weight may be negative.
        line.Format("%+.0f %s\n", double(theirs[i].m_value - mine[i].m_value), mine[i].m_name.GetString());
        lines += line;
    }
    out = after - before;

    // What the member wears where the item would naturally go.
    CString equipped = "No Item";
    // Looked up on the member and not on the copy, whose slot may already hold the tried item.
    const int32_t natural = CScreenInventory::GetSlotFromButton(inventory->FindSlotForItem(tried));
    if (natural >= 0 && natural < kSlotCount && m_items[natural] != nullptr)
        equipped = GameFetchText(uint32_t(m_items[natural]->GetNameStrref()));

    // The copy's combat values for the menus.
    lua_State* L = PellixGetLua();
    if (g_engineIdentity.engineMode != 2 && L != nullptr) {
        lua_getglobal(L, "tempStats");
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            // Setting the global pops a value, so the table is pushed twice and one reference
            // stays for the code below.
            lua_pushvalue(L, -1);
            lua_setglobal(L, "tempStats");
        }
        lua_newtable(L);
        const CEffectiveStats& stats = copy->GetActiveStats();
        const std::pair<const char*, lua_Integer> numbers[] = {
            {"dmgMax", copy->GetMaxDamage(false)},  {"dmgMin", copy->GetMinDamage(false)},
            {"AC", stats.GetStat(kStatArmorClass)}, {"THAC0", copy->GetDisplayThac0()},
            {"currentHP", copy->m_nHitPoints},      {"maxHP", stats.GetStat(kStatMaxHitPoints)},
        };
        for (const auto& [key, value] : numbers) {
            lua_pushinteger(L, value);
            lua_setfield(L, -2, key);
        }
        lua_pushstring(L, equipped.GetString());
        lua_setfield(L, -2, "equippedItem");
        lua_pushstring(L, GameFetchText(uint32_t(tried->GetNameStrref())).GetString());
        lua_setfield(L, -2, "tempItem");
        // Stores the inner table under the member's id, not the copy's, and pops it. The pop below
        // removes tempStats, so the Lua stack ends as it began.
        lua_rawseti(L, -2, m_id);
        lua_pop(L, 1);
    }

    // Left to the end, since the tried item's name and the copy's statistics are read until here.
    DiscardComparisonCopy(copy, slot, tried);
    return 1;
}
