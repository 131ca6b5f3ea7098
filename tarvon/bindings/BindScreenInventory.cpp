// The inventory screen as Lua sees it (inventoryScreen): whether this
// player may use the shown member's inventory, and whether the member
// takes orders.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/charscreens/CScreenInventory.h"

using namespace bindkit;

namespace {

constexpr BindRow kScreenInventoryRows[] = {
    Method<CScreenInventory, "IsMultiPlayerViewable", &CScreenInventory::IsMultiPlayerViewable, Boolean>(),
    Method<CScreenInventory, "IsSpriteOrderable", &CScreenInventory::IsSpriteOrderable, Boolean>(),
};

} // namespace

constinit const BindClassTable kBindScreenInventory = {"CScreenInventory", "CTarvonEngine", kScreenInventoryRows};
