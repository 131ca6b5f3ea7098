/*
 * Formats printf-style arguments in a fixed stack buffer and passes the text on as a CString.
 */
#include "tarvon/objects/DebugDumpLine.h"

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/screens/CScreenWorld.h"

#include <cstdarg>
#include <cstdio>

void DebugDumpLine(const char* format, ...)
{
    CScreenWorld* world = g_pTarvonPellix ? g_pTarvonPellix->m_pScreenWorld : nullptr;
    if (!world)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut off.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    world->DisplayText(CString(""), CString(text), -1);
}
