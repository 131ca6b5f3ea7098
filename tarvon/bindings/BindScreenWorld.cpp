// What the world screen's menus call on worldScreen: the container panel,
// the quick-loot bar, the party picker, the highlight, selection, quick
// save and pause buttons, dialog replies and steps, the death screen's two
// choices, the portrait bar and the help overlay.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/screens/CScreenWorld.h"

using namespace bindkit;

namespace {

using WorldScreen = CScreenWorld;

constexpr BindRow kScreenWorldRows[] = {
    // The container panel: three items a row, the looter's slots two a row.
    Method<WorldScreen, "OnContainerButtonClick", &WorldScreen::OnContainerButtonClick, None, Int>(),
    Method<WorldScreen, "OnContainerScroll", &WorldScreen::OnContainerScroll, None, Int>(),
    Method<WorldScreen, "ContainerScrollEnabled", &WorldScreen::ContainerScrollEnabled, Boolean, Int>(),
    Method<WorldScreen, "GetTopContainerItem", &WorldScreen::GetTopContainerItem, Number>(),
    Method<WorldScreen, "OnGroupScroll", &WorldScreen::OnGroupScroll, None, Int>(),
    Method<WorldScreen, "GroupScrollEnabled", &WorldScreen::GroupScrollEnabled, Boolean, Int>(),
    Method<WorldScreen, "GetTopGroupItem", &WorldScreen::GetTopGroupItem, Number>(),
    // The quick-loot bar; the container's id is passed whole.
    Method<WorldScreen, "StartGroundItems", &WorldScreen::StartGroundItems, None>(),
    Method<WorldScreen, "StopGroundItems", &WorldScreen::StopGroundItems, None>(),
    Method<WorldScreen, "OnGroundButtonClick", &WorldScreen::OnGroundButtonClick, None, Int, Int64, Text>(),
    Method<WorldScreen, "OnGroundScroll", &WorldScreen::OnGroundScroll, None, Int>(),
    Method<WorldScreen, "GroundScrollEnabled", &WorldScreen::GroundScrollEnabled, Boolean, Int>(),
    Method<WorldScreen, "GetTopGroundItem", &WorldScreen::GetTopGroundItem, Number>(),
    // The party picker.
    Method<WorldScreen, "GetPickPartyPortrait", &WorldScreen::GetPickPartyPortrait, Text, Int>(),
    Method<WorldScreen, "GetPickPartyCharacterId", &WorldScreen::GetPickPartyCharacterId, Number, Int>(),
    Method<WorldScreen, "GetPickPartyRemoveCharacterId", &WorldScreen::GetPickPartyRemoveCharacterId, Number>(),
    Method<WorldScreen, "OnPickPartyPortraitButtonClick", &WorldScreen::OnPickPartyPortraitButtonClick, None, Int>(),
    Method<WorldScreen, "IsPickPartyRemoveButtonClickable", &WorldScreen::IsPickPartyRemoveButtonClickable, Boolean>(),
    Method<WorldScreen, "RemoveCharacterFromParty", &WorldScreen::RemoveCharacterFromParty, None>(),
    Method<WorldScreen, "IsPickPartyDoneButtonClickable", &WorldScreen::IsPickPartyDoneButtonClickable, Boolean>(),
    Method<WorldScreen, "OnPickPartyDoneButtonClick", &WorldScreen::OnPickPartyDoneButtonClick, None>(),
    // The side bar's buttons; the quick save's result is not handed back.
    Method<WorldScreen, "SetHighlightEnabled", &WorldScreen::SetHighlightEnabled, None, Boolean>(),
    Method<WorldScreen, "OnSelectionButtonClick", &WorldScreen::OnSelectionButtonClick, None>(),
    Method<WorldScreen, "OnQuickSaveButtonClick", &WorldScreen::OnQuickSaveButtonClick, None, Boolean>(),
    // A player's local request with feedback in the message log; whether
    // it was handled is not handed back.
    Method<WorldScreen, "TogglePauseGame", &WorldScreen::TogglePauseGame, None, Boolean, Fixed<1, 0, 1, 0>>(),
    Method<WorldScreen, "CheckIfPaused", &WorldScreen::CheckIfPaused, Boolean>(),
    Method<WorldScreen, "GetCurrentTimeString", &WorldScreen::GetCurrentTimeString, Text>(),
    // Dialog.
    Method<WorldScreen, "OnDialogReplyClick", &WorldScreen::OnDialogReplyClick, None, Int>(),
    Method<WorldScreen, "StepDialog", &WorldScreen::StepDialog, None>(),
    Method<WorldScreen, "GetInControlOfDialog", &WorldScreen::GetInControlOfDialog, Boolean>(),
    // The death screen.
    Method<WorldScreen, "OnDeathLoad", &WorldScreen::OnDeathLoad, None>(),
    Method<WorldScreen, "OnDeathQuit", &WorldScreen::OnDeathQuit, None>(),
    Method<WorldScreen, "GetHardPaused", &WorldScreen::GetHardPaused, Boolean>(),
    Method<WorldScreen, "SwapPortraits", &WorldScreen::SwapPortraits, None, Int, Int>(),
    Method<WorldScreen, "OnHelpButtonClick", &WorldScreen::OnHelpButtonClick, None>(),
    Method<WorldScreen, "TakeAllFromContainer", &WorldScreen::TakeAllFromContainer, None>(),
};

} // namespace

constinit const BindClassTable kBindScreenWorld = {"CScreenWorld", "CTarvonEngine", kScreenWorldRows};
