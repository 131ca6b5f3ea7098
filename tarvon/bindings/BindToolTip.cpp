// The tooltip class as Lua sees it: the key-name prefix the menus put
// before a tooltip's text.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/ui/CVasToolTip.h"

using namespace bindkit;

namespace {

constexpr BindRow kVasToolTipRows[] = {
    Static<CVasToolTip, "FormatTooltipPrefix", &CVasToolTip::FormatTooltipPrefix, Text, String, Short, Short>(),
};

} // namespace

constinit const BindClassTable kBindVasToolTip = {"CVasToolTip", "", kVasToolTipRows};
