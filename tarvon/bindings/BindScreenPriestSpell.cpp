// The priest spell book as Lua sees it: the operations of the menu
// "PRIEST" on priestScreen.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/screens/CScreenPriestSpell.h"

using namespace bindkit;

namespace {

using PriestScreen = CScreenPriestSpell;

constexpr BindRow kScreenPriestSpellRows[] = {
    Method<PriestScreen, "MemorizeSpell", &PriestScreen::MemorizeSpell, Boolean, Int, Int>(),
    Method<PriestScreen, "UnmemorizeSpell", &PriestScreen::UnmemorizeSpell, Boolean, Int, Int>(),
    Method<PriestScreen, "SetSpellLevel", &PriestScreen::SetSpellLevel, None, Int>(),
    Method<PriestScreen, "GetSpellLevel", &PriestScreen::GetSpellLevel, Number>(),
};

} // namespace

constinit const BindClassTable kBindScreenPriestSpell = {"CScreenPriestSpell", "CTarvonEngine",
                                                         kScreenPriestSpellRows};
