// High-level abilities: the rows of the creature's class table published
// with their counts and whether each may be added or taken back, the
// plus and minus presses, and the picks granted when the review is done.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/effects/EffectsLevels.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CAbilityData.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kHLAPermanentAfterDeath = 9;
// A row's fields in the rule tables' list.
constexpr int kHLAMinimumLevel = 0, kHLAMaximumLevel = 1, kHLAMaximumCount = 2;
// These index m_texts while the three above index m_values, so both sets count from 0 without
// clashing.
constexpr int kHLAPrerequisite = 0, kHLAExclusion = 1, kHLAAlignmentExclusion = 2;

// The spell of an ability code: the code less its first three characters.
CResRef HLACodeSpell(const CString& code)
{
    // A code of three characters or fewer has no spell part and gives an empty name; "GA_ABCD"
    // gives "ABCD". The dropped front is still needed by GrantChosenHLAs, which reads its first
    // two characters.
    return CResRef(code.GetLength() > 3 ? code.Mid(3).GetString() : "");
}

bool HLAIsGood(uint8_t alignment)
{
    // Only a high digit of 1 to 3 with a low digit of 1 counts, so 0x01 is not good.
    return alignment == 0x11 || alignment == 0x21 || alignment == 0x31;
}

bool HLAIsEvil(uint8_t alignment)
{
    return alignment == 0x13 || alignment == 0x23 || alignment == 0x33;
}

// Frees both the rows and the list that holds them, so the caller must own both and drop its
// pointer afterwards. Null is accepted.
void HLADeleteRows(CGameAbilityList* rows)
{
    if (rows == nullptr)
        return;
    for (int i = 0; i < rows->GetSize(); ++i)
        delete rows->GetAt(i);
    delete rows;
}

void HLASetField(lua_State* L, const char* key, double value)
{
    // The value goes on top of the table, which puts the table at -2 for lua_setfield; that call
    // pops the value, so the stack ends as it began.
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void HLASetFlag(lua_State* L, const char* key, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    lua_setfield(L, -2, key);
}

} // namespace

void CScreenCreateChar::DeleteHLATable()
{
    HLADeleteRows(m_pHLATable);
    // UpdateHLALua takes a new copy of the table only while this pointer is null.
    m_pHLATable = nullptr;
}

// Matches by code and not by row number, so picks of two rows with the same code add up. A pick
// beyond the end of the table is skipped, and without a table the result is 0.
int32_t CScreenCreateChar::CountChosenHLA(const CString& code) const
{
    if (m_pHLATable == nullptr)
        return 0;
    int32_t count = 0;
    for (int i = 0; i < m_nChosenHLACount; ++i)
        if (m_nChosenHLAs[i] < m_pHLATable->GetSize() && m_pHLATable->GetAt(m_nChosenHLAs[i])->m_key == code)
            ++count;
    return count;
}

// Ownership is read from the creature's timed effects: each high-level ability effect naming the
// spell counts once. Only the spell part is compared, so "GA_ABCD" and "AP_ABCD" have the same
// count.
int32_t CScreenCreateChar::CountOwnedHLA(CGameSprite* sprite, const CString& code)
{
    const CResRef spell = HLACodeSpell(code);
    int32_t count = 0;
    for (POSITION position = sprite->m_timedEffectList.GetHeadPosition(); position;) {
        const CGameEffect* effect = sprite->m_timedEffectList.GetNext(position);
        if (effect->m_effectId == CGameEffectHighLevelAbility::kOpcode && effect->m_res == spell)
            ++count;
    }
    return count;
}

void CScreenCreateChar::RemoveChosenHLA(int32_t row)
{
    for (int i = 0; i < m_nChosenHLACount; ++i) {
        if (m_nChosenHLAs[i] != row)
            continue;
        // The length is a number of entries used as bytes, so it relies on one-byte entries. With
        // 4 picks and the match at index 1, two entries move down; a match at the end moves none.
        std::memmove(&m_nChosenHLAs[i], &m_nChosenHLAs[i + 1], size_t(m_nChosenHLACount - i - 1));
        --m_nChosenHLACount;
        // One call takes back one pick, even when the row was picked several times.
        return;
    }
}

// Tests whether the row's own rules allow one more pick. Whether any pick is left to spend is not
// looked at here; UpdateHLALua adds that condition.
bool CScreenCreateChar::IsHLARowAvailable(CGameSprite* sprite, const CAbilityData& row) const
{
    // Both ends are inclusive: with limits 20 and 30, levels 20 and 30 pass.
    if (m_nHLALevel < row.m_values[kHLAMinimumLevel] || m_nHLALevel > row.m_values[kHLAMaximumLevel])
        return false;
    const CString& prerequisite = row.m_texts[kHLAPrerequisite];
    // "*" stands for no prerequisite. An ability picked in this same review satisfies it as well
    // as one owned before.
    if (prerequisite != "*" && !HasOwnedHLA(sprite, prerequisite) && !IsHLAChosen(prerequisite))
        return false;
    const CString& exclusion = row.m_texts[kHLAExclusion];
    if (exclusion != "*" && (HasOwnedHLA(sprite, exclusion) || IsHLAChosen(exclusion)))
        return false;
    const uint8_t alignment = sprite->m_liveType.m_alignment;
    const CString& alignmentExclusion = row.m_texts[kHLAAlignmentExclusion];
    if ((alignmentExclusion == "ALL_GOOD" && HLAIsGood(alignment)) || (alignmentExclusion == "ALL_EVIL" && HLAIsEvil(alignment)))
        return false;
    // Owned and newly picked share one limit: with a maximum of 2, one owned and one picked make 2
    // < 2, so the row is closed.
    return CountOwnedHLA(sprite, row.m_key) + CountChosenHLA(row.m_key) < row.m_values[kHLAMaximumCount];
}

void CScreenCreateChar::UpdateHLALua(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    lua_State* L = PellixGetLua();
    if (sprite == nullptr || game == nullptr || L == nullptr)
        return;
    // This list belongs to the call and is freed on both ways out below.
    CGameAbilityList* rows = game->m_ruleTables.GetHighLevelAbilities(sprite);
    // The deep copy is made once and kept across calls, because picks are stored as row numbers
    // into it and it must outlive the list freed here. It has to exist before the counting below,
    // since CountChosenHLA gives 0 without it.
    if (m_pHLATable == nullptr && rows != nullptr) {
        m_pHLATable = new CGameAbilityList;
        for (int i = 0; i < rows->GetSize(); ++i)
            m_pHLATable->Add(new CAbilityData(*rows->GetAt(i)));
    }
    if (!CreateCharLuaPushTable(L)) {
        HLADeleteRows(rows);
        return;
    }
    int addable = 0;
    if (rows != nullptr) {
        lua_createtable(L, rows->GetSize(), 0);
        for (int i = 0; i < rows->GetSize(); ++i) {
            const CAbilityData& row = *rows->GetAt(i);
            const CResRef spellName = HLACodeSpell(row.m_key);
            const CSpell spell(spellName);
            char icon[9] = {};
            spell.GetIconResRef(reinterpret_cast<uint8_t*>(icon));
            const size_t iconLength = strnlen(icon, 8);
            // An icon name ending in A or C is switched to its B form, so "ABCD1C" becomes
            // "ABCD1B". The buffer's ninth byte stays zero, which ends a full eight-character
            // name.
            if (iconLength > 0 && (icon[iconLength - 1] == 'A' || icon[iconLength - 1] == 'C'))
                icon[iconLength - 1] = 'B';
            // Counted by row number, unlike the count below, which goes by code and includes owned
            // abilities.
            int32_t picks = 0;
            for (int p = 0; p < m_nChosenHLACount; ++p)
                picks += m_nChosenHLAs[p] == i ? 1 : 0;
            int32_t count = CountOwnedHLA(sprite, row.m_key) + CountChosenHLA(row.m_key);
            // A pick whose prerequisite was taken back is given back.
            const CString& prerequisite = row.m_texts[kHLAPrerequisite];
            if (prerequisite != "*" && !HasOwnedHLA(sprite, prerequisite) && !IsHLAChosen(prerequisite) && picks > 0) {
                // All picks of the row go back at once: with 2 picks and a count of 3, two choices
                // are refunded and the count falls to 1.
                m_nHLAsToChoose += picks;
                for (int p = 0; p < picks; ++p)
                    RemoveChosenHLA(i);
                count -= picks;
                picks = 0;
            }
            // Asked after the refund above, so the row is judged on the choices and picks as they
            // now stand.
            const bool canAdd = IsHLARowAvailable(sprite, row) && m_nHLAsToChoose > 0;
            addable += canAdd ? 1 : 0;
            lua_createtable(L, 0, 7);
            HLASetField(L, "name", spell.GetNameStrref());
            HLASetField(L, "description", spell.GetDescriptionStrref());
            lua_pushstring(L, icon);
            lua_setfield(L, -2, "icon");
            HLASetField(L, "count", count);
            lua_pushstring(L, spellName.GetResRefStr().GetString());
            lua_setfield(L, -2, "resref");
            HLASetFlag(L, "canAdd", canAdd);
            // Depends on picks and not on the count, so an ability owned from before is not
            // offered for taking back.
            HLASetFlag(L, "canSubtract", picks > 0);
            // Lua rows start at 1; OnHLAButtonClick receives the same numbering and takes 1 off.
            lua_rawseti(L, -2, i + 1);
        }
        lua_setfield(L, -2, "HLAs");
    }
    HLADeleteRows(rows);
    // Done means no row can take a pick, either because the choices are spent or because no row is
    // open. A null list also ends up here as done.
    m_bHLAsDone = addable == 0 ? 1 : 0;
    HLASetField(L, "numHLAs", m_nHLAsToChoose);
    lua_pop(L, 1);
}

void CScreenCreateChar::OnHighLevelAbilitiesButtonClick()
{
    CGameSprite* sprite = Character();
    if (sprite == nullptr)
        return;
    m_nCurrentStep = kStepHighLevelAbilities;
    // The rows are published before the menu is pushed, so it opens on current data.
    UpdateHLALua(sprite);
    uiPushMenu(kHighLevelAbilitiesMenu);
}

void CScreenCreateChar::OnHLAButtonClick(int32_t row, int32_t direction)
{
    CGameSprite* sprite = Character();
    lua_State* L = PellixGetLua();
    if (sprite == nullptr || L == nullptr)
        return;
    // The row is 1-based here. The table is missing until UpdateHLALua has run, so a press before
    // that is refused too.
    if (m_pHLATable == nullptr || row < 1 || row > m_pHLATable->GetSize()) {
        PellixLog("High-level ability row %d refused: the table has no such row", int(row));
        return;
    }
    int32_t count = 0;
    if (CreateCharLuaPushTable(L)) {
        lua_getfield(L, -1, "HLAs");
        if (lua_istable(L, -1)) {
            lua_rawgeti(L, -1, row);
            if (lua_istable(L, -1)) {
                lua_getfield(L, -1, "count");
                count = int32_t(lua_tonumber(L, -1));
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        // Removes the "HLAs" value, which lua_getfield pushes even when it is nil, and the
        // screen's table beneath it.
        lua_pop(L, 2);
    }
    if (direction > 0 && m_nHLAsToChoose > 0) {
        // The picks hold 24 rows: a further pick is refused.
        if (m_nChosenHLACount >= kMostChosenHLAs) {
            // A refused pick costs nothing, as the choice is charged only in the other branch.
            PellixLog("High-level ability pick refused: %d picks already", int(m_nChosenHLACount));
        } else {
            --m_nHLAsToChoose;
            m_nChosenHLAs[m_nChosenHLACount++] = uint8_t(row - 1);
        }
    } else if (direction < 0 && count > 0) {
        ++m_nHLAsToChoose;
        RemoveChosenHLA(row - 1);
    }
    UpdateHLALua(sprite);
}

void CScreenCreateChar::GrantChosenHLAs(CGameSprite* sprite)
{
    if (m_pHLATable == nullptr || sprite == nullptr)
        return;
    for (int i = 0; i < m_nChosenHLACount; ++i) {
        if (m_nChosenHLAs[i] >= m_pHLATable->GetSize())
            continue;
        const CAbilityData& row = *m_pHLATable->GetAt(m_nChosenHLAs[i]);
        sprite->m_grantedHLAs.push_back(row);
        const CResRef spell = HLACodeSpell(row.m_key);
        CItemEffectRecord record;
        record.InitForOpcode(uint16_t(CGameEffectHighLevelAbility::kOpcode));
        record.m_durationType = kHLAPermanentAfterDeath;
        const CString name = spell.GetResRefStr();
        // The copy is cut to the size of the field and adds no terminator of its own.
        std::memcpy(record.m_res, name.GetString(), std::min<size_t>(sizeof record.m_res, size_t(name.GetLength())));
        CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        const CString how = row.m_key.Left(2);
        // The first two characters decide the grant: "GA" adds the spell to the known ones, "AP"
        // fires it at the creature itself. Both also add the effect, which carries the opcode and
        // spell name that CountOwnedHLA looks for.
        if (how == "GA") {
            sprite->AddKnownSpell(spell, 0);
            sprite->AddEffect(effect, 1, 1, 1);
        } else if (how == "AP") {
            sprite->FireSpellAtObject(spell, sprite, false);
            sprite->AddEffect(effect, 1, 1, 1);
        } else {
            // No other prefix hands the effect to the creature, so it must be freed here.
            delete effect;
        }
    }
    // Freed last, since the loop reads its rows through the table.
    DeleteHLATable();
}
