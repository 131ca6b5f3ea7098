// The action bar as Lua sees it: the menus' action bar items send their
// clicks to it and read each button's fill, cell, sequence and type.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/ui/CVasButtonArray.h"

using namespace bindkit;

namespace {

using Bar = CVasButtonArray;

// The bar's reads give false, 0 and an empty cell for an index outside its
// buttons; its type of such an index is the empty slot's function, which
// the menus would take for a real slot, so Lua reads 0 there.
int32_t ButtonType(const Bar& bar, int32_t index)
{
    return index >= 0 && index < Bar::kButtonCount ? bar.GetButtonType(index) : 0;
}

constexpr BindRow kButtonArrayRows[] = {
    Method<Bar, "OnLButtonPressed", &Bar::OnLButtonPressed, None, Int>(),
    Method<Bar, "OnRButtonPressed", &Bar::OnRButtonPressed, None, Int>(),
    Method<Bar, "GetButtonEnabled", &Bar::GetButtonEnabled, Boolean, Int>(),
    Method<Bar, "GetButtonCev", &Bar::GetButtonCev, Text, Int>(),
    Method<Bar, "GetButtonSequence", &Bar::GetButtonSequence, Number, Int>(),
    Method<Bar, "GetButtonType", &ButtonType, Number, Int>(),
};

} // namespace

constinit const BindClassTable kBindButtonArray = {"CVasButtonArray", "", kButtonArrayRows};
