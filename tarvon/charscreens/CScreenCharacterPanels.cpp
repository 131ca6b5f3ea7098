// The record screen's customisation panels: the state saved when
// customisation opens, the AI options over the member's local variables,
// the AI script list, the colour and biography panels, and Done and Cancel
// by the open panel.

#include "tarvon/charscreens/CScreenCharacter.h"

#include "pellix/app/CTarvonPellix.h"
#include "pellix/app/EngineIdentity.h"
#include "pellix/base/CPtrList.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/charscreens/CharacterRecordLua.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/GameLua.h"
#include "tarvon/messages/CGameMessenger.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/script/CAIScript.h"
#include "tarvon/ui/MenuRegistry.h"

#include <cstring>

namespace {

// The colour override value that means no effect is recolouring this range.
constexpr uint8_t kRecordNoColorOverride = 255;

// The AI options by index 1..11: the local variable and, for the mode
// options, the mode the check box stands for (0 for the on/off options,
// which hold 0 when allowed).
struct RecordAIOption {
    const char* variable;
    int32_t mode;
};
// Row 0 is a filler so that the option number is the row number. Rows that share a variable
// exclude each other: with QVAI_ATTACK_MODE at 2, option 3 reads as set and option 2 as clear.
constexpr RecordAIOption kRecordAIOptions[CScreenCharacter::kAIOptionCount + 1] = {
    {nullptr, 0},
    {"QVAI_DISABLE_ATTACK", 0},
    {"QVAI_ATTACK_MODE", 1},
    {"QVAI_ATTACK_MODE", 2},
    {"QVAI_DISABLE_ITEMS", 0},
    {"QVAI_DISABLE_SPECIAL", 0},
    {"QVAI_DISABLE_OFFENSIVE", 0},
    {"QVAI_DISABLE_DEFENSIVE", 0},
    {"QVAI_SKILL_MODE", 1},
    {"QVAI_SKILL_MODE", 2},
    {"QVAI_SKILL_MODE", 3},
    {"QVAI_SKILL_MODE", 4},
};

// Option 0 is refused because its row has no variable name to look up.
bool RecordIsAIOptionIndex(int32_t index)
{
    return index >= 1 && index <= CScreenCharacter::kAIOptionCount;
}

// Null both when the member has no local variables at all and when this one was never set.
CVariable* RecordFindLocal(const CGameSprite& character, const char* name)
{
    return character.m_pLocalVariables != nullptr ? character.m_pLocalVariables->Find(CString(name)) : nullptr;
}

void RecordPostLocal(const CGameSprite& character, const char* name, int32_t value)
{
    GamePostMessage(new CMessageSetVariable(CString("LOCALS"), CString(name), value, 0, character.m_id, character.m_id));
}

// Empty when there is no script at this level or its name is not valid; callers take that as no
// script.
CString RecordScriptName(const CGameSprite& character)
{
    const CAIScript* script = character.m_scripts[CScreenCharacter::kScriptArrayIndex];
    return script != nullptr && script->m_resRef.IsValid() ? script->m_resRef.GetResRefStr() : CString();
}

// A name of eight characters fills the field and leaves no room for an end mark, so it is read
// through CResRef and not as a plain C string.
CString RecordPortraitOf(const char (&field)[8])
{
    return CResRef(reinterpret_cast<const uint8_t*>(field)).GetResRefStr();
}

void RecordSetPortrait(char (&field)[8], const CResRef& portrait)
{
    portrait.CopyTo(reinterpret_cast<uint8_t*>(field));
}

} // namespace

// A missing variable counts as 0, so an on/off option reads as allowed and a mode option as not
// chosen. Reading is not free of effects: in that case a message setting the variable to 0 is
// posted.
bool CScreenCharacter::ReadAIOption(CGameSprite* character, int32_t index) const
{
    if (character == nullptr || !RecordIsAIOptionIndex(index))
        return false;
    const RecordAIOption& option = kRecordAIOptions[index];
    int32_t value = 0;
    if (const CVariable* variable = RecordFindLocal(*character, option.variable))
        value = variable->m_intValue;
    else
        RecordPostLocal(*character, option.variable, 0);
    return value == option.mode;
}

// Turns a check box into the variable's value and sends it out. On/off options are stored the
// other way round, as the variable disables: a set box writes 0, a cleared one 1.
void CScreenCharacter::WriteAIOption(CGameSprite* character, int32_t index, bool set) const
{
    if (character == nullptr || !RecordIsAIOptionIndex(index))
        return;
    const RecordAIOption& option = kRecordAIOptions[index];
    CVariable* variable = RecordFindLocal(*character, option.variable);
    int32_t value = 0;
    if (option.mode == 0)
        value = set ? 0 : 1;
    else if (set)
        value = option.mode;
    else if (variable != nullptr && variable->m_intValue != option.mode)
        // Clearing one mode's box leaves another mode in place.
        value = variable->m_intValue;
    // Only an existing variable is changed directly; the message is posted in either case, so a
    // missing one is left to it.
    if (variable != nullptr)
        variable->m_intValue = value;
    RecordPostLocal(*character, option.variable, value);
}

// Changes only the screen's copy. The member's variables stay untouched until AcceptCustomization
// writes all options, and an index outside 1 to 11 is ignored.
void CScreenCharacter::SetTempSmartScriptLocal(int32_t index, bool value)
{
    if (RecordIsAIOptionIndex(index))
        m_aiOptions[index] = value ? 1 : 0;
}

bool CScreenCharacter::GetTempSmartScriptLocal(int32_t index) const
{
    return RecordIsAIOptionIndex(index) && m_aiOptions[index] != 0;
}

// Takes two copies: the saved pair is what Cancel goes back to, the edited pair is what Done
// writes.
void CScreenCharacter::SavePortraits(CGameSprite* character)
{
    m_savedPortraitSmall = m_editedPortraitSmall = RecordPortraitOf(character->m_baseStats.m_portraitSmall);
    m_savedPortraitLarge = m_editedPortraitLarge = RecordPortraitOf(character->m_baseStats.m_portraitLarge);
}

// The edited pair is reset too; otherwise a portrait cancelled in its own panel would still be
// written when the customisation panel is accepted later.
void CScreenCharacter::RestorePortraits(CGameSprite* character)
{
    RecordSetPortrait(character->m_baseStats.m_portraitSmall, m_savedPortraitSmall);
    RecordSetPortrait(character->m_baseStats.m_portraitLarge, m_savedPortraitLarge);
    m_editedPortraitSmall = m_savedPortraitSmall;
    m_editedPortraitLarge = m_savedPortraitLarge;
}

// The base colours go back in every range, but the animation is touched only where no effect
// overrides the colour and an animation exists.
void CScreenCharacter::RestoreColors(CGameSprite* character)
{
    for (int range = 0; range < kColorCount; ++range) {
        character->m_baseStats.m_colors[range] = m_savedColors[range];
        // Under an effect's colour the animation keeps the effect's.
        if (character->GetActiveStats().GetColorOverride(uint8_t(range)) == kRecordNoColorOverride
            && character->m_pAnimation != nullptr)
            character->m_pAnimation->SetColorRange(uint8_t(range), m_savedColors[range]);
    }
}

// "NONE" is the marker SaveCustomization stores for a member without a script, so it is turned
// back into an empty name here.
void CScreenCharacter::RestoreScript(CGameSprite* character)
{
    const CString name = m_strSavedScript == "NONE" ? CString() : m_strSavedScript;
    character->SetScript(kScriptSlot, new CAIScript(CResRef(name), true));
}

// Records the script and the options as they are now. The options are read through ReadAIOption,
// so variables the member lacks are posted as 0 on the way.
void CScreenCharacter::SaveCustomization(CGameSprite* character)
{
    m_strSavedScript = RecordScriptName(*character);
    m_strSavedScript.MakeUpper();
    if (m_strSavedScript.IsEmpty())
        m_strSavedScript = "NONE";
    for (int index = 1; index <= kAIOptionCount; ++index)
        m_aiOptions[index] = ReadAIOption(character, index) ? 1 : 0;
    // Empty means no script was picked in this round, and AcceptCustomization then leaves the
    // member's script alone.
    m_strChosenScript = CString();
}

// Everything Cancel may have to put back is saved before the menu opens: portraits, voice,
// colours, script and options. Something new that the panels can change on the member has to be
// saved here as well.
void CScreenCharacter::OnCustomizeButtonClick()
{
    CGameSprite* character = GetShownCharacter(true);
    if (character == nullptr)
        return;
    SavePortraits(character);
    m_savedSoundSet = character->m_voiceSet;
    std::memcpy(m_savedColors, character->m_baseStats.m_colors, kColorCount);
    SaveCustomization(character);
    uiPushMenu("CHARACTER_CUSTOMIZE");
}

// Only members whose flags mark them as created characters may change their appearance; no member
// also means no.
bool CScreenCharacter::IsAppearanceButtonClickable()
{
    const CGameSprite* character = GetShownCharacter(true);
    return character != nullptr && (character->m_baseStats.m_flags & CGameSprite::kFlagCreatedCharacter) != 0;
}

// The creation screen takes over at its portrait step, and the customisation menu is closed
// without going through Done or Cancel.
void CScreenCharacter::OnAppearanceButtonClick()
{
    CGameSprite* character = GetShownCharacter(true);
    if (character == nullptr)
        return;
    if (CScreenCreateChar* creation = g_pTarvonPellix != nullptr ? g_pTarvonPellix->m_pScreenCreateChar : nullptr)
        creation->StartCharacterChange(character->m_id, CScreenCreateChar::kStepPortrait);
    uiPopMenu("CHARACTER_CUSTOMIZE");
}

void CScreenCharacter::OnHairSkinButtonClick()
{
    if (GetShownCharacter() != nullptr)
        uiPushMenu("CHARACTER_COLOR");
}

// The text is placed in recBioEdit before the panel opens; Done reads the same Lua variable back.
void CScreenCharacter::OnCusomizeBiographyButtonClick()
{
    const CGameSprite* character = GetShownCharacter();
    if (character == nullptr)
        return;
    RecordLuaSetText("recBioEdit", FetchString(character->GetBiographyStrRef()));
    uiPushMenu("CHARACTER_BIOGRAPHY");
}

// The list is built before its menu is pushed. With no row selected yet, Done stays refused until
// the player picks one.
void CScreenCharacter::OnScriptButtonClick()
{
    CGameSprite* character = GetShownCharacter();
    if (character == nullptr)
        return;
    BuildScriptList(character);
    m_nSelectedScript = -1;
    uiPushMenu("CHARACTER_SCRIPT");
}

// Builds two lists in the same order: m_pScripts with the names to load and a second one with the
// titles to show. A row picked in the menu is looked up by its position in m_pScripts, so an entry
// added to or left out of only one list would select the wrong script.
void CScreenCharacter::BuildScriptList(CGameSprite* character)
{
    CVasGame* game = GameGetGame();
    // The new list is in place before the early return, so without a game the panel has an empty
    // list and not a freed one.
    delete m_pScripts;
    m_pScripts = new CStringList;
    if (game == nullptr || character == nullptr)
        return;
    // This method deletes the list of files when it has been sorted out; null is taken as no
    // files.
    CStringList* files = game->ListScriptFiles();
    bool offerSpecial = false;
    CStringList described;
    CStringList plain;
    for (POSITION at = files != nullptr ? files->GetHeadPosition() : nullptr; at != nullptr;) {
        CString name = files->GetNext(at);
        name.MakeUpper();
        // A file called NONE is not listed itself; it only makes the special entries appear.
        if (name == "NONE") {
            offerSpecial = true;
            continue;
        }
        CString title, description;
        game->m_ruleTables.GetScriptDescription(name, title, description);
        // Scripts without a description go to a list of their own, in the order found, and end up
        // behind the described ones.
        if (description.IsEmpty()) {
            plain.AddTail(name);
            continue;
        }
        POSITION before = described.GetHeadPosition();
        // Keeps the described names sorted while they arrive: with A and C in the list, B passes
        // A, stops at C and is put before it. Equal names pass each other, so the earlier one
        // stays first.
        while (before != nullptr && std::strcmp(described.GetAt(before).GetString(), name.GetString()) <= 0)
            described.GetNext(before);
        if (before != nullptr)
            described.InsertBefore(before, name);
        else
            described.AddTail(name);
    }
    delete files;
    m_strScriptNone = GameLuaTranslate("CHARACTER_SCRIPT_NONE");
    m_strScriptSmart = GameLuaTranslate("CHARACTER_SCRIPT_SMART_SCRIPT");
    m_strScriptBlank = GameLuaTranslate("CHARACTER_SCRIPT_BLANK_SCRIPT");
    // The special entries lead the list. In engine mode 2 the smart script is left out, which
    // moves the blank one up to the second row.
    if (offerSpecial) {
        m_pScripts->AddTail(m_strScriptNone);
        if (g_engineIdentity.engineMode != 2)
            m_pScripts->AddTail(m_strScriptSmart);
        m_pScripts->AddTail(m_strScriptBlank);
    }
    for (POSITION at = described.GetHeadPosition(); at != nullptr;)
        m_pScripts->AddTail(described.GetNext(at));
    for (POSITION at = plain.GetHeadPosition(); at != nullptr;)
        m_pScripts->AddTail(plain.GetNext(at));

    // The row to mark is the script picked earlier in this customisation, else the one the member
    // runs, else the smart script.
    CString current = m_strChosenScript;
    if (current.IsEmpty())
        current = RecordScriptName(*character);
    if (current.IsEmpty())
        current = m_strScriptSmart;
    CStringList shown;
    // Rows are counted from 1 here. With the three special entries in front, a member running the
    // first described script gets row 4; when nothing matches, row 2 stays marked.
    int position = 0;
    int chosen = 2;
    for (POSITION at = m_pScripts->GetHeadPosition(); at != nullptr;) {
        const CString& entry = m_pScripts->GetNext(at);
        ++position;
        // The special entries are already translated and are shown as they are; the others are
        // replaced by their title from the rule tables.
        if (entry.CompareNoCase(m_strScriptNone.GetString()) == 0
            || entry.CompareNoCase(m_strScriptSmart.GetString()) == 0
            || entry.CompareNoCase(m_strScriptBlank.GetString()) == 0) {
            shown.AddTail(entry);
        } else {
            CString title, description;
            game->m_ruleTables.GetScriptDescription(entry, title, description);
            title.TrimRight();
            shown.AddTail(title);
        }
        if (entry == current)
            chosen = position;
    }
    RecordLuaSetList("scriptList", &shown);
    GameLuaSetNumber("scriptList_idx", chosen);
}

// The index counts from 0, unlike the row number given to the menu in scriptList_idx. An index
// outside the list keeps the earlier selection and description.
void CScreenCharacter::OnScriptItemSelect(int32_t index)
{
    if (index < 0 || m_pScripts == nullptr || index >= m_pScripts->GetCount())
        return;
    m_nSelectedScript = index;
    const CString entry = m_pScripts->GetAt(m_pScripts->FindIndex(index));
    // Stays empty for the blank script, which clears the description of the row selected before.
    CString text;
    if (entry.CompareNoCase(m_strScriptNone.GetString()) == 0) {
        text = m_strScriptNone;
    } else if (entry.CompareNoCase(m_strScriptSmart.GetString()) == 0) {
        text = GameLuaTranslate("CHARACTER_SCRIPT_SMART_SCRIPT_DESCRIPTION");
    } else if (entry.CompareNoCase(m_strScriptBlank.GetString()) != 0) {
        CString title, description;
        if (CVasGame* game = GameGetGame())
            game->m_ruleTables.GetScriptDescription(entry, title, description);
        text = title + " " + description;
    }
    RecordLuaSetText("scriptDescription", text);
}

// Only remembers the choice; the member gets the script when the customisation panel is accepted.
// Without a valid row an earlier choice stands, and the list is freed either way.
void CScreenCharacter::AcceptScript(CGameSprite* character)
{
    if (m_pScripts != nullptr && m_nSelectedScript >= 0 && m_nSelectedScript < m_pScripts->GetCount()) {
        CString entry = m_pScripts->GetAt(m_pScripts->FindIndex(m_nSelectedScript));
        // The smart entry is only a label, so it is replaced by the script the rule tables name
        // for this member.
        if (entry.CompareNoCase(m_strScriptSmart.GetString()) == 0)
            if (CVasGame* game = GameGetGame())
                entry = game->m_ruleTables.GetPartyAIScript(character);
        m_strChosenScript = entry;
    }
    FreeScriptList();
}

// Writes the edited portraits, the options and the chosen script to the member, then refills the
// Lua side so that the sheet shows the result.
void CScreenCharacter::AcceptCustomization(CGameSprite* character)
{
    RecordSetPortrait(character->m_baseStats.m_portraitSmall, m_editedPortraitSmall);
    RecordSetPortrait(character->m_baseStats.m_portraitLarge, m_editedPortraitLarge);
    // The order does no harm to options sharing a variable. Going from attack mode 2 to 1, option
    // 2 writes 1, and clearing option 3 finds 1, which is not its mode, and keeps it.
    for (int index = 1; index <= kAIOptionCount; ++index)
        WriteAIOption(character, index, m_aiOptions[index] != 0);
    if (!m_strChosenScript.IsEmpty())
        character->SetScript(kScriptSlot, new CAIScript(CResRef(m_strChosenScript), true));
    character->UpdateLuaCharacterTable();
    RefreshCharacterRecord();
    // In a session the other machines learn of the change by party slot; outside one nothing is
    // sent.
    CVasGame* game = GameGetGame();
    if (CGameMessenger* messenger = GameGetMessenger(); messenger != nullptr && game != nullptr && GameInSession())
        messenger->SendCharacterUpdates(0, game->FindCharacterSlot(character->m_id), 0);
}

// Tests the panel again before acting, then accepts by panel. Colours, portrait and record need no
// step here and fall to the default case.
void CScreenCharacter::OnDoneButtonClick()
{
    CGameSprite* character = GetShownCharacter(true);
    if (character == nullptr || !IsPanelDone())
        return;
    switch (int32_t(GameLuaGetNumber("currentPanelID", -1))) {
    case kPanelScript:
        AcceptScript(character);
        break;
    case kPanelExport:
        AcceptExport(character);
        break;
    case kPanelCustomize:
        AcceptCustomization(character);
        break;
    case kPanelSound:
        AcceptSoundSet(character);
        break;
    // Biographies are kept by party slot, so the member's id is turned into its slot before the
    // edited text is stored.
    case kPanelBiography:
        if (CVasGame* game = GameGetGame())
            game->SetBiography(uint32_t(game->GetCharacterSlot(character->m_id)),
                               RecordLuaEvalString("return recBioEdit"));
        break;
    default:
        break;
    }
}

// Undoes the open panel only. Each case relies on what OnCustomizeButtonClick saved or frees the
// list its panel was using.
void CScreenCharacter::OnCancelButtonClick()
{
    CGameSprite* character = GetShownCharacter(true);
    if (character == nullptr)
        return;
    switch (int32_t(GameLuaGetNumber("currentPanelID", -1))) {
    case kPanelScript:
        FreeScriptList();
        break;
    case kPanelExport:
        delete m_pExportFiles;
        m_pExportFiles = nullptr;
        break;
    // The options are missing from this list on purpose of design: they were changed only in
    // m_aiOptions, which the next opening fills again, so the member has nothing to put back.
    case kPanelCustomize:
        RestorePortraits(character);
        character->m_voiceSet = m_savedSoundSet;
        RestoreColors(character);
        RestoreScript(character);
        character->UpdateLuaCharacterTable();
        break;
    case kPanelPortrait:
        RestorePortraits(character);
        break;
    // The panel is closed first and the saved voice put back after it, so the saved voice is what
    // remains.
    case kPanelSound:
        CloseSoundPanel();
        character->m_voiceSet = m_savedSoundSet;
        break;
    default:
        break;
    }
}

// The pointer must become null, since OnScriptItemSelect and AcceptScript test it and
// BuildScriptList deletes it again.
void CScreenCharacter::FreeScriptList()
{
    delete m_pScripts;
    m_pScripts = nullptr;
}
