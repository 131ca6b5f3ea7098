#include "pellix/res/ResTextFonts.h"

#include "pellix/res/CResFont.h"
#include "pellix/resman/ResLanguages.h"
#include "pellix/resman/ResTable.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/CVidCellFont.h"

namespace {

constexpr int kTrueTypeFontType = 1034;

GuiFont* FindTrueTypeFont(const char* name)
{
    // The creation map makes CResFont for this type; anything else is not a
    // font and must not be read as one.
    CResFont* font = dynamic_cast<CResFont*>(dimmGetResByName(name, kTrueTypeFontType, 0));
    if (!font || !CRes::Demand(font))
        return nullptr;
    return font->GetFont();
}

} // namespace

void ResInstallTextFontServices()
{
    static TextFontServices services;
    services = GetTextFontServices();
    services.trueTypeFont = FindTrueTypeFont;
    services.languageCode = dimmGetLanguage;
    services.bitmapFont = CVidCellFont::Create;
    SetTextFontServices(&services);
}
