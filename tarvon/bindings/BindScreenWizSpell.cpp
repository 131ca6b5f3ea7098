// The mage spell book as Lua sees it (mageScreen): the book's pages, and
// the contingency and sequencer set-up the menus run.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/charscreens/CScreenWizSpell.h"

using namespace bindkit;

namespace {

using MageScreen = CScreenWizSpell;

// MemorizeSpell and UnmemorizeSpell take two integers, but the sequencing pair takes two resource
// names. Both of those have the same kind, so a script that swaps them passes the argument check
// and simply hands them over in the wrong order. The sequencing steps return a boolean, while
// DoneSequencingSpells and CancelSequencingSpells return nothing.
constexpr BindRow kScreenWizSpellRows[] = {
    Method<MageScreen, "MemorizeSpell", &MageScreen::MemorizeSpell, Boolean, Int, Int>(),
    Method<MageScreen, "UnmemorizeSpell", &MageScreen::UnmemorizeSpell, Boolean, Int, Int>(),
    Method<MageScreen, "SequenceSpell", &MageScreen::SequenceSpell, Boolean, ResRef, ResRef>(),
    Method<MageScreen, "UnSequenceSpell", &MageScreen::UnSequenceSpell, Boolean, ResRef, ResRef>(),
    Method<MageScreen, "DoneSequencingSpells", &MageScreen::DoneSequencingSpells, None>(),
    Method<MageScreen, "CancelSequencingSpells", &MageScreen::CancelSequencingSpells, None>(),
    Method<MageScreen, "EraseKnownSpell", &MageScreen::EraseKnownSpell, None, ResRef>(),
    Method<MageScreen, "OnDispellButtonClick", &MageScreen::OnDispellButtonClick, None, Int>(),
    Method<MageScreen, "SpellAllowedForContingency", &MageScreen::SpellAllowedForContingency, Boolean, Int, String>(),
    Method<MageScreen, "SpellSwappedInContingency", &MageScreen::SpellSwappedInContingency, Boolean, String>(),
    Method<MageScreen, "SetSpellLevel", &MageScreen::SetSpellLevel, None, Int>(),
    Method<MageScreen, "GetSpellLevel", &MageScreen::GetSpellLevel, Number>(),
};

} // namespace

// The class name has to differ from that of the priest book, since both tables offer
// MemorizeSpell, UnmemorizeSpell, SetSpellLevel and GetSpellLevel.
constinit const BindClassTable kBindScreenWizSpell = {"CScreenWizSpell", "CTarvonEngine", kScreenWizSpellRows};
