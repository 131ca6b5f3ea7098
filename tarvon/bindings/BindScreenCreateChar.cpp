// The character creation screen as Lua sees it (createCharScreen), its
// rows in their registration order: the buttons that move between the
// steps and the acceptance, its state and step, the choices, the spell
// choice, the pre-rolled list, the voice sample, the import and export,
// the portrait choice, the ability rolls, the proficiency and skill points
// and their buttons, the high-level abilities and the creature it works
// on. The import list's rows are reached through
// Vastrium_OnCharacterImportItemSelect.

#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/charscreens/CScreenCreateChar.h"

using namespace bindkit;

namespace {

using Screen = CScreenCreateChar;
// A typed null for the Fixed arguments below. Written as a constexpr CGameSprite*, it can serve as
// a template argument and keeps the pointer type the screen's members take; a bare nullptr would
// have the type std::nullptr_t instead. IsDoneButtonClickable, IncCurrentPortrait,
// DecCurrentPortrait and GetCurrentPortrait use it, so a script calls them without naming a
// creature and the member receives null in that place.
constexpr CGameSprite* kNoCreature = nullptr;

// Each row gives the name a script calls, the function behind it, the result kind and then the
// parameters in order. None hands nothing back, so GetImportableCharacters gives the script no
// list in spite of its name. Fixed values are filled in on the C++ side: GetCurrentPortrait() in
// Lua takes no arguments, yet the member gets 'L' and a null creature. The cast on
// IsDoneButtonClickable names the signature that takes a creature, so exactly that form is bound.
// Name and pointer are separate entries, and the compiler cannot notice a string paired with the
// wrong member of the same signature.
constexpr BindRow kScreenCreateCharRows[] = {
    Method<Screen, "OnMenuButtonClick", &Screen::OnMenuButtonClick, None>(),
    Method<Screen, "OnDoneButtonClick", &Screen::OnDoneButtonClick, None>(),
    Method<Screen, "OnMainBackButtonClick", &Screen::OnMainBackButtonClick, None>(),
    Method<Screen, "OnMainCancelButtonClick", &Screen::OnMainCancelButtonClick, None>(),
    Method<Screen, "OnCancelButtonClick", &Screen::OnCancelButtonClick, None>(),
    Method<Screen, "GetEngineState", &Screen::GetEngineState, Number>(),
    Method<Screen, "IsDoneButtonClickable", static_cast<bool (Screen::*)(CGameSprite*)>(&Screen::IsDoneButtonClickable),
           Boolean, Fixed<kNoCreature>>(),
    Method<Screen, "IsChargenComplete", &Screen::IsChargenComplete, Boolean>(),
    Method<Screen, "IsMainBackButtonClickable", &Screen::IsMainBackButtonClickable, Boolean>(),
    Method<Screen, "AcceptCharacter", &Screen::AcceptCharacter, None, Int>(),
    Method<Screen, "GetCurrentStep", &Screen::GetCurrentStep, Number>(),
    Method<Screen, "OnGenderSelectButtonClick", &Screen::OnGenderSelectButtonClick, None, Int>(),
    Method<Screen, "OnRaceSelectButtonClick", &Screen::OnRaceSelectButtonClick, None, Int>(),
    Method<Screen, "OnClassSelectButtonClick", &Screen::OnClassSelectButtonClick, None, Int>(),
    Method<Screen, "OnKitSelectButtonClick", &Screen::OnKitSelectButtonClick, None, Int>(),
    Method<Screen, "OnAlignmentSelectButtonClick", &Screen::OnAlignmentSelectButtonClick, None, Int>(),
    Method<Screen, "OnRacialEnemySelectButtonClick", &Screen::OnRacialEnemySelectButtonClick, None, Int>(),
    Method<Screen, "OnMemorizeMageSpellButtonClick", &Screen::OnMemorizeMageSpellButtonClick, None, Int, Int>(),
    Method<Screen, "OnLearnMageSpellButtonClick", &Screen::OnLearnMageSpellButtonClick, None, Int>(),
    Method<Screen, "OnMemorizePriestSpellButtonClick", &Screen::OnMemorizePriestSpellButtonClick, None, Int, Int>(),
    Method<Screen, "OnPrerollCharacterPick", &Screen::OnPrerollCharacterPick, None, Int>(),
    Method<Screen, "OnPrerollCancelButtonClick", &Screen::OnPrerollCancelButtonClick, None>(),
    Method<Screen, "OnPlayButtonClick", &Screen::OnPlayButtonClick, None>(),
    Method<Screen, "OnAdvancedButtonClick", &Screen::OnAdvancedButtonClick, None>(),
    Method<Screen, "IsAdvancedButtonClickable", &Screen::IsAdvancedButtonClickable, Boolean>(),
    Method<Screen, "OnBiographyButtonClick", &Screen::OnBiographyButtonClick, None>(),
    Method<Screen, "OnImportCharacterButtonClick", &Screen::OnImportCharacterButtonClick, None>(),
    Method<Screen, "OnImportSaveButtonClick", &Screen::OnImportSaveButtonClick, None>(),
    Method<Screen, "OnImportCharacterFileButtonClick", &Screen::OnImportCharacterFileButtonClick, None>(),
    Method<Screen, "OnCharacterExportItemSelect", &Screen::OnCharacterExportItemSelect, None, Int>(),
    Method<Screen, "OnCheatyMcCheaterson", &Screen::OnCheatyMcCheaterson, None>(),
    Method<Screen, "OnHLAButtonClick", &Screen::OnHLAButtonClick, None, Int, Int>(),
    Method<Screen, "OnSoundItemSelect", &Screen::OnSoundItemSelect, None, Int>(),
    Method<Screen, "IncCurrentPortrait", &Screen::IncCurrentPortrait, None, Fixed<kNoCreature>>(),
    Method<Screen, "DecCurrentPortrait", &Screen::DecCurrentPortrait, None, Fixed<kNoCreature>>(),
    Method<Screen, "GetCurrentPortrait", &Screen::GetCurrentPortrait, Text, Fixed<'L', kNoCreature>>(),
    Method<Screen, "OnAbilityReRollButtonClick", &Screen::OnAbilityReRollButtonClick, None>(),
    Method<Screen, "OnAbilityStoreButtonClick", &Screen::OnAbilityStoreButtonClick, None>(),
    Method<Screen, "OnAbilityRecallButtonClick", &Screen::OnAbilityRecallButtonClick, None>(),
    Method<Screen, "IsAbilityRecallButtonClickable", &Screen::IsAbilityRecallButtonClickable, Boolean>(),
    Method<Screen, "OnAbilityPlusMinusButtonClick", &Screen::OnAbilityPlusMinusButtonClick, None, Int, Boolean>(),
    Method<Screen, "SetAbilityHelpInfo", &Screen::SetAbilityHelpInfo, None, Int>(),
    Method<Screen, "OnProficiencyPlusMinusButtonClick", &Screen::OnProficiencyPlusMinusButtonClick, None, Int, Boolean>(),
    Method<Screen, "IsThiefSkillPlusMinusButtonClickable", &Screen::IsThiefSkillPlusMinusButtonClickable, Boolean>(),
    Method<Screen, "OnThiefSkillPlusMinusButtonClick", &Screen::OnThiefSkillPlusMinusButtonClick, None, Int, Boolean>(),
    Method<Screen, "HasMoreMageLevels", &Screen::HasMoreMageLevels, Boolean>(),
    Method<Screen, "IsHighLevelAbilitiesButtonClickable", &Screen::IsHighLevelAbilitiesButtonClickable, Boolean>(),
    Method<Screen, "OnHighLevelAbilitiesButtonClick", &Screen::OnHighLevelAbilitiesButtonClick, None>(),
    Method<Screen, "GetImportState", &Screen::GetImportState, Number>(),
    Method<Screen, "GetImportableCharacters", &Screen::GetImportableCharacters, None>(),
    Method<Screen, "SetSpriteId", &Screen::SetSpriteId, None, Int>(),
    Method<Screen, "ShowPortraitPanel", &Screen::ShowPortraitPanel, None>(),
    Method<Screen, "SetEngineState", &Screen::SetEngineState, None, Int>(),
};

} // namespace

// The rows sit in the unnamed namespace, so other source files reach them through this table and
// not by their own name. constinit makes the build fail unless the whole table can be worked out
// at compile time; it is therefore complete before any dynamic initializer runs, and code that
// registers classes early does not depend on the order in which source files are initialized. A
// row that needed a run-time value would break that. The first string is the class name given to
// Lua, a plain literal that does not follow a rename of the C++ class.
constinit const BindClassTable kBindScreenCreateChar = {"CScreenCreateChar", "CTarvonEngine", kScreenCreateCharRows};
