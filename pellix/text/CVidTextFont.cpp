/*
 * Resolves a short resource name to a font, a colour and a point size, then measures and draws
 * text with them. SetResRef does the lookups through the shared g_services table, so a table
 * installed later affects a font only at its next SetResRef. The measuring methods use the bitmap
 * font when there is one and the TrueType font otherwise, while drawing uses the TrueType font
 * alone.
 */
#include "pellix/text/CVidTextFont.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <lua.hpp>

#include "libgui/GuiFont.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/settings/PellixSettings.h"
#include "pellix/text/GuiText.h"
#include "pellix/text/TextColors.h"
#include "pellix/text/TextFontServices.h"
#include "pellix/video/CVidCellFont.h"

namespace {

bool ReadSettingsStore(const char* section, const char* key, char* out, size_t size) {
    // Tells a missing key from an empty value, which the string call with its "" default cannot
    // do.
    if (GetPrivateProfileValue(section, key) == nullptr) {
        return false;
    }
    GetPrivateProfileString(section, key, "", out, size);
    return true;
}

// The settings come from the settings store; languages and resources are
// connected by the application.
const TextFontServices kDefaultServices = {ReadSettingsStore, nullptr, nullptr, nullptr};
const TextFontServices* g_services = &kDefaultServices;

// Succeeds only for a value that is not empty, so callers fall back in the same way for a missing
// and for a blank setting.
bool ReadSetting(const char* section, const char* key, char* out, size_t size) {
    out[0] = '\0';
    return g_services->readSetting != nullptr && key != nullptr &&
           g_services->readSetting(section, key, out, size) && out[0] != '\0';
}

GuiFont* TrueType(const char* name) {
    return g_services->trueTypeFont != nullptr && name[0] != '\0' ? g_services->trueTypeFont(name) : nullptr;
}

// font_colors[name] from the Lua state, as text.
bool LuaFontColour(const char* name, uint32_t* value) {
    lua_State* L = PellixGetLua();
    if (L == nullptr) {
        return false;
    }
    int top = lua_gettop(L);
    lua_getglobal(L, "font_colors");
    bool found = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, name);
        // Tests for a real string, because lua_tostring would also accept a number.
        if (lua_type(L, -1) == LUA_TSTRING) {
            *value = GuiParseHex8(lua_tostring(L, -1));
            found = true;
        }
    }
    // Drops whatever was pushed on any of the paths above, leaving the stack as it was found.
    lua_settop(L, top);
    return found;
}

// These values already have red in the low byte, so they are not swapped: TOLVEN's 0x0EADE2 is
// what "E2AD0E" would give after SwapRedBlue.
uint32_t DefaultColour(const char* name) {
    static const struct {
        const char* name;
        uint32_t colour;
    } kDefaults[] = {{"TOLVEN", 0x0EADE2}, {"STONESML", 0xCECECE}, {"STONEBIG", 0xBCBCBC}, {"INITIALS", 0x008CB9}};
    for (const auto& d : kDefaults) {
        if (std::strcmp(name, d.name) == 0) {
            return d.colour;
        }
    }
    return 0xFFFFFF;
}

// Resource names are at most eight characters.
void CopyName(char (&out)[9], const char* name) {
    size_t n = 0;
    for (; name != nullptr && name[n] != '\0' && n < 8; ++n) {
        out[n] = name[n];
    }
    out[n] = '\0';
}

// RRGGBB as written becomes red in bits 0-7.
uint32_t SwapRedBlue(uint32_t v) { return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF); }

// Multiplies channel by channel with 255 as one, dropping fractions, and makes the result opaque:
// 0xBC times 0x80 is 188 * 128 / 255 = 94, or 0x5E.
uint32_t Multiply(uint32_t a, uint32_t b) {
    uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        float x = static_cast<float>((a >> shift) & 0xFF);
        float y = static_cast<float>((b >> shift) & 0xFF);
        result |= static_cast<uint32_t>(x * y / 255.0f) << shift;
    }
    return result;
}

} // namespace

const TextFontServices& GetTextFontServices() { return *g_services; }
void SetTextFontServices(const TextFontServices* services) {
    // Only the pointer is kept, so the table must outlive its use; nullptr brings the defaults
    // back.
    g_services = services != nullptr ? services : &kDefaultServices;
}

CVidTextFont::CVidTextFont() { m_resName[0] = '\0'; }

CVidTextFont::~CVidTextFont() { delete m_bitmapFont; }

// Tries the font set for the current language, then the name itself. m_resName records the one
// found and selects the point size, while the colour follows the requested name. Returns 0 without
// a TrueType font, even if a bitmap font was found.
int CVidTextFont::SetResRef(const char* name) {
    char resName[9];
    CopyName(resName, name);

    m_font = nullptr;
    m_resName[0] = '\0';
    const char* language = g_services->languageCode != nullptr ? g_services->languageCode() : nullptr;
    char override[16];
    if (language != nullptr && ReadSetting("Fonts", language, override, sizeof override)) {
        m_font = TrueType(override);
        if (m_font != nullptr) {
            CopyName(m_resName, override);
        }
    }
    if (m_font == nullptr) {
        m_font = TrueType(resName);
        if (m_font != nullptr) {
            CopyName(m_resName, resName);
        }
    }

    // A name without a bitmap font also drops the one of an earlier name, so
    // that it is not measured with the old glyphs.
    delete m_bitmapFont;
    m_bitmapFont = nullptr;
    // These two names get a bitmap font even beside a TrueType one, and are then measured with it.
    if (m_font == nullptr || std::strcmp(resName, "STATES2") == 0 || std::strcmp(resName, "INITIALS") == 0) {
        m_bitmapFont = g_services->bitmapFont != nullptr ? g_services->bitmapFont(resName) : nullptr;
    }

    // Room for six hex digits and the terminator.
    char text[7];
    uint32_t value = 0;
    if (ReadSetting("Font Color", resName, text, sizeof text)) {
        m_color = SwapRedBlue(GuiParseHex8(text));
    } else if (LuaFontColour(resName, &value)) {
        m_color = SwapRedBlue(value);
    } else {
        m_color = DefaultColour(resName);
    }

    if (m_font == nullptr) {
        return 0;
    }
    char size[16];
    m_pointSize = ReadSetting("Fonts", m_resName, size, sizeof size) ? std::atoi(size) : GuiDefaultPointSize;
    return m_pointSize;
}

int CVidTextFont::GetStringWidth(const char* text, int width) {
    if (m_bitmapFont != nullptr) {
        return m_bitmapFont->GetStringWidth(text);
    }
    return GuiTextWidth(m_font, width, text, ScaledSize(), false, false);
}

int CVidTextFont::GetStringHeight(const char* text, int width) {
    if (m_bitmapFont != nullptr) {
        // One line's height, whatever the text or width.
        return m_bitmapFont->GetLineHeight();
    }
    return MeasureTextHeight(m_font, width, text, ScaledSize(), false, false);
}

int CVidTextFont::GetLineHeight() {
    if (m_bitmapFont != nullptr) {
        return m_bitmapFont->GetLineHeight();
    }
    if (m_font == nullptr) {
        return 0;
    }
    int pixels = static_cast<int>(GuiDraw().toPixelsY(static_cast<float>(ScaledSize())));
    // The size is converted to pixels and capped before the font is asked.
    return GuiFontLineHeight(m_font, pixels < GUI_TEXT_MAX_SIZE ? pixels : GUI_TEXT_MAX_SIZE);
}

void CVidTextFont::DrawString(const char* text, int x, int y, int width, int height, const GuiClip& clip,
                              uint32_t horizontal, uint64_t options) {
    if (m_font == nullptr) {
        // A bitmap-only font draws nothing here.
        return;
    }
    const GuiDrawOps& draw = GuiDraw();
    draw.pushState();
    draw.blendPremultiplied();
    uint32_t previous = draw.color(Multiply(m_color, m_secondColor));
    // The low 32 bits of options are the vertical flags, bits 32-39 the shadow and bits 40-47 the
    // box: 0x020100000000 means shadow 1, box 2 and no vertical flags.
    uint32_t vertical = static_cast<uint32_t>(options) | GUI_FIT_RECT;
    int shadow = static_cast<int>((options >> 32) & 0xFF);
    int box = static_cast<int>((options >> 40) & 0xFF);
    // Text always fits its rectangle.
    GuiTextDraw(text, GuiClip{x, y, width, height}, &clip, horizontal | GUI_FIT_RECT, vertical, m_font, -1, 0, -1, -1,
                shadow, ScaledSize(), box, false, false);
    draw.color(previous);
    draw.popState();
}
