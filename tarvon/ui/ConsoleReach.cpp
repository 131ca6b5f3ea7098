/*
 * Resolves what a console command refers to, going from the application or the game to the visible
 * area and from object ids to live objects. When a step on the way is missing, the lookups answer
 * null, -1 or (-1, -1), so they can be chained without testing each stage. No result is cached: an
 * id is looked up in the registry again at each call. Messages go out through the world screen,
 * and are dropped when there is none.
 */
#include "tarvon/ui/ConsoleReach.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/screens/CScreenWorld.h"
#include "tarvon/ui/MenuItems.h"

namespace console {

namespace {

// Resource names are at most eight characters.
constexpr int kResNameLength = 8;

} // namespace

CScreenWorld* World()
{
    return g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
}

CVasGame* Game()
{
    return GameGetGame();
}

CGameArea* Area()
{
    CVasGame* game = Game();
    return game ? game->GetVisibleArea() : nullptr;
}

CGameObject* Object(int32_t id)
{
    CVasGame* game = Game();
    CGameObject* object = nullptr;
    if (!game || id == -1 || game->m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

CGameSprite* Creature(int32_t id)
{
    CGameObject* object = Object(id);
    // The object type is tested first because static_cast makes no check of its own.
    return object && object->GetObjectType() == CGameObject::kTypeCreature ? static_cast<CGameSprite*>(object)
                                                                          : nullptr;
}

int32_t HoverId()
{
    CGameArea* area = Area();
    return area ? area->m_hoverObjectId : -1;
}

CGameSprite* Member(int32_t position)
{
    CVasGame* game = Game();
    // The count limits the position to the present party, and the slot limit keeps the index
    // inside the party array whatever the count says.
    if (!game || position < 0 || position >= game->m_nCharacters || position >= CVasGame::kPartySlots)
        return nullptr;
    return Creature(game->m_characters[position]);
}

CGameObject* Target(int32_t member)
{
    return member == -1 ? Object(HoverId()) : Member(member);
}

CGameAIBase* AreaScriptObject()
{
    CGameArea* area = Area();
    // An object of another class gives null here, as does a missing one.
    return area ? dynamic_cast<CGameAIBase*>(Object(area->m_areaScriptId)) : nullptr;
}

CPoint ViewCentre(const CGameArea& area)
{
    const CPoint at = area.m_view.GetViewPosition();
    const CRect& view = area.m_view.m_viewRect;
    // With the view at (1000, 400) and a size of 640 by 480, the centre is (1320, 640).
    return CPoint(at.x + view.Width() / 2, at.y + view.Height() / 2);
}

CPoint PointerPoint()
{
    CGameArea* area = Area();
    if (!area || !g_pTarvonPellix)
        return CPoint(-1, -1);
    const CPoint screen = g_pTarvonPellix->m_lastMousePoint;
    const CRect& view = area->m_view.m_viewRect;
    // The left and top borders belong to the view, the right and bottom ones do not: a view from 0
    // to 640 takes x from 0 to 639.
    if (screen.x < view.left || screen.x >= view.right || screen.y < view.top || screen.y >= view.bottom ||
        uiIsPointOverMenu(screen.x, screen.y))
        return CPoint(-1, -1);
    return area->m_view.ScreenToWorld(screen);
}

void Show(const CString& text)
{
    if (CScreenWorld* world = World())
        world->DisplayText(CString(), text);
}

bool Exists(const CString& name, int type)
{
    // The length is tested before the lookup, so a nine-character name is refused without asking
    // the resource table.
    if (!name.IsEmpty() && name.GetLength() <= kResNameLength && dimmResExists(name.GetString(), type))
        return true;
    CString message("Error File ");
    message += name;
    message += " does not exist\n";
    Show(message);
    return false;
}

} // namespace console
