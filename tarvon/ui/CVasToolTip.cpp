/*
 * Draws the pointer's text box within the current virtual screen and builds the key-name prefix
 * for tooltips. The prefix comes from the cursor services, whose function pointers may be null and
 * are tested before use.
 */
#include "tarvon/ui/CVasToolTip.h"

#include "pellix/base/CResRef.h"
#include "tarvon/ui/CGameCursor.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuTooltip.h"

#include <SDL.h>

CVasToolTip::CVasToolTip() : m_sound(CResRef("PAPER"), 0, 0, 0, 0x7FFFFFFF) {}

bool CVasToolTip::Render(int x, int y, const VidRect&, CVidPoly*, int, uint32_t, int)
{
    MenuRect screen;
    uiHooks().virtualScreenSize(&screen.right, &screen.bottom);
    uiDrawTooltip(x, y, m_text.GetString(), m_nPlacement != 0 ? 2 : 0, MenuRect{}, screen, 255);
    return true;
}

CString CVasToolTip::FormatTooltipPrefix(const CString& text, uint16_t key1, uint16_t key2)
{
    const GameCursorServices& services = GameCursorGetServices();
    if (services.keyNamesInTooltips == nullptr || services.keyNamesInTooltips() == 0)
        return CString();
    // The text stands in for a key name: when neither key yields a usable binding, the result is
    // the text itself followed by " : ".
    CString result = text;
    for (const uint16_t key : {key1, key2}) {
        int32_t code = 0;
        bool modifier = false;
        if (key == kNoKey || services.keyBinding == nullptr || !services.keyBinding(key, &code, &modifier))
            continue;
        // A key bound to nothing or to the space bar is passed over, so the second key gets its
        // turn.
        if (code == 0 || code == ' ')
            continue;
        result = SDL_GetKeyName(SDL_Keycode(code));
        if (modifier) {
            std::string prefix;
            if (services.fetchString == nullptr || !services.fetchString(int(kModifierPrefixString), &prefix))
                prefix = "CTRL-";
            result = CString(prefix.c_str()) + result;
        }
        break;
    }
    if (!result.IsEmpty())
        result += " : ";
    return result;
}
