#include "pellix/res/CResFont.h"

#include "libgui/GuiFont.h"

bool CResFont::Parse(void* pData)
{
    ReleaseParsedData();
    if (!pData || m_nSize <= 0)
        return false;
    // The font keeps pointers into the data, which stays until DropData
    // (which releases the font first).
    m_pFont = GuiFontLoad(m_pName, static_cast<const unsigned char*>(pData), size_t(m_nSize));
    return m_pFont != nullptr;
}

void CResFont::ReleaseParsedData()
{
    if (m_pFont)
        GuiFontFree(m_pFont);
    m_pFont = nullptr;
}
