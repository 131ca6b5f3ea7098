// The mage spell book: the shown creature, the globals the menu reads, the
// screen's life over the darkened world, its keys, and memorising,
// unmemorising and erasing spells.

#include "tarvon/charscreens/CScreenWizSpell.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/screens/CScreenPriestSpell.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/SpellBookScreen.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint8_t kBookClassMage = 1;
constexpr uint8_t kBookClassBard = 5;
constexpr uint8_t kBookClassSorcerer = 19;
// Bit of a memorised copy's flags that is set while the copy can still be cast; UnmemorizeSpell
// tests it.
constexpr uint32_t kCopyCastable = 1;
constexpr int32_t kEngineModeSibling = 2;
// Bindings 0-8 press these left-panel buttons; 8 only in a session. The
// book's own binding (5) leads back to the world.
constexpr int32_t kMageBindingButtons[] = {
    CTarvonEngine::kButtonInventory, CTarvonEngine::kButtonCharacter, CTarvonEngine::kButtonWorld,
    CTarvonEngine::kButtonJournal,   CTarvonEngine::kButtonAreaMap,   CTarvonEngine::kButtonWorld,
    CTarvonEngine::kButtonPriestBook, CTarvonEngine::kButtonOptions,  CTarvonEngine::kButtonMultiplayer,
};
// Column numbers of the contingency tables; GetAtPosition takes the column first and the row
// second.
constexpr int32_t kTableCellStrref = 0, kTableCellDescription = 1;

CString MageCopyName(const CCreatureFileMemorizedSpell& copy)
{
    // The name field need not end in a zero byte, so at most 8 characters are read: a name of 7
    // stops at its zero, one of 8 fills the field.
    return CString(copy.m_spellId, int(strnlen(copy.m_spellId, 8)));
}

// Gives the member call the form of a plain function, so that it can be handed to
// SpellBookCopyToRemove.
CCreatureFileMemorizedSpell* MageCopyAt(CGameSprite& creature, int32_t level, int32_t n)
{
    return creature.GetMemorizedSpellMage(level, n);
}

void MageSetBool(lua_State* L, const char* name, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    lua_setglobal(L, name);
}

// A list of {strref, desc} per row of the table (only the first with
// firstOnly), as a global.
void MageSetRowList(lua_State* L, const char* name, const C2DATable& table, bool firstOnly)
{
    // With firstOnly an empty table still gives an empty list, as the smaller of 1 and the row
    // count is taken.
    const int rows = firstOnly ? std::min<int>(1, table.GetRowCount()) : table.GetRowCount();
    lua_createtable(L, rows, 0);
    for (int row = 0; row < rows; ++row) {
        lua_createtable(L, 0, 2);
        // Cells are text and are read as decimal numbers; a cell that does not start with one
        // gives 0.
        lua_pushinteger(L, lua_Integer(std::strtoll(table.GetAtPosition(kTableCellStrref, row), nullptr, 10)));
        lua_setfield(L, -2, "strref");
        lua_pushinteger(L, lua_Integer(std::strtoll(table.GetAtPosition(kTableCellDescription, row), nullptr, 10)));
        lua_setfield(L, -2, "desc");
        // Lua lists count from 1, so table row 0 becomes element 1. The assignment also pops the
        // row, which leaves the list on top for the next one.
        lua_rawseti(L, -2, row + 1);
    }
    lua_setglobal(L, name);
}

CScreenWorld* MageWorld()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

} // namespace

bool CScreenWizSpell::HasMageBook(const CGameSprite& creature)
{
    const CAIObjectType& type = creature.GetAIType();
    return type.HasClass(kBookClassMage) || type.HasClass(kBookClassSorcerer) || type.HasClass(kBookClassBard);
}

CGameSprite* CScreenWizSpell::SelectedMember() const
{
    CVasGame* game = GameGetGame();
    // The index is checked against the party's slots before it is used, and the id found there
    // still has to resolve to a creature, so callers must expect null.
    if (!game || m_nSelectedCharacter < 0 || m_nSelectedCharacter >= CVasGame::kPartySlots)
        return nullptr;
    return SpellBookCreature(game->m_characters[m_nSelectedCharacter]);
}

CGameSprite* CScreenWizSpell::GetSelectedSprite() const
{
    CGameSprite* member = SelectedMember();
    if (!member)
        return nullptr;
    const int32_t master = member->GetActiveStats().m_puppetMasterId;
    // -1 stands for no puppet master. An id that no longer resolves falls through to the member
    // itself.
    if (master != -1)
        if (CGameSprite* puppeteer = SpellBookCreature(master))
            return puppeteer;
    return member;
}

void CScreenWizSpell::UpdateEditable()
{
    CGameSprite* creature = GetSelectedSprite();
    // The null test comes first and guards the two calls after it. UpdateMageBook reads the
    // result, which is why OnActivate and OnPortraitSelect call this method before refreshing the
    // book.
    m_bEditable = creature && creature->IsControllable(1) && SpellBookControlledHere(*creature) ? 1 : 0;
}

void CScreenWizSpell::UpdateMageBook()
{
    CGameSprite* creature = GetSelectedSprite();
    lua_State* L = PellixGetLua();
    CVasGame* game = GameGetGame();
    // Without a creature, Lua or a game nothing is set, and the menu keeps the values of the last
    // refresh.
    if (!creature || !L || !game)
        return;
    GameLuaSetNumber("id", creature->m_id);
    creature->UpdateLuaCharacterTable();
    MageSetBool(L, "showContingency", m_bSequencing && m_sequenceKind != kSequencerKind);
    GameLuaSetNumber("bookMode", m_bSequencing ? 1 : 0);
    // An ordinary book offers all nine pages; in sequencing state the pages stop at the level the
    // sequence was opened with.
    GameLuaSetNumber("maxMagePage", m_bSequencing ? m_sequenceLevel : kLevels);
    GameLuaSetNumber("contingencyMaxSpells", m_sequenceCount);
    lua_pushstring(L, m_sequenceSpell.GetResRefStr().GetString());
    lua_setglobal(L, "contingencyResRef");
    MageSetRowList(L, "contingencyConditions", game->m_ruleTables.m_tabContCond, false);
    MageSetRowList(L, "contingencyTargets", game->m_ruleTables.m_tabContTarg, m_sequenceKind == kFirstTargetOnlyKind);
    // A creature with no hit points left can be viewed, but its book is reported as not enabled.
    MageSetBool(L, "mageBookEnabled",
                  HasMageBook(*creature) && creature->m_baseStats.m_hitPoints >= 1 && m_bEditable);
    const CString& name = creature->GetName();
    lua_pushlstring(L, name.GetString(), size_t(name.GetLength()));
    lua_setglobal(L, "mageName");
    if (g_pTarvonPellix) {
        char level[16];
        // Levels count from 0 inside and from 1 on screen: 0 is written as "1" and 8 as "9".
        std::snprintf(level, sizeof(level), "%d", int(m_nSpellLevel + 1));
        g_pTarvonPellix->m_stringTable.m_tokens["LEVEL"] = level;
    }
    // Called last, because the menu function is meant to find all the globals above already set.
    GameLuaCall("refreshMageBook", nullptr, 0);
}

void CScreenWizSpell::OnActivate()
{
    CScreenWorld* world = MageWorld();
    if (world && !GameInSession()) {
        // Remembers whether the world was paused already. TogglePauseGame flips the state, so it
        // is called only for a running world; calling it on a paused one would set the game going
        // under the book.
        m_bPauseHeld = world->m_bPaused;
        if (!m_bPauseHeld)
            world->TogglePauseGame(0, 1, 0, 0, 0);
    }
    UpdateEditable();
    UpdateMageBook();
    GameLuaCall("pushSidebars", nullptr, 0);
    uiPushMenu(m_bSequencing && g_engineIdentity.engineMode == kEngineModeSibling ? kSequenceMenu : kMenu);
}

void CScreenWizSpell::OnDeactivate()
{
    CScreenWorld* world = MageWorld();
    // Undoes only the pause this screen made: the world must have been running when the book
    // opened and must still be paused now.
    if (world && !GameInSession() && !m_bPauseHeld && world->m_bPaused)
        world->TogglePauseGame(0, 1, 0, 0, 0);
    uiResetInputState();
    // Cleared so that the next opening shows the ordinary book unless a sequence is started again.
    m_bSequencing = 0;
    GameLuaCall("popSidebars", nullptr, 0);
    // Both names are popped, as the screen does not record which of the two menus it pushed.
    uiPopMenu(kSequenceMenu);
    uiPopMenu(kMenu);
}

void CScreenWizSpell::OnGameInit()
{
    m_nSelectedCharacter = 0;
    m_nSpellLevel = 0;
    UpdateMageBook();
}

void CScreenWizSpell::OnUpdate()
{
    SpellBookUpdate(*this, kSparkleTemplate, ESpellBookRefresh::kActionBar);
}

void CScreenWizSpell::OnRender()
{
    ScreensRenderCoveredWorld();
}

void CScreenWizSpell::OnKeyDown(int32_t count)
{
    SpellBookKeyDown(*this, count, m_bCtrlKey, kMageBindingButtons);
}

void CScreenWizSpell::OnPortraitSelect(int32_t index)
{
    CVasGame* game = GameGetGame();
    // Only indexes of present party members are accepted; any other leaves the selection as it
    // was.
    if (!game || index < 0 || index >= game->m_nCharacters)
        return;
    m_nSelectedCharacter = index;
    UpdateEditable();
    UpdateActionBarState(0);
    UpdateMageBook();
    // A member without a mage book but with priest spells sees that book.
    // Only from the open book: a screen opening it asks first and switches
    // here itself.
    CGameSprite* creature = GetSelectedSprite();
    if (IsActive() && creature && !HasMageBook(*creature) && CScreenPriestSpell::CanUsePriestBook(*creature))
        OnLeftPanelButtonClick(kButtonPriestBook);
}

int32_t CScreenWizSpell::OnCharacterUpdate(int32_t creatureId)
{
    const int32_t slot = CTarvonEngine::OnCharacterUpdate(creatureId);
    CVasGame* game = GameGetGame();
    // The base class result is returned in every case; the book is refreshed only when the updated
    // creature is the one in the selected party slot.
    if (game && m_nSelectedCharacter >= 0 && m_nSelectedCharacter < CVasGame::kPartySlots &&
        game->m_characters[m_nSelectedCharacter] == creatureId)
        UpdateMageBook();
    return slot;
}

void CScreenWizSpell::OnRestButtonClick()
{
    // The same rest as from the escape menu.
    SpellBookRest();
}

// Both mouse buttons feed the same pressed state.
void CScreenWizSpell::OnLeftButtonDown(CPoint) { ScreensSetPointerPressed(true); }
void CScreenWizSpell::OnLeftButtonUp(CPoint) { ScreensSetPointerPressed(false); }
void CScreenWizSpell::OnRightButtonDown(CPoint) { ScreensSetPointerPressed(true); }
void CScreenWizSpell::OnRightButtonUp(CPoint) { ScreensSetPointerPressed(false); }

void CScreenWizSpell::SetSpellLevel(int32_t level)
{
    // The unsigned comparison rejects both ends at once: -1 becomes a huge number, and 9 is one
    // past the last page.
    if (uint32_t(level) >= uint32_t(kLevels))
        return;
    m_nSpellLevel = level;
    UpdateMageBook();
}

bool CScreenWizSpell::MemorizeSpell(int32_t level, int32_t index)
{
    CGameSprite* creature = GetSelectedSprite();
    // Control is asked for afresh here rather than taken from m_bEditable, and the index must name
    // a known spell at that level.
    if (!creature || !SpellBookControlledHere(*creature) || !creature->GetKnownSpellMage(level, index))
        return false;
    int32_t memorized = 0;
    const bool done = creature->MemorizeSpellMage(level, index, memorized) != 0;
    // The menu is refreshed whether or not a slot was free.
    UpdateMageBook();
    return done;
}

bool CScreenWizSpell::UnmemorizeSpell(int32_t level, int32_t index)
{
    CGameSprite* creature = GetSelectedSprite();
    const CCreatureFileMemorizedSpell* chosen = creature ? creature->GetMemorizedSpellMage(level, index) : nullptr;
    if (!chosen)
        return false;
    // The name, the resource and the creature's id are kept as values, because the pointer to the
    // chosen copy cannot be relied on after the Lua call below.
    const CString text = MageCopyName(*chosen);
    const CResRef spell(text);
    const int32_t creatureId = creature->m_id;
    if ((chosen->m_flags & kCopyCastable) != 0)
        SpellBookUpdateQuickSpells(*creature, spell, -1);
    SpellBookTellUnmemorizing("unmemorizingMageSpell", text.GetString());
    // The menu's Lua may have changed the book: the creature and the copy
    // are looked up again.
    creature = SpellBookCreature(creatureId);
    bool spent = false;
    // -1 covers both a creature that is gone and a book without a copy to remove. The test on the
    // next statement therefore also keeps a null creature from being used.
    const int32_t removeAt =
        creature ? SpellBookCopyToRemove(*creature, MageCopyAt, level, text.GetString(), spent) : -1;
    const bool removed = removeAt != -1 && creature->UnmemorizeSpellMage(level, removeAt) != 0;
    UpdateMageBook();
    return removed;
}

void CScreenWizSpell::EraseKnownSpell(const CResRef& spell)
{
    CGameSprite* creature = GetSelectedSprite();
    if (!creature)
        return;
    SpellBookUpdateQuickSpells(*creature, spell, 0);
    // Memorised copies go before the known spell, so the book does not keep copies of a spell it
    // no longer knows. Both steps work on the page now shown, not on a level looked up from the
    // spell.
    creature->UnmemorizeAllOfSpellMage(m_nSpellLevel, spell);
    creature->RemoveKnownSpellMageAtLevel(spell, m_nSpellLevel);
    UpdateMageBook();
}
