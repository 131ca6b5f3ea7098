#pragma once
// What the font object needs from the rest of the engine: the settings, the
// current language, TrueType font resources (type 1034) and bitmap fonts made
// from cell animations. A table of functions so the font object stays apart
// from those layers; the application fills it at start and tests fill it
// with fakes. Every entry may be null (then: no setting, no language, no
// resource, no bitmap font). The default table reads the settings store and
// has none of the others.

#include <cstddef>

struct GuiFont;
class CVidCellFont;

struct TextFontServices {
    // The settings value of section/key into out (size bytes); false when unset.
    bool (*readSetting)(const char* section, const char* key, char* out, size_t size);
    // The current language code ("en_US" and the like), or null.
    const char* (*languageCode)();
    // The font of the TrueType resource of that name (demanded), or null when
    // no such resource exists.
    GuiFont* (*trueTypeFont)(const char* name);
    // A new bitmap font from the cell animation of that name (the caller
    // owns it), or null when there is no such animation.
    CVidCellFont* (*bitmapFont)(const char* name);
};

const TextFontServices& GetTextFontServices();
// nullptr returns to the default table.
void SetTextFontServices(const TextFontServices* services);
