// The files of a companion by its script name: its dialogs out of and in
// the party, its dream script and the dialog of its talks with the party.
// The expansion campaign has companions of its own, in the "25" columns.

#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/rules/CRuleTables.h"

namespace {

bool ExpansionCampaign()
{
    const CVasGame* game = GameGetGame();
    return game && game->m_bExpansionCampaign;
}

CString CompanionCell(const C2DATable& table, const char* column, const CString& scriptName)
{
    CString label = ExpansionCampaign() ? CString("25") + column : CString(column);
    return table.GetAt(label, scriptName);
}

} // namespace

CString CRuleTables::GetPostDialogFile(const CString& scriptName) const
{
    return CompanionCell(m_tabPDIALOG, "POST_DIALOG_FILE", scriptName);
}

CString CRuleTables::GetJoinDialogFile(const CString& scriptName) const
{
    return CompanionCell(m_tabPDIALOG, "JOIN_DIALOG_FILE", scriptName);
}

CString CRuleTables::GetDreamScriptFile(const CString& scriptName) const
{
    return CompanionCell(m_tabPDIALOG, "DREAM_SCRIPT_FILE", scriptName);
}

CString CRuleTables::GetInteractionDialogFile(const CString& scriptName) const
{
    return CompanionCell(m_tabINTERDIA, "FILE", scriptName);
}

CResRef CRuleTables::GetFamiliar(uint8_t nAlignment) const
{
    return CResRef(m_tabFAMILIAR.GetAt("FAMILIAR", GetAlignmentString(nAlignment)));
}
