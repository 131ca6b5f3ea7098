// The action bar as Lua sees it: the menus' action bar items send their
// clicks to it and read each button's fill, cell, sequence and type.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/ui/CVasButtonArray.h"

using namespace bindkit;

namespace {

using Bar = CVasButtonArray;

// An index outside the bar's buttons reads nothing: false and 0.
bool InBar(int32_t index) { return index >= 0 && index < Bar::kButtonCount; }
bool ButtonEnabled(Bar& bar, int32_t index) { return InBar(index) && bar.m_buttons[index].m_bFilled != 0; }
int32_t ButtonType(Bar& bar, int32_t index) { return InBar(index) ? bar.m_functions[index] : 0; }

constexpr BindRow kButtonArrayRows[] = {
    Method<Bar, "OnLButtonPressed", &Bar::OnLButtonPressed, None, Int>(),
    Method<Bar, "OnRButtonPressed", &Bar::OnRButtonPressed, None, Int>(),
    Method<Bar, "GetButtonEnabled", &ButtonEnabled, Boolean, Int>(),
    Method<Bar, "GetButtonCev", &Bar::GetButtonCev, Text, Int>(),
    Method<Bar, "GetButtonSequence", &Bar::GetButtonSequence, Number, Int>(),
    Method<Bar, "GetButtonType", &ButtonType, Number, Int>(),
};

} // namespace

constinit const BindClassTable kBindButtonArray = {"CVasButtonArray", "", kButtonArrayRows};
