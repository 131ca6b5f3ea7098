// The spell book's contingency and sequencer set-up: what the start
// effects open, the spells the player lists and takes back, the effects a
// finished choice sends to the creature, the exclusion and substitute
// tables, and the removal of a stored contingency.

#include "tarvon/charscreens/CScreenWizSpell.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/C2DATable.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/bindings/CharacterExport.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/rules/CSpell.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr uint16_t kSeqOpcodeContingency = 232;
constexpr uint16_t kSeqOpcodeSequencer = 256;
constexpr uint16_t kSeqOpcodeReleaseAbility = 171;
constexpr int kSeqResTypeSpell = 1006;
constexpr int kSeqResTypeTable = 1012;
constexpr int kSeqResRefLength = 8;
// The byte of an ability header that tells how its spell is aimed; 4 for
// every chosen spell lets the release be aimed at a point.
constexpr int kSeqAbilityAimByte = 12;
constexpr uint8_t kSeqAimedAtPoint = 4;
constexpr const char* kSeqSequencerSpells = "sequencerSpells";
constexpr const char* kSeqEndOfColumn = "****";

// All eight bytes are copied and no terminator is added, so a name of eight letters fills the
// field exactly.
void SequenceCopyName(uint8_t (&field)[8], const CResRef& name)
{
    std::memcpy(field, name.GetResRef(), 8);
}

bool SequenceAimsAtPoint(const CResRef& name)
{
    // Only ability header 0 is read. A spell that does not load, or has no ability, counts as not
    // aimed at a point.
    CSpell spell(name);
    const uint8_t* ability = spell.IsValid() && spell.GetAbilityCount() > 0 ? spell.GetAbility(0) : nullptr;
    return ability != nullptr && ability[kSeqAbilityAimByte] == kSeqAimedAtPoint;
}

// The first spell is always asked (none chosen aims nowhere); the others
// only when chosen.
bool SequenceAllAimAtPoints(const CResRef (&spells)[3])
{
    if (!SequenceAimsAtPoint(spells[0]))
        return false;
    for (int i = 1; i < 3; ++i)
        if (spells[i].GetResRef()[0] != 0 && !SequenceAimsAtPoint(spells[i]))
            return false;
    return true;
}

CString SequenceSpellIcon(const CSpell& spell)
{
    // The ninth byte stays zero and the length is capped at 8, so an icon name of eight letters
    // needs no terminator of its own.
    char icon[9] = {};
    spell.GetIconResRef(reinterpret_cast<uint8_t*>(icon));
    return CString(icon, int(strnlen(icon, 8)));
}

// A global Lua number as an int (0 when it is not a number).
int32_t SequenceGlobalInt(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    int isNumber = 0;
    const lua_Number value = lua_tonumberx(L, -1, &isNumber);
    lua_pop(L, 1);
    if (!isNumber || std::isnan(value))
        return 0;
    // NaN is turned away first because clamp lets it through, and the clamp comes before the cast
    // because converting a number outside int32_t is undefined. Fractions are cut toward zero: 2.9
    // gives 2.
    return int32_t(std::clamp<lua_Number>(value, INT32_MIN, INT32_MAX));
}

// A text field of the table on top of the stack ("" when it is not text).
CString SequenceTextField(lua_State* L, const char* key)
{
    lua_getfield(L, -1, key);
    size_t length = 0;
    // lua_type is asked, not lua_isstring, so a number does not pass as text. The CString is built
    // before the pop, while the stack still holds the string.
    const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
    CString value = text ? CString(text, int(length)) : CString();
    lua_pop(L, 1);
    return value;
}

// Calls fn(resref, master) for the first entries of sequencerSpells, at
// most three, in table order; entries that are not tables are passed over.
template <typename Fn>
void ForSequencedSpells(lua_State* L, Fn fn)
{
    lua_getglobal(L, kSeqSequencerSpells);
    if (lua_istable(L, -1)) {
        for (int i = 1; i <= CScreenWizSpell::kSequenceSpellLimit; ++i) {
            // fn runs with the list and the entry still on the stack, so it must leave the stack
            // as it found it. It gets the place counted from 0: an entry passed over leaves its
            // slot unused, and a nil at 2 means an entry at 3 is not reached.
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            if (lua_istable(L, -1))
                fn(i - 1, SequenceTextField(L, "resref"), SequenceTextField(L, "masterResref"));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

} // namespace

// Opens a round of choosing: it stores the limits, empties the Lua list and brings this screen up
// if it is not the active one. SequenceSpell then fills the list, and DoneSequencingSpells sends
// the result with the kind and spell name kept here.
void CScreenWizSpell::StartSpellSequence(int32_t highestLevel, int32_t spellCount, int32_t kind,
                                         const CResRef& spellName)
{
    m_sequenceLevel = uint8_t(std::clamp(highestLevel, 0, kLevels));
    // The cap keeps the list within the three names SendSequencedSpells takes: 5 becomes 3, and a
    // negative count becomes 0, with which SequenceSpell accepts nothing.
    m_sequenceCount = uint8_t(std::clamp(spellCount, 0, kSequenceSpellLimit));
    m_sequenceKind = int16_t(kind);
    m_sequenceSpell = spellName;
    m_bSequencing = 1;
    GameLuaSetNewTable(kSeqSequencerSpells);
    CTarvonPellix* app = g_pTarvonPellix;
    if (app && app->GetActiveEngine() != this) {
        if (CWarp* active = app->GetActiveEngine())
            active->SelectEngine(this);
        else
            app->SelectEngine(this);
    }
}

void CScreenWizSpell::ToggleSequenceSpell(const CResRef& spell, int32_t restore)
{
    CGameSprite* creature = GetSelectedSprite();
    CSpell named(spell);
    if (creature && named.IsValid())
        creature->ToggleMemorizedSpell(named, restore);
}

// Spends one memorised copy and lists the spell. The checks that can refuse come before the copy
// is spent, so a false return has cost the creature nothing.
bool CScreenWizSpell::SequenceSpell(const CResRef& spell, const CResRef& master)
{
    CGameSprite* creature = GetSelectedSprite();
    lua_State* L = PellixGetLua();
    if (!creature || !L)
        return false;
    lua_getglobal(L, kSeqSequencerSpells);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setglobal(L, kSeqSequencerSpells);
    }
    const lua_Unsigned listed = lua_rawlen(L, -1);
    // A full list keeps its spells and the copy stays memorised.
    if (listed >= lua_Unsigned(m_sequenceCount)) {
        lua_pop(L, 1);
        return false;
    }
    // With no master the listed spell is itself the memorised one. Otherwise the master's copy is
    // spent, while the finished effect will carry `spell`.
    const bool same = master.GetResRef()[0] == 0;
    ToggleSequenceSpell(same ? spell : master, 0);
    creature->UpdateLuaCharacterTable();
    CSpell named(spell);
    const bool known = named.IsValid();
    lua_createtable(L, 0, 10);
    // A spell that does not load is still listed, with no icon and -1 for both texts. Both names
    // go into the entry so that cancelling can tell which copy to give back.
    PushLuaSpellEntry(L, known ? SequenceSpellIcon(named) : CString(), known ? named.GetNameStrref() : -1,
                      known ? named.GetDescriptionStrref() : -1, 1, 1, 0, 0, 0, spell.GetResRefStr(),
                      master.GetResRefStr());
    // The entry lies on top with the list below it, and goes after the last one: with two listed
    // it becomes number 3.
    lua_rawseti(L, -2, lua_Integer(listed + 1));
    lua_pop(L, 1);
    GameLuaCall("refreshMageBook", nullptr, 0);
    return true;
}

// Undoes the memorised side of SequenceSpell: the same test on master picks the same copy, and
// restore 1 gives it back. The sequencerSpells list is not edited here.
bool CScreenWizSpell::UnSequenceSpell(const CResRef& spell, const CResRef& master)
{
    CGameSprite* creature = GetSelectedSprite();
    if (!creature)
        return false;
    ToggleSequenceSpell(master.GetResRef()[0] == 0 ? spell : master, 1);
    creature->UpdateLuaCharacterTable();
    GameLuaCall("refreshMageBook", nullptr, 0);
    return true;
}

void CScreenWizSpell::CancelSequencingSpells()
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    // One copy is given back for each listed entry, the master's before the spell's own, matching
    // what SequenceSpell took.
    ForSequencedSpells(L, [&](int, const CString& spell, const CString& master) {
        ToggleSequenceSpell(CResRef(master.IsEmpty() ? spell : master), 1);
    });
}

// Ends the round by keeping the choice: the memorised copies stay spent and the listed spells go
// out as effects. The list has to be read before its global is set to nil.
void CScreenWizSpell::DoneSequencingSpells()
{
    lua_State* L = PellixGetLua();
    if (!GetSelectedSprite() || !L)
        return;
    CResRef spells[kSequenceSpellLimit];
    ForSequencedSpells(L, [&](int at, const CString& spell, const CString&) { spells[at] = CResRef(spell); });
    SendSequencedSpells(SequenceGlobalInt(L, "currentContingencyTarget"), SequenceGlobalInt(L, "currentContingencyCondition"),
                        spells);
    lua_pushnil(L);
    lua_setglobal(L, kSeqSequencerSpells);
    uiPopMenu(kSequenceMenu);
    uiPopMenu(kMenu);
}

bool CScreenWizSpell::SendSequencedSpells(int32_t chosenTarget, int32_t chosenCondition,
                                          const CResRef (&spells)[3])
{
    CGameSprite* member = SelectedMember();
    if (!member) {
        PellixLog("spell book: party slot %d holds nobody to take the chosen spells\n", m_nSelectedCharacter);
        return false;
    }
    const int32_t master = member->GetActiveStats().m_puppetMasterId;
    // When the member has a puppet master, the effects are addressed to that master's id; -1 means
    // the member takes them itself.
    const int32_t receiver = master != -1 ? master : member->m_id;
    const bool sequencer = m_sequenceKind == kSequencerKind;

    CItemEffectRecord record;
    record.InitForOpcode(sequencer ? kSeqOpcodeSequencer : kSeqOpcodeContingency);
    record.m_durationType = 1;
    // Choices count from 1 and the effect from 0, so target 3 is stored as 2. A global that is not
    // a number arrives as 0 and is stored as 0xFFFFFFFF.
    record.m_effectAmount = uint32_t(chosenTarget) - 1;
    record.m_dWFlags = uint32_t(chosenCondition) - 1;
    SequenceCopyName(record.m_res, spells[0]);
    CGameEffect* instance = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (instance == nullptr)
        return false;
    instance->m_param3 = 1;
    // The record was given only the first spell; the other two are set on the finished effect, as
    // empty names where fewer were chosen.
    instance->m_res2 = spells[1];
    instance->m_res3 = spells[2];
    instance->m_sourceType = 1;
    instance->m_sourceRes = m_sequenceSpell;
    GamePostMessage(new CMessageAddEffect(instance, 0, receiver, receiver));

    if (sequencer) {
        char name[9] = {};
        std::memcpy(name, m_sequenceSpell.GetResRef(), 8);
        // A sequencer also grants the ability that releases it, named after the starting spell
        // plus one letter. The cut at 7 keeps the result within eight: ABCDEFG gives ABCDEFGP or
        // ABCDEFGD, and ABCDEFGH loses its H to the same letter.
        const size_t length = std::min<size_t>(std::strlen(name), 7);
        name[length] = SequenceAllAimAtPoints(spells) ? 'P' : 'D';
        name[length + 1] = 0;
        CItemEffectRecord ability;
        ability.InitForOpcode(kSeqOpcodeReleaseAbility);
        ability.m_durationType = 1;
        SequenceCopyName(ability.m_res, CResRef(name));
        if (CGameEffect* release =
                CGameEffect::CreateFromItemEffect(&ability, CPoint(-1, -1), -1, CPoint(-1, -1), -1))
            GamePostMessage(new CMessageAddEffect(release, 0, receiver, receiver));
    }
    return true;
}

// Looks the spell up in one column of the exclusion table, where a match means refusal. Without a
// game, or with a column outside the table, nothing is excluded and the answer is true.
bool CScreenWizSpell::SpellAllowedForContingency(int32_t column, const CString& spell)
{
    CVasGame* game = GameGetGame();
    if (!game)
        return true;
    const C2DATable& table = game->m_ruleTables.m_tabCONTINGX;
    if (column < 0 || column >= table.GetColumnCount())
        return true;
    CString name = spell;
    name.MakeUpper();
    for (int row = 0; row < table.GetRowCount(); ++row) {
        const CString& cell = table.GetAtPosition(column, row);
        // Cells below the marker are not looked at, even if they name the spell.
        if (cell == kSeqEndOfColumn)
            break;
        if (cell.CompareNoCase(name.GetString()) == 0)
            return false;
    }
    return true;
}

// A spell that has a table of its own name stands for the spells in that table's column 0, which
// go to Lua as contingencySwapTable, keyed by name. False leaves that global as it was; true comes
// back even when no row gave a usable spell.
bool CScreenWizSpell::SpellSwappedInContingency(const CString& spell)
{
    lua_State* L = PellixGetLua();
    if (!L || spell.IsEmpty() || spell.GetLength() > kSeqResRefLength ||
        !dimmResExists(spell.GetString(), kSeqResTypeTable))
        return false;
    C2DATable table;
    table.Load(CResRef(spell));
    lua_newtable(L);
    for (int row = 0; row < table.GetRowCount(); ++row) {
        const CString& substitute = table.GetAtPosition(0, row);
        // An empty cell ends the list, while an unusable name loses only its own row.
        if (substitute.IsEmpty())
            break;
        if (substitute.GetLength() > kSeqResRefLength || !dimmResExists(substitute.GetString(), kSeqResTypeSpell))
            continue;
        CSpell named{CResRef(substitute)};
        if (!named.IsValid())
            continue;
        std::string icon = SequenceSpellIcon(named).GetString();
        // An icon name ending in capital A or C gets B instead: ABCC becomes ABCB.
        if (!icon.empty() && (icon.back() == 'A' || icon.back() == 'C'))
            icon.back() = 'B';
        lua_pushlstring(L, substitute.GetString(), size_t(substitute.GetLength()));
        lua_createtable(L, 0, 10);
        PushLuaSpellEntry(L, CString(icon.c_str()), named.GetNameStrref(), named.GetDescriptionStrref(), 1, 1, named.GetLevel(), -1,
                          -1, substitute, spell);
        // Key and entry lie above the table, hence -3. A name listed twice keeps the later row's
        // entry.
        lua_rawset(L, -3);
    }
    lua_setglobal(L, "contingencySwapTable");
    return true;
}

void CScreenWizSpell::OnDispellButtonClick(int32_t n)
{
    CGameSprite* creature = GetSelectedSprite();
    if (!creature)
        return;
    CContingencyList& list = creature->m_derivedStats.m_contingencies;
    // Counted from 1; 0 and below reach past the end as unsigned numbers.
    if (uint32_t(n) - 1 >= uint32_t(list.GetCount()))
        return;
    const POSITION at = list.FindIndex(n - 1);
    // Out of the list first: removing its effect may rebuild the list.
    CContingency* record = list.GetAt(at);
    list.RemoveAt(at);
    creature->m_timedEffectList.RemoveEffect(record->m_instanceEffect, creature, 1);
    creature->m_equipedEffectList.RemoveEffect(record->m_instanceEffect, creature, 1);
    creature->m_bStatsChanged = 1;
    delete record;
    UpdateMageBook();
    GameLuaCall("refreshMageContingency", nullptr, 0);
}
