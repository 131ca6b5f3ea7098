// The character record screen as Lua sees it: characterScreen's 25
// members in their registration order. Character creation and the
// inventory screen have files of their own.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/charscreens/CScreenCharacter.h"

using namespace bindkit;

namespace {

// The kind after the member pointer is the result and any further kinds are arguments:
// IsDoneButtonClickable takes a number and answers a boolean, while OnDoneButtonClick takes
// nothing. SetTempSmartScriptLocal takes a number and a boolean, and GetTempSmartScriptLocal gives
// a boolean for a number, so the kinds of the two need to change together. Lua matches names
// letter for letter, so OnCusomizeBiographyButtonClick and IsMultiPlayerModifyable have to be
// written in the menus just as they are here. The string is separate from the C++ name: a member
// can be renamed without touching the menus if its string stays.
constexpr BindRow kScreenCharacterRows[] = {
    Method<CScreenCharacter, "OnCustomizeButtonClick", &CScreenCharacter::OnCustomizeButtonClick, None>(),
    Method<CScreenCharacter, "OnExportButtonClick", &CScreenCharacter::OnExportButtonClick, None>(),
    Method<CScreenCharacter, "OnReformPartyButtonClick", &CScreenCharacter::OnReformPartyButtonClick, None>(),
    Method<CScreenCharacter, "OnDualClassButtonClick", &CScreenCharacter::OnDualClassButtonClick, None>(),
    Method<CScreenCharacter, "OnLevelUpButtonClick", &CScreenCharacter::OnLevelUpButtonClick, None>(),
    Method<CScreenCharacter, "IsReformPartyButtonClickable", &CScreenCharacter::IsReformPartyButtonClickable, Boolean>(),
    Method<CScreenCharacter, "IsDoneButtonClickable", &CScreenCharacter::IsDoneButtonClickable, Boolean, Int>(),
    Method<CScreenCharacter, "IsLevelUpButtonClickable", &CScreenCharacter::IsLevelUpButtonClickable, Boolean>(),
    Method<CScreenCharacter, "IsDualClassButtonClickable", &CScreenCharacter::IsDualClassButtonClickable, Boolean>(),
    Method<CScreenCharacter, "IsExportButtonClickable", &CScreenCharacter::IsExportButtonClickable, Boolean>(),
    Method<CScreenCharacter, "IsAppearanceButtonClickable", &CScreenCharacter::IsAppearanceButtonClickable, Boolean>(),
    Method<CScreenCharacter, "OnAppearanceButtonClick", &CScreenCharacter::OnAppearanceButtonClick, None>(),
    Method<CScreenCharacter, "OnSoundsButtonClick", &CScreenCharacter::OnSoundsButtonClick, None>(),
    Method<CScreenCharacter, "OnHairSkinButtonClick", &CScreenCharacter::OnHairSkinButtonClick, None>(),
    Method<CScreenCharacter, "OnScriptButtonClick", &CScreenCharacter::OnScriptButtonClick, None>(),
    Method<CScreenCharacter, "OnCusomizeBiographyButtonClick", &CScreenCharacter::OnCusomizeBiographyButtonClick, None>(),
    Method<CScreenCharacter, "OnCancelButtonClick", &CScreenCharacter::OnCancelButtonClick, None>(),
    Method<CScreenCharacter, "OnDoneButtonClick", &CScreenCharacter::OnDoneButtonClick, None>(),
    Method<CScreenCharacter, "OnPlayButtonClick", &CScreenCharacter::OnPlayButtonClick, None>(),
    Method<CScreenCharacter, "OnErrorButtonClick", &CScreenCharacter::OnErrorButtonClick, None, Int>(),
    Method<CScreenCharacter, "IsInGame", &CScreenCharacter::IsInGame, Boolean>(),
    Method<CScreenCharacter, "SetTempSmartScriptLocal", &CScreenCharacter::SetTempSmartScriptLocal, None, Int, Boolean>(),
    Method<CScreenCharacter, "GetTempSmartScriptLocal", &CScreenCharacter::GetTempSmartScriptLocal, Boolean, Int>(),
    Method<CScreenCharacter, "IsMultiPlayerModifyable", &CScreenCharacter::IsMultiPlayerModifyable, Boolean>(),
    Method<CScreenCharacter, "IsCharacterViewable", &CScreenCharacter::IsCharacterViewable, Boolean>(),
};

} // namespace

// The second string names the base class, where lookup goes on when a name is not among the rows
// above. A row here with the same name as one of the base hides the base's, since the object's own
// class is searched first. kBindTarvonEngine stands ahead of the screens in the registration order
// for this reason.
constinit const BindClassTable kBindScreenCharacter = {"CScreenCharacter", "CTarvonEngine", kScreenCharacterRows};
