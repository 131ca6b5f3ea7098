#include "tarvon/screens/CScreenWorld.h"

void CScreenWorld::DisplayText(const CString& name, const CString& text, int32_t)
{
    m_messageLog.AddTail(name.IsEmpty() ? text : name + ": " + text);
}

// No frame-time history is kept yet.
void CScreenWorld::DrawFrameTimes(const CRect&) {}
