// Where a new game begins: the start area with its entry point (STARTARE)
// and each party slot's position (STARTPOS), for the normal, tutorial and
// multiplayer starts.

#include "tarvon/rules/CRuleTables.h"
#include "tarvon/rules/RuleKeys.h"

#include <cstdlib>

// A start place is spread over three rows of the VALUE column: the area name and its two
// coordinates. A coordinate cell that does not begin with a number becomes 0. The three public
// getters differ only in the row keys they pass.
void CRuleTables::ReadStartArea(const char* szArea, const char* szX, const char* szY, CResRef& area,
                                CPoint& point) const
{
    area = m_tabSTARTARE.GetAt(RuleKeys::VALUE, szArea);
    point.x = std::atoi(m_tabSTARTARE.GetAt(RuleKeys::VALUE, szX));
    point.y = std::atoi(m_tabSTARTARE.GetAt(RuleKeys::VALUE, szY));
}

void CRuleTables::GetStartArea(CResRef& area, CPoint& point) const
{
    ReadStartArea(RuleKeys::START_AREA, RuleKeys::START_XPOS, RuleKeys::START_YPOS, area, point);
}

void CRuleTables::GetTutorialStartArea(CResRef& area, CPoint& point) const
{
    ReadStartArea(RuleKeys::START_AREA_TUTORIAL, RuleKeys::START_XPOS_TUTORIAL, RuleKeys::START_YPOS_TUTORIAL, area,
                  point);
}

void CRuleTables::GetMultiplayerStartArea(CResRef& area, CPoint& point) const
{
    ReadStartArea(RuleKeys::START_AREA_MP, RuleKeys::START_XPOS_MP, RuleKeys::START_YPOS_MP, area, point);
}

// Party slots count from 0 but the column labels from 1, so slot 0 reads column "1" and slot 5
// column "6".
CPoint CRuleTables::ReadStartPoint(int nSlot, const char* szX, const char* szY) const
{
    CString column;
    column.Format("%d", nSlot + 1);
    return CPoint(std::atoi(m_tabSTARTPOS.GetAt(column, szX)), std::atoi(m_tabSTARTPOS.GetAt(column, szY)));
}

CPoint CRuleTables::GetStartPoint(int nSlot) const
{
    // These are the same key constants that GetStartArea uses, but here they name rows of
    // STARTPOS, where each party slot has its own column, and not rows of STARTARE.
    return ReadStartPoint(nSlot, RuleKeys::START_XPOS, RuleKeys::START_YPOS);
}

CPoint CRuleTables::GetStartPointTutorial(int nSlot) const
{
    return ReadStartPoint(nSlot, RuleKeys::START_XPOS_TUTORIAL, RuleKeys::START_YPOS_TUTORIAL);
}

CPoint CRuleTables::GetStartPointMultiplayer(int nSlot) const
{
    return ReadStartPoint(nSlot, RuleKeys::START_XPOS_MP, RuleKeys::START_YPOS_MP);
}
