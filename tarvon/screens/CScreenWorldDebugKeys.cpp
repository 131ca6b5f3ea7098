// The world screen's debug keys: with Ctrl held while the "Debug Mode"
// setting is on (in a session only for a player who may lead), a key press
// reports on the game instead of acting in it.

#include "tarvon/screens/CScreenWorld.h"

#include "pellix/settings/PellixSettings.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CSessionSettings.h"
#include "tarvon/objects/CGameObject.h"
#include "tarvon/ui/MenuRegistry.h"

namespace {

constexpr uint32_t kKeyDebugDump = 'm';
constexpr const char* kDebugConsoleMenu = "cheatConsole";
constexpr const char* kDebugActionBarMenu = "WORLD_ACTIONBAR";

} // namespace

bool CScreenWorld::IsDebugKeyPress()
{
    if (!m_bCtrlDown)
        return false;
    if (!m_bCheatKeys && GetPrivateProfileInt("Program Options", "Debug Mode", 0) != 0)
        m_bCheatKeys = 1;
    CVasGame* game = GameGetGame();
    if (m_bCheatKeys && GameInSession() &&
        (game == nullptr || !game->m_multiplayerSettings.GetPermission(-1, PERMISSION_LEADER)))
        m_bCheatKeys = 0;
    return m_bCheatKeys != 0;
}

void CScreenWorld::OnDebugKey(uint32_t key)
{
    CVasGame* game = GameGetGame();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (area == nullptr)
        return;
    switch (key) {
    case kKeyDebugDump: {
        const CString text("");
        CGameObject* object = nullptr;
        if (area->m_hoverObjectId == -1)
            area->DebugDump(text, 1);
        else if (game->m_objectRegistry.GetShared(uint32_t(area->m_hoverObjectId), &object) ==
                     CGameObjectRegistry::kSuccess &&
                 object != nullptr)
            object->DebugDump(text, 1);
        break;
    }
    default:
        // The other debug keys change the game for testing; they are not
        // offered yet.
        break;
    }
}

void CScreenWorld::ToggleCheatConsole()
{
    if (m_bConsoleOpen) {
        CloseCheatConsole();
        return;
    }
    // The console takes the action bar's place while it is open.
    uiPopMenu(kDebugActionBarMenu);
    if (!uiIsMenuOnStack(kDebugConsoleMenu))
        uiPushMenu(kDebugConsoleMenu);
    m_bConsoleOpen = 1;
}
