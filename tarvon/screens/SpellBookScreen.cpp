/*
 * Shared behaviour for spell book screens, which pass themselves in as a CTarvonEngine. It turns
 * pressed keys into panel, portrait and rest actions, runs the per-update work including the
 * removal of finished sparkles, and looks up creatures and memorized copies. Calls into the menus'
 * Lua functions are protected, so a script error is logged and the screen carries on.
 */
#include "tarvon/screens/SpellBookScreen.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/creature/CreatureFileRecords.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/screens/CScreenOptions.h"
#include "tarvon/screens/CScreenSave.h"
#include "tarvon/ui/CButtonData.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuItems.h"

#include <SDL_keycode.h>
#include <lua.hpp>

#include <cstring>

namespace {

constexpr int kBookBindingMultiplayer = 8;
constexpr int kBookBindingRest = 31;
constexpr int kBookBindingFirstPortrait = 55;
constexpr int kBookBindingLastPortrait = 60;
constexpr int32_t kBookSparkleInstances = 10;
constexpr uint32_t kBookCopyCastable = 1;

// destroyMemorizationSparkle(id): true when the instance has done its work.
bool BookSparkleDone(lua_State* L, int32_t id)
{
    lua_getglobal(L, "destroyMemorizationSparkle");
    // A missing function or a failed call counts as not done, so the sparkle instance stays.
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushinteger(L, id);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        PellixLog("spell book: destroyMemorizationSparkle failed: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
        return false;
    }
    const bool done = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return done;
}

} // namespace

CGameSprite* SpellBookCreature(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // The type is checked before the cast below, since an id may belong to an object that is no
    // creature.
    if (!game || id == -1 ||
        game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess || !object ||
        object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

bool SpellBookControlledHere(const CGameSprite& creature)
{
    // Outside a session every creature counts as controlled here.
    return !GameInSession() || uint32_t(creature.m_controllerPlayer) == GameLocalPlayerId();
}

void SpellBookKeyDown(CTarvonEngine& book, int32_t count, uint8_t ctrl, const int32_t (&panelButtons)[9])
{
    const uint32_t* keys = book.GetKeyBuffer();
    CTarvonPellix* app = g_pTarvonPellix;
    const CVasGame* game = GameGetGame();
    for (int32_t i = 0; keys && app && game && i < count; ++i) {
        const uint32_t key = keys[i];
        if (key == uint32_t(SDLK_PRINTSCREEN)) {
            ScreensRequestScreenshot();
            continue;
        }
        int binding = -1;
        for (int b = 0; b < CVasGame::kKeyBindingCount && binding < 0; ++b) {
            const int32_t code = game->m_keyBindings[b];
            // Code 0 marks an unbound action. The second half of m_keyBindings tells whether the
            // action at the same index needs Ctrl, and both sides are compared as yes or no, so a
            // plain binding does not fire while Ctrl is held. The first match wins.
            if (code != 0 && uint32_t(code) == key &&
                (game->m_keyBindings[CVasGame::kKeyBindingCount + b] != 0) == (ctrl != 0))
                binding = b;
        }
        // Bindings 0 to 8 index panelButtons directly, which is why that array has exactly nine
        // elements. Binding 8 does nothing outside multiplayer.
        if (binding >= 0 && binding <= kBookBindingMultiplayer) {
            if (binding != kBookBindingMultiplayer || app->IsMultiplayer())
                book.OnLeftPanelButtonClick(panelButtons[binding]);
        } else if (binding >= kBookBindingFirstPortrait && binding <= kBookBindingLastPortrait) {
            // Bindings 55 to 60 become portraits 0 to 5.
            book.OnPortraitSelect(binding - kBookBindingFirstPortrait);
        } else if (binding == kBookBindingRest) {
            book.OnRestButtonClick();
        }
    }
}

void SpellBookUpdate(CTarvonEngine& book, const char* sparkleTemplate, ESpellBookRefresh refresh)
{
    // The qualified name calls the base version directly; a virtual call would come back here
    // without end if the book's own OnUpdate calls this function.
    book.CTarvonEngine::OnUpdate();
    if (refresh == ESpellBookRefresh::kActionBar)
        book.UpdateActionBarState(0);
    else
        book.UpdateCursorShape(0);
    if (CGameCursor* cursor = GameCursorGet())
        cursor->Update();
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    // Instance ids start at 1, so ids 1 to 10 are asked about on each update.
    for (int32_t id = 1; id <= kBookSparkleInstances; ++id)
        if (BookSparkleDone(L, id))
            uiDestroyItemInstance(sparkleTemplate, id);
}

void SpellBookUpdateQuickSpells(CGameSprite& creature, const CResRef& spell, int32_t delta)
{
    CButtonData key;
    key.m_nKind = CButtonData::kKindSpell;
    key.m_resRef = spell;
    // The third argument is 1 only for a delta of 0: a delta of -1 passes -1 and 0, a delta of 0
    // passes 0 and 1.
    creature.UpdateQuickSlotCount(key, delta, delta == 0 ? 1 : 0, 0);
    creature.RefreshButtonArray(255);
}

void SpellBookRest()
{
    if (g_pTarvonPellix && g_pTarvonPellix->m_pScreenOptions)
        g_pTarvonPellix->m_pScreenOptions->OnRestButtonClick();
}

void SpellBookTellUnmemorizing(const char* function, const char* spell)
{
    lua_State* L = PellixGetLua();
    if (!L)
        return;
    lua_getglobal(L, function);
    lua_pushstring(L, spell);
    // A global that is not a function also fails here and is logged. No results are requested, so
    // only a failure leaves something to pop, its message.
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
        PellixLog("spell book: %s failed: %s\n", function, lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

// Prefers a copy that is already spent, so that a castable one is not given up needlessly. With
// matching copies at 0 and 2 castable and 3 spent it returns 3 and sets spent; without the spent
// one it returns 2, the last castable. No match gives -1.
int32_t SpellBookCopyToRemove(CGameSprite& creature, SpellBookCopyAt copyAt, int32_t level, const char* spell,
                              bool& spent)
{
    int32_t lastCastable = -1;
    spent = false;
    for (int32_t n = 0;; ++n) {
        const CCreatureFileMemorizedSpell* copy = copyAt(creature, level, n);
        if (!copy)
            break;
        // Compares at most 8 characters, so an id that fills its field needs no terminator.
        if (std::strncmp(copy->m_spellId, spell, 8) != 0)
            continue;
        if ((copy->m_flags & kBookCopyCastable) == 0) {
            spent = true;
            return n;
        }
        lastCastable = n;
    }
    return lastCastable;
}
