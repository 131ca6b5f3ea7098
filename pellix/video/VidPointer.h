#pragma once
// What the display's pointer drawing needs of the application: its
// pointer-drawn flag (the pointer is drawn at most once per frame), whether
// it shows the platform's own pointer, the last pointer position (virtual
// screen) and the active screen, which is told where the pointer went.
// The application fills these; an empty entry answers "none".

#include "pellix/base/CRect.h"

#include <cstdint>

struct VidPointerHooks {
    int32_t* (*pointerDrawnFlag)() = nullptr;
    bool (*systemPointer)() = nullptr;
    CPoint (*pointerPosition)() = nullptr;
    void (*pointerRectangle)(const CRect& rectangle) = nullptr;
};
void VidSetPointerHooks(const VidPointerHooks& hooks);
const VidPointerHooks& VidGetPointerHooks();
// The application's pointer-drawn flag, or null.
int32_t* VidPointerDrawnFlag();
