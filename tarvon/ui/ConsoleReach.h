#pragma once
// What the console's commands reach: the world screen, the game, the
// visible area, the object under the pointer, party members by position,
// and the test that a named resource exists (else the missing-file line).

#include "pellix/base/CRect.h"
#include "pellix/base/CString.h"

#include <cstdint>

class CGameAIBase;
class CGameArea;
class CGameObject;
class CGameSprite;
class CScreenWorld;
class CVasGame;

namespace console {

constexpr int kResTypeCreature = 1009;
constexpr int kResTypeItem = 1005;
constexpr int kResTypeSpell = 1006;
constexpr int kResTypeArea = 1010;
constexpr int kResTypeStore = 1014;
constexpr int kResTypeDialog = 1011;
constexpr int kResTypeCell = 1000;

CScreenWorld* World();
CVasGame* Game();
CGameArea* Area();
CGameObject* Object(int32_t id);
CGameSprite* Creature(int32_t id);
// The id of the object under the pointer in the visible area, -1 for none.
int32_t HoverId();
// The member at the party position, null outside the party.
CGameSprite* Member(int32_t position);
// The object a member argument names: the object under the pointer for -1,
// the member below the party size, else null.
CGameObject* Target(int32_t member);
CGameAIBase* AreaScriptObject();
// The view position plus half the view size.
CPoint ViewCentre(const CGameArea& area);
// The world point under the pointer; (-1, -1) outside the area view or
// over a menu.
CPoint PointerPoint();
// A white line in the message box.
void Show(const CString& text);
// Whether the resource exists; else "Error File <name> does not exist\n"
// is shown. A name longer than a resource name is refused the same way.
bool Exists(const CString& name, int type);

} // namespace console
