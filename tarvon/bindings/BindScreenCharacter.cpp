// The character screens as Lua sees them: the record screen's party reform
// button on characterScreen, and the inventory screen (inventoryScreen),
// whose rows come with its screen. Character creation has its own file.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/charscreens/CScreenCharacter.h"

using namespace bindkit;

namespace {

constexpr BindRow kScreenCharacterRows[] = {
    Method<CScreenCharacter, "OnReformPartyButtonClick", &CScreenCharacter::OnReformPartyButtonClick, None>(),
};

} // namespace

constinit const BindClassTable kBindScreenCharacter = {"CScreenCharacter", "CTarvonEngine", kScreenCharacterRows};
constinit const BindClassTable kBindScreenInventory = {"CScreenInventory", "CTarvonEngine", {}};
