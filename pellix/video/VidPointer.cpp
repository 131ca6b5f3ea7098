// The display's pointer image: which cell is drawn at the pointer and with
// which number.

#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidDisplay.h"

bool CVidDisplay::SetPointerCell(CVidCell* cell, int number)
{
    m_pPointerCell = cell;
    m_nPointerNumber = number;
    return true;
}

bool CVidDisplay::SetPointerResRef(CVidCell& cell, const char* name, int number)
{
    cell.SetResRef(name);
    if (cell.GetRes() == nullptr)
        return false;
    return SetPointerCell(&cell, number);
}
