// The choice lists of character creation, built from the rule tables for
// the character at hand: races, classes, the classes of a dual-class
// change, kits, alignments, hated races and voices; the name and its
// editor; and undoing one choice.

#include "tarvon/charscreens/CScreenCreateChar.h"

#include "pellix/lua/PellixLua.h"
#include "tarvon/charscreens/CreateCharLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/ui/MenuInput.h"

#include <lua.hpp>

#include <cstdlib>

namespace {

// Fills the Lua `chargen` table with the numbered arrays that the creation menus show. An update
// method reads the rule tables, drops the rows that do not suit the character, and hands the rest
// to a ChoiceList, which stores its array only when it goes out of scope. The filters read choices
// already held by the character, such as race, class and kit, so a list must be rebuilt after one
// of these changes. The clearing methods undo a choice by passing a changed copy of the type to
// SetChosenType.
constexpr int32_t kKitBit = CRuleTables::kKitListBit;

// Text that does not begin with a decimal number gives 0, so in a flag column such a cell counts
// as "no".
int32_t Decimal(const CString& cell) { return int32_t(std::strtol(cell.GetString(), nullptr, 10)); }

// Builds chargen[key] as a new array; Add appends or places one entry.
class ChoiceList {
public:
    // On success two values stay on the Lua stack, `chargen` and above it the new array, and the
    // other methods rely on that layout. A null m_L turns them all into no-ops. The key pointer is
    // kept, not copied, so it must outlive the list, as a string literal does.
    explicit ChoiceList(const char* key) : m_L(PellixGetLua()), m_key(key)
    {
        if (!CreateCharLuaPushTable(m_L))
            m_L = nullptr;
        else
            lua_newtable(m_L);
    }
    // lua_setfield pops the array and lua_pop then removes `chargen`, which leaves the stack as
    // the constructor found it. The old list under this key is replaced here in one step.
    ~ChoiceList()
    {
        if (m_L == nullptr)
            return;
        lua_setfield(m_L, -2, m_key);
        lua_pop(m_L, 1);
    }
    // A copy would run the destructor a second time and pop stack values that are not its own.
    ChoiceList(const ChoiceList&) = delete;
    ChoiceList& operator=(const ChoiceList&) = delete;

    // The entry at a number from 1; Append takes the next one.
    void Set(int number, int32_t id, int32_t name, int32_t description)
    {
        if (m_L == nullptr)
            return;
        // The entry table lies above the array while it is filled; lua_rawseti then pops it into
        // the array at -2.
        lua_newtable(m_L);
        CScreenCreateChar::PushChoiceEntry(m_L, id, name, description);
        lua_rawseti(m_L, -2, number);
        // The count is the highest number used, not the number of entries: after Set(3, ...) on an
        // empty list, Append places its entry at 4.
        m_count = number > m_count ? number : m_count;
    }
    // Returns the number the entry got, or 0 when there is no Lua table, because Set then leaves
    // m_count alone.
    int Append(int32_t id, int32_t name, int32_t description)
    {
        Set(m_count + 1, id, name, description);
        return m_count;
    }
    void SetText(int number, const CString& text)
    {
        if (m_L == nullptr)
            return;
        // This does not raise m_count, so an Append on the same list would start again at 1 and
        // overwrite the text there.
        lua_pushstring(m_L, text.GetString());
        lua_rawseti(m_L, -2, number);
    }

private:
    lua_State* m_L;
    const char* m_key;
    int m_count = 0;
};

// The description of a base class on the dual-class list, -1 for others.
int32_t BaseClassDescription(int32_t cls)
{
    switch (cls) {
    case 1: return 0xF00144;
    case 2: return 0xF00143;
    case 3: return 0xF00141;
    case 4: return 0xF00147;
    case 11: return 0xF00142;
    case 12: return 0xF00145;
    default: return -1;
    }
}

// strtoul keeps a cell above 2147483647 whole where long has 32 bits; strtol, as used in Decimal,
// would clamp it and change its bits.
bool HasKitBit(const CString& cell) { return (std::strtoul(cell.GetString(), nullptr, 10) & kKitBit) != 0; }

} // namespace

// Expects the entry table on top of the stack and leaves it there; each lua_setfield pops the
// value just pushed.
void CScreenCreateChar::PushChoiceEntry(lua_State* L, int32_t id, int32_t name, int32_t description)
{
    lua_pushnumber(L, id);
    lua_setfield(L, -2, "id");
    lua_pushnumber(L, name);
    lua_setfield(L, -2, "name");
    lua_pushnumber(L, description);
    lua_setfield(L, -2, "desc");
}

void CScreenCreateChar::UpdateRaceListLua()
{
    CVasGame* game = GameGetGame();
    if (game == nullptr)
        return;
    const C2DATable& races = game->m_ruleTables.m_tabRACETEXT;
    ChoiceList list("races");
    for (int row = 0; row < races.GetRowCount(); ++row) {
        const char* label = races.GetRowLabel(row).GetString();
        const int32_t description = Decimal(races.GetAt("DESCSTR", label));
        // The entry number follows the table row, so a row with description -1 leaves a hole: if
        // row 2 is skipped, number 3 stays nil and row 3 is still number 4.
        if (description != -1)
            list.Set(row + 1, Decimal(races.GetAt("ID", label)), Decimal(races.GetAt("NAME", label)), description);
    }
}

void CScreenCreateChar::UpdateClassListLua(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    const C2DATable& classes = rules.m_tabCLASTEXT;
    const uint8_t race = sprite->GetAIType().m_race;
    ChoiceList list("class");
    for (int row = 0; row < classes.GetRowCount(); ++row) {
        const char* label = classes.GetRowLabel(row).GetString();
        const int32_t cls = Decimal(classes.GetAt("CLASSID", label));
        // Append closes the gaps left by refused rows, so the menu position is not the row number
        // here; the class has to be taken from the entry's id.
        if (HasKitBit(classes.GetAt("KITID", label)) && Decimal(classes.GetAt("FALLEN", label)) == 0
            && rules.IsClassAllowedForRace(uint8_t(cls), race))
            list.Append(cls, Decimal(classes.GetAt("MIXED", label)), Decimal(classes.GetAt("DESCSTR", label)));
    }
}

// Writes the same `class` key as UpdateClassListLua, so the menu shows whichever of the two ran
// last.
void CScreenCreateChar::UpdateDualClassListLua(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    const C2DATable& classes = rules.m_tabCLASTEXT;
    const CAIObjectType& type = sprite->GetAIType();
    const CCreatureFileBaseStats& stats = sprite->m_baseStats;
    ChoiceList list("class");
    // The order of these labels is the order in the menu.
    for (const char* label : {"FIGHTER", "CLERIC", "MAGE", "THIEF", "DRUID", "RANGER"}) {
        const int32_t candidate = Decimal(classes.GetAt("CLASSID", label));
        const auto target = uint8_t(candidate);
        uint8_t minimums[6] = {};
        // The minimums come back in the order strength, dexterity, constitution, intelligence,
        // wisdom, charisma; the last is tested separately below. A score equal to its minimum
        // passes, and base stats are compared, not derived ones.
        rules.GetClassAbilityMinimums(target, kKitBit, minimums);
        const bool allowedByRace = rules.IsClassAllowedForRace(target, type.m_race) != 0;
        const bool abilities = stats.m_str >= minimums[0] && stats.m_dex >= minimums[1] && stats.m_con >= minimums[2]
                               && stats.m_int >= minimums[3] && stats.m_wis >= minimums[4];
        // The character's present kit decides whether the change is possible at all, while
        // alignment and ability minimums are asked for the target class with the bare kit bit, as
        // for a class without a kit.
        if (rules.CanDualClass(type.m_class, target, sprite->GetKit()) != 0
            && rules.IsAlignmentAllowed(target, type.m_alignment, kKitBit) != 0 && allowedByRace && abilities
            && HasKitBit(classes.GetAt("KITID", label)) && stats.m_cha >= minimums[5]
            && Decimal(classes.GetAt("FALLEN", label)) == 0)
            list.Append(candidate, Decimal(classes.GetAt("MIXED", label)), BaseClassDescription(candidate));
    }
}

void CScreenCreateChar::UpdateKitListLua(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    const CAIObjectType& type = sprite->GetAIType();
    // During a dual-class change the kits offered are those of m_nDualClass, not those of the
    // class in the character's type.
    const CString classLabel = rules.GetClassString(m_nDualClass != 0 ? m_nDualClass : type.m_class, kKitBit);
    const CString raceLabel = CRuleTables::GetRaceString(type.m_race);
    const CString alignmentLabel = CRuleTables::GetAlignmentString(type.m_alignment);
    const CResRef tableName(rules.m_tabKitTable.GetAt(raceLabel.GetString(), classLabel.GetString()));
    // The table stays loaded between calls and is read again only when race or class leads to
    // another name.
    if (!(tableName == m_tKitList.GetResHelper().GetResRef()))
        m_tKitList.Load(tableName);
    const C2DATable& kits = rules.m_tabKitList;
    const C2DATable& classes = rules.m_tabCLASTEXT;
    ChoiceList list("kit");
    int offered = 0;
    for (int row = 0; row < m_tKitList.GetRowCount(); ++row) {
        // The value is a row number in the kit list. 0 stands for the plain class, whose texts
        // come from the class table and whose label stays the class label.
        const int32_t kit = Decimal(m_tKitList.GetAtPosition(0, row));
        CString label = classLabel;
        int32_t name = 0, description = 0;
        if (kit != 0) {
            label = kits.GetAtPosition(0, kit);
            name = Decimal(kits.GetAtPosition(1, kit));
            description = Decimal(kits.GetAtPosition(3, kit));
        } else {
            name = Decimal(classes.GetAt("MIXED", classLabel.GetString()));
            description = Decimal(classes.GetAt("DESCSTR", classLabel.GetString()));
        }
        // Alignment narrows the list only at step 9, and never removes the plain class.
        const bool alignmentFits = kit == 0 || m_nCurrentStep != 9
                                   || Decimal(rules.m_tabAlignmnt.GetAt(alignmentLabel.GetString(), label.GetString())) != 0;
        if (Decimal(rules.m_tabCLSRCREQ.GetAt(raceLabel.GetString(), label.GetString())) == 0 || !alignmentFits)
            continue;
        offered = list.Append(kit, name, description);
        // The script gets the position in the list, not the kit number: with kits 0, 3 and 5 where
        // 3 is refused, kit 5 is reported as 2. If no row matches, the earlier value stays.
        if (sprite->m_baseKit == uint32_t(kit | kKitBit))
            GameLuaSetNumber("currentChargenKit", offered);
    }
    m_nKitCount = offered;
}

void CScreenCreateChar::UpdateAlignmentListLua(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    ChoiceList list("alignment");
    // The high digit runs first, so the menu shows three groups of three that share a low digit.
    // Class and kit must already be set, since both go into the test.
    for (uint8_t alignment : {0x11, 0x21, 0x31, 0x12, 0x22, 0x32, 0x13, 0x23, 0x33})
        if (rules.IsAlignmentAllowed(sprite->GetAIType().m_class, alignment, sprite->GetKit()) != 0)
            list.Append(alignment, CRuleTables::GetAlignmentNameStrref(alignment),
                        CRuleTables::GetAlignmentTextStrref(alignment));
}

void CScreenCreateChar::UpdateHatedRaceListLua(CGameSprite* sprite)
{
    CVasGame* game = GameGetGame();
    if (sprite == nullptr || game == nullptr)
        return;
    const CRuleTables& rules = game->m_ruleTables;
    m_nHatedRaceCount = uint16_t(rules.m_tabHateRace.GetRowCount());
    ChoiceList list("hatedRace");
    // Menu numbers start at 1 and the rule table's rows at 0, hence the number - 1 in the lookups.
    for (int number = 1; number <= m_nHatedRaceCount; ++number) {
        const int32_t race = rules.GetHatedRaceIdAt(number - 1);
        list.Set(number, race, rules.GetHatedRaceNameAt(number - 1), rules.GetHatedRaceTextAt(number - 1));
        if (race == sprite->m_baseStats.m_racialEnemy)
            GameLuaSetNumber("currentChargenHatedRace", number);
    }
}

void CScreenCreateChar::UpdateSoundListLua()
{
    CVasGame* game = GameGetGame();
    // The screen owns this list, so the old one is freed before the pointer is replaced, and the
    // one from ListSoundSets is freed here on the next call.
    delete m_pCustomSounds;
    m_pCustomSounds = game != nullptr ? game->ListSoundSets() : nullptr;
    if (m_pCustomSounds == nullptr)
        m_pCustomSounds = new CStringList(10);
    // Being at the head, this entry is number 1 in the menu and index 0 in the list, which is what
    // the selection below is reset to. It also keeps the list from being empty.
    m_pCustomSounds->AddHead("DEFAULT");
    {
        // The inner block ends the ChoiceList, so the array is already in `chargen` when the
        // selection is set.
        ChoiceList list("customSound");
        int number = 0;
        for (POSITION at = m_pCustomSounds->GetHeadPosition(); at != nullptr;)
            list.SetText(++number, m_pCustomSounds->GetNext(at));
    }
    GameLuaSetNumber("currentChargenCustomSound", 1);
    m_nCustomSoundIndex = 0;
    m_nSoundSetLetter = 97;
}

void CScreenCreateChar::UpdateNameLua(CGameSprite* sprite)
{
    if (sprite != nullptr)
        CreateCharLuaSetText("name", sprite->GetName());
}

void CScreenCreateChar::ShowNameEditor(CGameSprite* sprite)
{
    if (sprite == nullptr)
        return;
    // This is a Lua global, not a field of `chargen`. The text is set in every mode, but only the
    // modes below move the focus to an edit area.
    CreateCharLuaSetGlobalText("charNameEdit", sprite->GetName());
    if (m_nCreationMode == kModePregenerate)
        uiFocusTextEdit("charNameEditPregenArea");
    else if (m_nCreationMode == 2 || m_nCreationMode == kModeSession)
        uiFocusTextEdit("charNameEditMpArea");
}

void CScreenCreateChar::ClearClassChoice(CGameSprite* sprite)
{
    if (sprite == nullptr)
        return;
    CAIObjectType type = sprite->GetAIType();
    type.m_class = 0;
    SetChosenType(sprite, type);
    // The kit is held both in m_baseKit and in the two halves of the base stats, so all are
    // cleared together. A leftover m_baseKit would still mark its row in UpdateKitListLua.
    sprite->m_baseKit = 0;
    sprite->m_baseStats.m_kitHigh = sprite->m_baseStats.m_kitLow = 0;
}

void CScreenCreateChar::ClearGenderChoice(CGameSprite* sprite)
{
    if (sprite == nullptr)
        return;
    CAIObjectType type = sprite->GetAIType();
    type.m_gender = 0;
    SetChosenType(sprite, type);
    // The portrait text in `chargen` is emptied along with the gender.
    CreateCharLuaSetText("portrait", CString());
}

void CScreenCreateChar::ClearRaceChoice(CGameSprite* sprite)
{
    if (sprite == nullptr)
        return;
    CAIObjectType type = sprite->GetAIType();
    // Only the race is reset; class, kit and alignment stay as they are.
    type.m_race = 0;
    SetChosenType(sprite, type);
}

void CScreenCreateChar::ClearAlignmentChoice(CGameSprite* sprite)
{
    if (sprite == nullptr)
        return;
    CAIObjectType type = sprite->GetAIType();
    type.m_alignment = 0;
    SetChosenType(sprite, type);
}
