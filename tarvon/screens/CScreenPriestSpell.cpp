/*
 * Shows the selected party member's priest spells through Lua globals and carries the menu's
 * requests to memorise or remove a spell back to the creature. The party slot, the page in
 * m_nSpellLevel and the flag m_bMayMemorise are the state its methods share; handlers change one
 * of them and then call RefreshPriestBook, which publishes the result. UpdateMayMemorise has to
 * run before that refresh, because the published enabled flag reads its answer. Opening and
 * closing the screen form a pair around the world's pause, joined by m_bPauseHeld.
 */
#include "tarvon/screens/CScreenPriestSpell.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/charscreens/CScreenWizSpell.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/screens/SpellBookScreen.h"
#include "tarvon/ui/CButtonData.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuRegistry.h"

#include <lua.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kPriestFlagExcludedA = 0x200;
constexpr uint32_t kPriestFlagExcludedB = 0x400;
constexpr int32_t kPaladinKitBit = 0x10;
constexpr uint8_t kPriestClassCleric = 3;
constexpr uint8_t kPriestClassDruid = 11;
constexpr uint8_t kPriestClassShaman = 21;
constexpr uint8_t kPriestClassPaladin = 6;
constexpr uint8_t kPriestClassRanger = 12;
// Bindings 0-8 press these left-panel buttons; 8 only in a session. The
// book's own binding (6) leads back to the world.
constexpr int32_t kPriestBindingButtons[] = {
    CTarvonEngine::kButtonInventory, CTarvonEngine::kButtonCharacter, CTarvonEngine::kButtonWorld,
    CTarvonEngine::kButtonJournal,   CTarvonEngine::kButtonAreaMap,   CTarvonEngine::kButtonMageBook,
    CTarvonEngine::kButtonWorld,     CTarvonEngine::kButtonOptions,   CTarvonEngine::kButtonMultiplayer,
};

void SetPriestGlobalBool(lua_State* L, const char* name, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    lua_setglobal(L, name);
}

// Handed to SpellBookCopyToRemove as its way of reading a level's priest copies, so that the
// search itself need not name the priest list.
CCreatureFileMemorizedSpell* PriestCopyAt(CGameSprite& creature, int32_t level, int32_t n)
{
    return creature.GetMemorizedSpellPriest(level, n);
}

} // namespace

// The kit matters to the paladin test alone: a paladin with kit 0x10 fails it, while a ranger with
// the same bit passes. The flag test comes last and overrides every class, so a cleric with flag
// 0x200 gets false.
bool CScreenPriestSpell::CanUsePriestBook(const CGameSprite& creature)
{
    const CAIObjectType& type = creature.GetAIType();
    const bool caster = type.HasClass(kPriestClassCleric) || type.HasClass(kPriestClassDruid) || type.HasClass(kPriestClassShaman) ||
                        (type.HasClass(kPriestClassPaladin) && (creature.GetKit() & kPaladinKitBit) == 0) ||
                        type.HasClass(kPriestClassRanger);
    return caster && (creature.m_creatureFlags & (kPriestFlagExcludedA | kPriestFlagExcludedB)) == 0;
}

// Looks the creature up anew on each call, from slot to id to creature, so callers must expect
// null each time. The bound is the number of slots, not of members, so a slot in range may still
// be empty.
CGameSprite* CScreenPriestSpell::SelectedMember() const
{
    CVasGame* game = GameGetGame();
    if (!game || m_nSelectedCharacter < 0 || m_nSelectedCharacter >= CVasGame::kPartySlots)
        return nullptr;
    return SpellBookCreature(game->m_characters[m_nSelectedCharacter]);
}

// The answer is stored, not worked out at each refresh. OnActivate and OnPortraitSelect renew it,
// since both may bring another member into view.
void CScreenPriestSpell::UpdateMayMemorise()
{
    CGameSprite* member = SelectedMember();
    m_bMayMemorise = member && member->IsControllable(0) && SpellBookControlledHere(*member) ? 1 : 0;
}

// Without a member or a Lua state nothing is touched and the globals keep their earlier values.
// Otherwise all of them are set before refreshPriestBook is called, so the menu's function finds
// the new member's data.
void CScreenPriestSpell::RefreshPriestBook()
{
    CGameSprite* member = SelectedMember();
    lua_State* L = PellixGetLua();
    if (!member || !L)
        return;
    GameLuaSetNumber("id", member->m_id);
    member->UpdateLuaCharacterTable();
    GameLuaSetNumber("maxPriestPage", kLevels);
    if (g_pTarvonPellix) {
        char level[16];
        // The page counts from 0 but the player sees it from 1: level 0 gives "1" and level 6
        // gives "7", the same as maxPriestPage.
        std::snprintf(level, sizeof(level), "%d", int(m_nSpellLevel + 1));
        g_pTarvonPellix->m_stringTable.m_tokens["LEVEL"] = level;
    }
    // A member who fails here, for instance with 0 hit points, is still published with name and
    // table; the book is merely disabled.
    const bool enabled =
        CanUsePriestBook(*member) && member->m_baseStats.m_hitPoints >= 1 && m_bMayMemorise && m_nEngineState != 1;
    SetPriestGlobalBool(L, "priestBookEnabled", enabled);
    const CString& name = member->GetName();
    lua_pushlstring(L, name.GetString(), size_t(name.GetLength()));
    lua_setglobal(L, "priestName");
    GameLuaCall("refreshPriestBook", nullptr, 0);
}

// Outside a session the pause is taken only if nobody holds it yet, and m_bPauseHeld records which
// case it was for OnDeactivate. The menu is pushed last, when its globals are already filled.
void CScreenPriestSpell::OnActivate()
{
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (world && !GameInSession()) {
        m_bPauseHeld = world->m_bPaused;
        if (!m_bPauseHeld)
            world->TogglePauseGame(1, 1, 0, 1, 0);
    }
    UpdateMayMemorise();
    RefreshPriestBook();
    uiPushMenu(kMenu);
}

void CScreenPriestSpell::OnDeactivate()
{
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    // The same call pauses and resumes, so it must be made only while the world is still paused
    // and this screen was the one to pause it; otherwise it would stop a running game or end
    // somebody else's pause.
    if (world && !GameInSession() && !m_bPauseHeld && world->m_bPaused)
        world->TogglePauseGame(1, 1, 0, 1, 0);
    uiResetInputState();
    uiPopMenu(kMenu);
}

void CScreenPriestSpell::OnGameInit()
{
    m_nSelectedCharacter = 0;
    m_nSpellLevel = 0;
    RefreshPriestBook();
}

// A level outside 0 to 6 is ignored and the current page stays.
void CScreenPriestSpell::SetSpellLevel(int32_t level)
{
    if (level < 0 || level >= kLevels)
        return;
    m_nSpellLevel = level;
    RefreshPriestBook();
}

void CScreenPriestSpell::OnPortraitSelect(int32_t index)
{
    CVasGame* game = GameGetGame();
    if (!game || index < 0 || index >= game->m_nCharacters)
        return;
    m_nSelectedCharacter = index;
    UpdateMayMemorise();
    UpdateCursorShape(0);
    RefreshPriestBook();
    RefreshPriestBook();
    // A member without priest spells but with a mage book sees that one.
    CGameSprite* member = SelectedMember();
    // A member with neither book stays on this screen, where the refresh has already disabled the
    // page.
    if (member && !CanUsePriestBook(*member) && CScreenWizSpell::HasMageBook(*member))
        OnLeftPanelButtonClick(kButtonMageBook);
}

// The base class yields the party slot of the creature, and a negative slot matches nobody.
// Changes to members who are not on show cost no refresh.
int32_t CScreenPriestSpell::OnCharacterUpdate(int32_t creatureId)
{
    const int32_t slot = CTarvonEngine::OnCharacterUpdate(creatureId);
    if (slot >= 0 && slot == m_nSelectedCharacter)
        RefreshPriestBook();
    return slot;
}

// The index counts the known spells of the level, unlike that of UnmemorizeSpell, which counts the
// memorised copies. Control is checked here again, so the call does not rely on the menu having
// honoured priestBookEnabled.
bool CScreenPriestSpell::MemorizeSpell(int32_t level, int32_t index)
{
    CGameSprite* member = SelectedMember();
    if (!member || !SpellBookControlledHere(*member) || !member->GetKnownSpellPriest(level, index))
        return false;
    int32_t memorized = 0;
    const bool done = member->MemorizeSpellPriest(level, index, memorized) != 0;
    RefreshPriestBook();
    return done;
}

// The index tells which spell is meant, not which copy goes. With copy 0 ready and copy 1 of the
// same spell already cast, choosing 0 removes 1 and leaves the quick-spell count alone.
bool CScreenPriestSpell::UnmemorizeSpell(int32_t level, int32_t index)
{
    CGameSprite* member = SelectedMember();
    const CCreatureFileMemorizedSpell* chosen = member ? member->GetMemorizedSpellPriest(level, index) : nullptr;
    if (!chosen)
        return false;
    // The stored id is copied as 8 bytes, and the zeroed ninth byte ends the string even when all
    // 8 are used.
    char text[9] = {};
    std::memcpy(text, chosen->m_spellId, 8);
    const CResRef name(text);
    // The id and the copied name are what survives the call into Lua; the pointers fetched before
    // it must not be used afterwards.
    const int32_t memberId = member->m_id;
    SpellBookTellUnmemorizing("unmemorizingPriestSpell", text);
    // The menu's Lua may have memorised or removed spells itself (even
    // forgotten one through the book): the copy is looked up in the list as
    // it now stands, and the count follows the copy that actually goes.
    member = SpellBookCreature(memberId);
    bool spentCopy = false;
    const int32_t removeAt = member ? SpellBookCopyToRemove(*member, PriestCopyAt, level, text, spentCopy) : -1;
    // An index other than -1 implies that the member was found again, which is why the pointer
    // needs no further test here or below.
    const bool removed = removeAt != -1 && member->UnmemorizeSpellPriest(level, removeAt) != 0;
    // The quick-spell buttons count the ready copies: only a ready copy
    // that goes takes one with it.
    if (removed && !spentCopy)
        SpellBookUpdateQuickSpells(*member, name, -1);
    RefreshPriestBook();
    return removed;
}

void CScreenPriestSpell::OnUpdate()
{
    SpellBookUpdate(*this, kSparkleTemplate, ESpellBookRefresh::kPointerShape);
}

// Draws just what lies behind the book; the menu itself was pushed in OnActivate.
void CScreenPriestSpell::OnRender()
{
    ScreensRenderCoveredWorld();
}

void CScreenPriestSpell::OnKeyDown(int32_t count)
{
    SpellBookKeyDown(*this, count, m_bCtrlKey, kPriestBindingButtons);
}

void CScreenPriestSpell::OnRestButtonClick()
{
    // The same rest as from the escape menu.
    SpellBookRest();
}

void CScreenPriestSpell::OnLeftButtonDown(CPoint) { ScreensSetPointerPressed(true); }
void CScreenPriestSpell::OnLeftButtonUp(CPoint) { ScreensSetPointerPressed(false); }
void CScreenPriestSpell::OnRightButtonDown(CPoint) { ScreensSetPointerPressed(true); }
void CScreenPriestSpell::OnRightButtonUp(CPoint) { ScreensSetPointerPressed(false); }
