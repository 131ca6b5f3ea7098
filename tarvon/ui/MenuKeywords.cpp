/*
 * Turns words of menu text into token numbers, ignoring case. The table is written in no
 * particular order; the first lookup makes a sorted copy, and each lookup is a binary search over
 * that copy. Words come as a pointer and a length, so they can be looked up inside a larger text
 * without being copied or terminated.
 */
#include "tarvon/ui/MenuKeywords.h"

#include "tarvon/ui/MenuTokens.h"

#include <algorithm>
#include <strings.h>
#include <vector>

namespace {

// New entries can go anywhere, since lookups use the sorted copy. Several words may share a token,
// as "usealpha" and "transparent" do. "name" and "top" are listed twice, which is harmless because
// both entries carry the same token. Spellings such as "seperator" are what menu text has to
// contain, so changing one stops that word from being recognised.
const MenuKeyword kKeywords[] = {
    {"menu", TK_MENU}, {"name", TK_NAME}, {"panel", TK_PANEL}, {"state", TK_STATE},
    {"label", TK_LABEL}, {"area", TK_AREA}, {"text", TK_TEXT}, {"align", TK_ALIGN},
    {"left", TK_LEFT}, {"right", TK_RIGHT}, {"center", TK_CENTER}, {"top", TK_TOP},
    {"bottom", TK_BOTTOM}, {"point", TK_POINT}, {"cev", TK_CEV}, {"frame", TK_FRAME},
    {"sequence", TK_SEQUENCE}, {"button", TK_BUTTON}, {"action", TK_ACTION},
    {"mosaic", TK_MOSAIC}, {"font", TK_FONT}, {"list", TK_LIST}, {"rowheight", TK_ROWHEIGHT},
    {"column", TK_COLUMN}, {"width", TK_WIDTH}, {"table", TK_TABLE}, {"lower", TK_LOWER},
    {"scrollbar", TK_SCROLLBAR}, {"edit", TK_EDIT}, {"var", TK_VAR}, {"color", TK_COLOR},
    {"upper", TK_UPPER}, {"toggle", TK_TOGGLE}, {"highlight", TK_HIGHLIGHT},
    {"rowbackground", TK_ROWBACKGROUND}, {"on", TK_ON}, {"enabled", TK_ENABLED},
    {"lua", TK_LUA}, {"movie", TK_MOVIE}, {"subtitle", TK_SUBTITLE}, {"usealpha", TK_USEALPHA},
    {"background", TK_BACKGROUND}, {"loop", TK_LOOP}, {"modal", TK_MODAL},
    {"maxlines", TK_MAXLINES}, {"opacity", TK_OPACITY}, {"slider", TK_SLIDER},
    {"position", TK_POSITION}, {"settings", TK_SETTINGS}, {"onopen", TK_ONOPEN},
    {"onclose", TK_ONCLOSE}, {"actionalt", TK_ACTIONALT}, {"actiondbl", TK_ACTIONDBL},
    {"highlightgroup", TK_HIGHLIGHTGROUP}, {"rowwidth", TK_ROWWIDTH}, {"func", TK_FUNC},
    {"offset", TK_OFFSET}, {"greyscale", TK_GREYSCALE}, {"clickable", TK_CLICKABLE},
    {"rectangle", TK_RECTANGLE}, {"handle", TK_HANDLE}, {"hidehighlight", TK_HIDEHIGHLIGHT},
    {"bitmap", TK_BITMAP}, {"slot", TK_SLOT}, {"count", TK_COUNT}, {"slotinfo", TK_SLOTINFO},
    {"ignoreEsc", TK_IGNOREESC}, {"portrait", TK_PORTRAIT}, {"actiondrag", TK_ACTIONDRAG},
    {"paperdoll", TK_PAPERDOLL}, {"encumbrance", TK_ENCUMBRANCE}, {"icon", TK_ICON},
    {"tooltip", TK_TOOLTIP}, {"palette", TK_PALETTE}, {"colordisplay", TK_COLORDISPLAY},
    {"style", TK_STYLE}, {"pad", TK_PAD}, {"progressbar", TK_PROGRESSBAR}, {"full", TK_FULL},
    {"usages", TK_USAGES}, {"glow", TK_GLOW}, {"areamap", TK_AREAMAP}, {"map", TK_MAP},
    {"template", TK_TEMPLATE}, {"worldmap", TK_WORLDMAP}, {"actionexit", TK_ACTIONEXIT},
    {"actionenter", TK_ACTIONENTER}, {"force", TK_FORCE}, {"tint", TK_TINT},
    {"actionbar", TK_ACTIONBAR}, {"res", TK_RES}, {"dynamic", TK_DYNAMIC}, {"pulse", TK_PULSE},
    {"frameTimes", TK_FRAMETIMES}, {"actionsimpledrag", TK_ACTIONSIMPLEDRAG},
    {"actionsimpledrop", TK_ACTIONSIMPLEDROP}, {"actionUpdate", TK_ACTIONUPDATE},
    {"maxchars", TK_MAXCHARS}, {"hide", TK_HIDE}, {"sound", TK_SOUND}, {"shadow", TK_SHADOW},
    {"respectClipping", TK_RESPECTCLIPPING}, {"actionHold", TK_ACTIONHOLD},
    {"actionScroll", TK_ACTIONSCROLL}, {"fill", TK_FILL}, {"placeholder", TK_PLACEHOLDER},
    {"seperator", TK_SEPERATOR}, {"ignoreEvents", TK_IGNOREEVENTS},
    {"useFontZoom", TK_USEFONTZOOM}, {"size", TK_SIZE}, {"transparent", TK_USEALPHA},
    {"useOverlayTint", TK_USEOVERLAYTINT}, {"overlayTint", TK_OVERLAYTINT},
    {"queuedMovie", TK_QUEUEDMOVIE}, {"sequenceonce", TK_SEQUENCEONCE},
    {"spellInfo", TK_SPELLINFO}, {"memorizedSpellInfo", TK_MEMORIZEDSPELLINFO},
    {"respectConstraints", TK_RESPECTCONSTRAINTS}, {"clunkyScroll", TK_CLUNKYSCROLL},
    {"scaleToClip", TK_SCALETOCLIP}, {"sliderBackground", TK_SLIDERBACKGROUND},
    {"skipReset", TK_SKIPRESET}, {"name", TK_NAME}, {"top", TK_TOP},
};

// Compares a word of known length with a terminated keyword, without case.
int CompareWord(const char* word, size_t length, const char* keyword)
{
    // Compares only the word's own length, as the text goes on behind it. For a word without zero
    // bytes, a result of 0 means the keyword has at least that many characters, so keyword[length]
    // below is at most its terminator.
    int c = strncasecmp(word, keyword, length);
    if (c != 0)
        return c;
    // A word that is only the start of a keyword sorts before it: "row" against "rowheight" gives
    // -1, while "LIST" against "list" gives 0.
    return keyword[length] == '\0' ? 0 : -1;
}

const std::vector<MenuKeyword>& SortedKeywords()
{
    // Built once, on the first call; C++ makes this initialisation safe between threads.
    static const std::vector<MenuKeyword> sorted = [] {
        std::vector<MenuKeyword> v(std::begin(kKeywords), std::end(kKeywords));
        std::stable_sort(v.begin(), v.end(), [](const MenuKeyword& a, const MenuKeyword& b) {
            // Must order the entries by the same case-blind rule as CompareWord, or the binary
            // search would miss words that are in the table.
            return strcasecmp(a.keyword, b.keyword) < 0;
        });
        return v;
    }();
    return sorted;
}

} // namespace

// Gives the table as written, unsorted and with its repeated entries. The storage is static, so
// the caller must not free it.
const MenuKeyword* uiMenuKeywords(size_t* count)
{
    *count = std::size(kKeywords);
    return kKeywords;
}

int uiLookupKeyword(const char* word, size_t length)
{
    const std::vector<MenuKeyword>& table = SortedKeywords();
    size_t lo = 0, hi = table.size();
    // The candidates are the entries from lo up to but not including hi. Each round drops at least
    // mid, so the loop ends. An empty word compares as -1 with each keyword, so hi shrinks to 0
    // and nothing is found.
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        int c = CompareWord(word, length, table[mid].keyword);
        // With repeated keywords either entry may be hit, so entries with the same word must keep
        // the same token.
        if (c == 0)
            return table[mid].token;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    // 0 stands for "not a keyword", so no token in the table may have that value.
    return 0;
}
