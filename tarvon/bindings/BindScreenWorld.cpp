// What the world screen's menus call on worldScreen: the help overlay, the
// highlight and selection buttons, dialog steps and replies, the quick-loot
// bar, the container panel, the quick save and pausing; the party picker
// and the portrait bar; the death screen's two choices.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/screens/CScreenWorld.h"

using namespace bindkit;

namespace {

using WorldScreen = CScreenWorld;

// The export flag is a byte; the save's result is not handed back.
void WorldQuickSave(WorldScreen& world, int32_t exportFlag) { world.OnQuickSaveButtonClick(exportFlag & 0xFF); }
// The frame-time bars at the screen's bottom-left corner.
void WorldDrawFrameTimes(WorldScreen& world) { world.DrawFrameTimes(CRect()); }

constexpr BindRow kScreenWorldRows[] = {
    Method<WorldScreen, "OnHelpButtonClick", &WorldScreen::OnHelpButtonClick, None>(),
    Method<WorldScreen, "SetHighlightEnabled", &WorldScreen::SetHighlightEnabled, None, Int>(),
    Method<WorldScreen, "StepDialog", &WorldScreen::StepDialog, None>(),
    Method<WorldScreen, "StartGroundItems", &WorldScreen::StartGroundItems, None>(),
    Method<WorldScreen, "StopGroundItems", &WorldScreen::StopGroundItems, None>(),
    Method<WorldScreen, "OnQuickSaveButtonClick", &WorldQuickSave, None, Optional<Int, 0>>(),
    Method<WorldScreen, "OnSelectionButtonClick", &WorldScreen::OnSelectionButtonClick, None>(),
    // Left out, it is a player's local request with feedback: 1 handled,
    // 0 refused.
    Method<WorldScreen, "TogglePauseGame", &WorldScreen::TogglePauseGame, Number, Optional<Int, 1>, Optional<Int, 1>, Optional<Int, 0>,
           Optional<Int, 1>, Optional<Int, 0>>(),
    Method<WorldScreen, "GetCurrentTimeString", &WorldScreen::GetCurrentTimeString, Text>(),
    Method<WorldScreen, "DrawFrameTimes", &WorldDrawFrameTimes, None>(),
    Method<WorldScreen, "OnDialogReplyClick", &WorldScreen::OnDialogReplyClick, None, Int>(),
    Method<WorldScreen, "GetInControlOfDialog", &WorldScreen::GetInControlOfDialog, Number>(),
    Method<WorldScreen, "OnContainerButtonClick", &WorldScreen::OnContainerButtonClick, None, Int>(),
    Method<WorldScreen, "TakeAllFromContainer", &WorldScreen::TakeAllFromContainer, None>(),
    Method<WorldScreen, "OnContainerScroll", &WorldScreen::OnContainerScroll, None, Int>(),
    Method<WorldScreen, "ContainerScrollEnabled", &WorldScreen::ContainerScrollEnabled, Boolean, Int>(),
    Method<WorldScreen, "GetTopContainerItem", &WorldScreen::GetTopContainerItem, Number>(),
    Method<WorldScreen, "OnGroupScroll", &WorldScreen::OnGroupScroll, None, Int>(),
    Method<WorldScreen, "GroupScrollEnabled", &WorldScreen::GroupScrollEnabled, Boolean, Int>(),
    Method<WorldScreen, "GetTopGroupItem", &WorldScreen::GetTopGroupItem, Number>(),
    Method<WorldScreen, "OnGroundButtonClick", &WorldScreen::OnGroundButtonClick, None, Int, Int, String>(),
    Method<WorldScreen, "OnGroundScroll", &WorldScreen::OnGroundScroll, None, Int>(),
    Method<WorldScreen, "GroundScrollEnabled", &WorldScreen::GroundScrollEnabled, Boolean, Int>(),
    Method<WorldScreen, "GetTopGroundItem", &WorldScreen::GetTopGroundItem, Number>(),
    // The party picker and the portraits.
    Method<WorldScreen, "GetPickPartyCharacterId", &WorldScreen::GetPickPartyCharacterId, Number, Int>(),
    Method<WorldScreen, "GetPickPartyPortrait", &WorldScreen::GetPickPartyPortrait, Text, Int>(),
    Method<WorldScreen, "GetPickPartyRemoveCharacterId", &WorldScreen::m_nPickChosen, Number>(),
    Method<WorldScreen, "OnPickPartyPortraitButtonClick", &WorldScreen::OnPickPartyPortraitButtonClick, None, Int>(),
    Method<WorldScreen, "IsPickPartyRemoveButtonClickable", &WorldScreen::IsPickPartyRemoveButtonClickable, Boolean>(),
    Method<WorldScreen, "RemoveCharacterFromParty", &WorldScreen::RemoveCharacterFromParty, None>(),
    Method<WorldScreen, "IsPickPartyDoneButtonClickable", &WorldScreen::IsPickPartyDoneButtonClickable, Boolean>(),
    Method<WorldScreen, "OnPickPartyDoneButtonClick", &WorldScreen::OnPickPartyDoneButtonClick, None>(),
    Method<WorldScreen, "SwapPortraits", &WorldScreen::SwapPortraits, None, Int, Int>(),
    // The death screen.
    Method<WorldScreen, "OnDeathLoad", &WorldScreen::OnDeathLoad, None>(),
    Method<WorldScreen, "OnDeathQuit", &WorldScreen::OnDeathQuit, None>(),
};

} // namespace

constinit const BindClassTable kBindScreenWorld = {"CScreenWorld", "CTarvonEngine", kScreenWorldRows};
