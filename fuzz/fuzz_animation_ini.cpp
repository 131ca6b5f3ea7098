// The animation INI: text read into sections, [general] applied to an
// animation and its selection ellipse calculated from what was read.
#include "pellix/res/CMemINI.h"
#include "tarvon/anim/CGameAnimationType.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemINI ini;
    ini.ReadText(reinterpret_cast<const char*>(data), size);
    CGameAnimationType animation;
    animation.ReadGeneralSection(ini.FindSection("general"));
    animation.CalculateEllipse();
    return 0;
}
