#include "tarvon/ui/MenuParser.h"

#include "pellix/base/PellixLog.h"
#include "tarvon/ui/MenuCompile.h"
#include "tarvon/ui/MenuHooks.h"
#include "tarvon/ui/MenuLexer.h"
#include "tarvon/ui/MenuRegistry.h"
#include "tarvon/ui/MenuTokens.h"
#include "tarvon/ui/MenuTypes.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

namespace {

int ItemType(int token)
{
    switch (token) {
    case TK_LABEL: return MENU_ITEM_LABEL;
    case TK_TEXT: return MENU_ITEM_TEXT;
    case TK_BUTTON: return MENU_ITEM_BUTTON;
    case TK_LIST: return MENU_ITEM_LIST;
    case TK_EDIT: return MENU_ITEM_EDIT;
    case TK_MOVIE: return MENU_ITEM_MOVIE;
    case TK_SLIDER: return MENU_ITEM_SLIDER;
    case TK_HANDLE: return MENU_ITEM_HANDLE;
    case TK_SLOT: return MENU_ITEM_SLOT;
    case TK_MAP: return MENU_ITEM_MAP;
    case TK_TEMPLATE: return MENU_ITEM_TEMPLATE;
    default: return -1;
    }
}

bool IsItemStart(int token)
{
    return ItemType(token) >= 0;
}

bool IsMenuOption(int token)
{
    switch (token) {
    case TK_NAME: case TK_PANEL: case TK_STATE: case TK_MODAL: case TK_OPACITY:
    case TK_GREYSCALE: case TK_ONOPEN: case TK_ONCLOSE: case TK_OFFSET: case TK_ALIGN:
    case TK_ENABLED: case TK_IGNOREESC: case TK_SIZE:
        return true;
    default:
        return false;
    }
}

bool IsItemOption(int token)
{
    if (IsItemStart(token))
        return true;
    switch (token) {
    case TK_AREA: case TK_PAD: case TK_RECTANGLE: case TK_ALIGN: case TK_OPACITY:
    case TK_HIGHLIGHT: case TK_CEV: case TK_FRAME: case TK_SEQUENCE: case TK_SEQUENCEONCE:
    case TK_NAME: case TK_SCALETOCLIP: case TK_GREYSCALE: case TK_USEALPHA: case TK_TOOLTIP:
    case TK_GLOW: case TK_PULSE: case TK_ACTION: case TK_ACTIONDBL: case TK_ACTIONALT:
    case TK_ACTIONDRAG: case TK_ACTIONENTER: case TK_ACTIONEXIT: case TK_ACTIONUPDATE:
    case TK_ACTIONSIMPLEDRAG: case TK_ACTIONSIMPLEDROP: case TK_ACTIONHOLD: case TK_ACTIONSCROLL:
    case TK_ENABLED: case TK_TABLE: case TK_BITMAP: case TK_SEPERATOR: case TK_USEOVERLAYTINT:
    case TK_IGNOREEVENTS: case TK_SUBTITLE: case TK_MOSAIC: case TK_RESPECTCLIPPING:
    case TK_ROWHEIGHT: case TK_ROWWIDTH: case TK_ROWBACKGROUND: case TK_SCROLLBAR: case TK_VAR:
    case TK_MAXLINES: case TK_MAXCHARS: case TK_PLACEHOLDER: case TK_TOGGLE: case TK_SOUND:
    case TK_ON: case TK_HIGHLIGHTGROUP: case TK_CLICKABLE: case TK_ACTIONBAR: case TK_LOOP:
    case TK_QUEUEDMOVIE: case TK_POSITION: case TK_SLIDERBACKGROUND: case TK_SETTINGS:
    case TK_HIDEHIGHLIGHT: case TK_ICON: case TK_COUNT: case TK_USAGES: case TK_TINT:
    case TK_PORTRAIT: case TK_PAPERDOLL: case TK_PROGRESSBAR: case TK_ENCUMBRANCE:
    case TK_FRAMETIMES: case TK_AREAMAP: case TK_WORLDMAP: case TK_PALETTE: case TK_COLORDISPLAY:
    case TK_FILL: case TK_OVERLAYTINT: case TK_SLOTINFO: case TK_SPELLINFO:
    case TK_MEMORIZEDSPELLINFO:
        return true;
    default:
        return false;
    }
}

bool StartsVariant(int token)
{
    return token == TK_NUMBER || token == TK_MINUS || token == TK_STRING || token == TK_LUA;
}

bool StartsNumber(int token)
{
    return token == TK_NUMBER || token == TK_MINUS;
}

// Figures read as a decimal number, saturated rather than overflowing.
// Positions and sizes from the text are kept within a million pixels either
// way, so that the sums the layout makes of a few of them cannot overflow.
constexpr int kMaxMenuCoordinate = 1 << 20;

int Coordinate(int value)
{
    return std::clamp(value, -kMaxMenuCoordinate, kMaxMenuCoordinate);
}

int DecimalValue(const MenuToken* token)
{
    long long value = 0;
    for (int i = 0; i < token->length; ++i) {
        value = value * 10 + (token->text[i] - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return int(value);
}

// Statement options: (token, prefix, field).
struct LuaOption {
    int token;
    const char* prefix;
    int MenuItem::*field;
    bool expression;
};

const LuaOption kLuaOptions[] = {
    {TK_ACTION, "action", &MenuItem::action, false},
    {TK_ACTIONDBL, "actiondbl", &MenuItem::actionDouble, false},
    {TK_ACTIONALT, "actionalt", &MenuItem::actionAlternate, false},
    {TK_ACTIONDRAG, "actiondrag", &MenuItem::actionDrag, true},
    {TK_ACTIONENTER, "actionenter", &MenuItem::actionEnter, false},
    {TK_ACTIONEXIT, "actionexit", &MenuItem::actionExit, false},
    {TK_ACTIONUPDATE, "actionupdate", &MenuItem::actionUpdate, false},
    {TK_ACTIONSIMPLEDRAG, "actionsimpledrag", &MenuItem::actionSimpleDrag, false},
    {TK_ACTIONSIMPLEDROP, "actionsimpledrop", &MenuItem::actionSimpleDrop, false},
    {TK_ACTIONHOLD, "actionhold", &MenuItem::actionHold, false},
    {TK_ACTIONSCROLL, "actionscroll", &MenuItem::actionScroll, false},
    {TK_ENABLED, "enabled", &MenuItem::enabled, true},
    {TK_TABLE, "table", &MenuItem::table, true},
    {TK_SEPERATOR, "seperator", &MenuItem::separator, true},
    {TK_USEOVERLAYTINT, "useOverlayTint", &MenuItem::useOverlayTint, true},
};

// Options that take one variant.
struct VariantOption {
    int token;
    MenuVariant* MenuItem::*field;
};

const VariantOption kVariantOptions[] = {
    {TK_OPACITY, &MenuItem::opacity}, {TK_CEV, &MenuItem::cev}, {TK_FRAME, &MenuItem::frame},
    {TK_SEQUENCE, &MenuItem::sequence}, {TK_SEQUENCEONCE, &MenuItem::sequenceOnce},
    {TK_GREYSCALE, &MenuItem::greyscale}, {TK_USEALPHA, &MenuItem::useAlpha},
    {TK_GLOW, &MenuItem::glow}, {TK_PULSE, &MenuItem::pulse}, {TK_MOSAIC, &MenuItem::mosaic},
    {TK_ROWBACKGROUND, &MenuItem::rowBackground}, {TK_CLICKABLE, &MenuItem::clickable},
    {TK_ACTIONBAR, &MenuItem::actionBar}, {TK_QUEUEDMOVIE, &MenuItem::queuedMovie},
    {TK_SETTINGS, &MenuItem::settings}, {TK_ICON, &MenuItem::icon}, {TK_COUNT, &MenuItem::count},
    {TK_USAGES, &MenuItem::usages}, {TK_TINT, &MenuItem::tint}, {TK_PORTRAIT, &MenuItem::portrait},
    {TK_PAPERDOLL, &MenuItem::paperdoll},
};

// Options that copy one string.
struct StringOption {
    int token;
    char* MenuItem::*field;
};

const StringOption kStringOptions[] = {
    {TK_NAME, &MenuItem::name}, {TK_VAR, &MenuItem::var}, {TK_TOGGLE, &MenuItem::toggle},
    {TK_SOUND, &MenuItem::sound}, {TK_ON, &MenuItem::on}, {TK_HIGHLIGHTGROUP, &MenuItem::highlightGroup},
    {TK_POSITION, &MenuItem::position}, {TK_SLIDERBACKGROUND, &MenuItem::sliderBackground},
};

// Options that take one number.
struct NumberOption {
    int token;
    int MenuItem::*field;
};

const NumberOption kNumberOptions[] = {
    {TK_ROWWIDTH, &MenuItem::rowWidth}, {TK_MAXLINES, &MenuItem::maxLines},
    {TK_MAXCHARS, &MenuItem::maxChars}, {TK_PALETTE, &MenuItem::palette},
    {TK_COLORDISPLAY, &MenuItem::colorDisplay},
};

// Flags written alone.
struct FlagOption {
    int token;
    int MenuItem::*field;
    int value;
};

const FlagOption kFlagOptions[] = {
    {TK_SCALETOCLIP, &MenuItem::scaleToClip, 1}, {TK_IGNOREEVENTS, &MenuItem::ignoreEvents, 1},
    {TK_RESPECTCLIPPING, &MenuItem::respectClipping, 1}, {TK_LOOP, &MenuItem::loop, 1},
    {TK_HIDEHIGHLIGHT, &MenuItem::highlightShown, 0}, {TK_ENCUMBRANCE, &MenuItem::encumbrance, 1},
    {TK_FRAMETIMES, &MenuItem::frameTimes, 1}, {TK_AREAMAP, &MenuItem::mapKind, 1},
    {TK_WORLDMAP, &MenuItem::mapKind, 2},
};

} // namespace

MenuParser::MenuParser(MenuLexer& lexer, MenuCompiler& compiler, bool debugMode)
    : m_lexer(lexer), m_compiler(compiler), m_debug(debugMode)
{
}

int MenuParser::Look() const
{
    return m_look->code;
}

MenuToken* MenuParser::Shift()
{
    if (m_depth >= MENU_PARSER_STACK) {
        PellixLog("Menu parser stack overflow on line %d, character %d", m_look->line + 1, m_look->column);
        m_reset = true;
        if (Look() == TK_END)
            m_failed = true;
        else
            m_look = m_lexer.Next();
        return nullptr;
    }
    ++m_depth;
    --m_errorCount;
    MenuToken* token = m_look;
    m_look = m_lexer.Next();
    return token;
}

void MenuParser::Error()
{
    if (m_errorCount <= 0) {
        std::string text = Look() == TK_END ? std::string("end of menu text")
                                            : std::string(m_look->text, size_t(m_look->length));
        char message[256];
        snprintf(message, sizeof message, "Invalid token in menu: [%.160s] on line %d, character %d",
                 text.c_str(), m_look->line + 1, m_look->column);
        PellixLog("%s", message);
        if (m_debug)
            uiHooks().errorBox("Menu Error", message);
    }
    m_errorCount = 3;
    if (Look() == TK_END)
        m_failed = true;
    else
        m_look = m_lexer.Next();
}

MenuToken* MenuParser::Expect(int code)
{
    while (Alive() && Look() != code)
        Error();
    return Alive() ? Shift() : nullptr;
}

bool MenuParser::ParseNumber(Number* out)
{
    const int depth = m_depth;
    int minuses = 0;
    const char* start = nullptr;
    for (;;) {
        if (!Alive())
            return false;
        if (Look() == TK_NUMBER)
            break;
        if (Look() == TK_MINUS) {
            MenuToken* minus = Shift();
            if (!minus)
                return false;
            if (!start)
                start = minus->text;
            ++minuses;
            continue;
        }
        Error();
    }
    MenuToken* token = Shift();
    if (!token)
        return false;
    int value = DecimalValue(token);
    if (minuses % 2)
        value = -value;
    token->number = value;
    out->value = value;
    out->start = start ? start : token->text;
    out->last = token;
    m_depth = depth + 1;
    return true;
}

MenuVariant* MenuParser::ParseVariant()
{
    const int depth = m_depth;
    for (;;) {
        if (!Alive())
            return nullptr;
        switch (Look()) {
        case TK_NUMBER:
        case TK_MINUS: {
            Number n;
            if (!ParseNumber(&n))
                return nullptr;
            m_depth = depth + 1;
            return m_compiler.Number(n.value);
        }
        case TK_STRING: {
            MenuToken* token = Shift();
            if (!token)
                return nullptr;
            m_depth = depth + 1;
            return m_compiler.Text(token);
        }
        case TK_LUA: {
            if (!Shift())
                return nullptr;
            MenuToken* token = Expect(TK_STRING);
            if (!token)
                return nullptr;
            m_depth = depth + 1;
            return m_compiler.LuaVariant("variant", token, std::string_view(token->text, size_t(token->length)));
        }
        default:
            Error();
        }
    }
}

MenuVariant* MenuParser::ParseColor()
{
    const int depth = m_depth;
    for (;;) {
        if (!Alive())
            return nullptr;
        if (StartsNumber(Look())) {
            Number n[4];
            if (!ParseNumber(&n[0]))
                return nullptr;
            if (!StartsNumber(Look())) {
                m_depth = depth + 1;
                return m_compiler.ColorFromVariant(m_compiler.Number(n[0].value));
            }
            for (int i = 1; i < 4; ++i)
                if (!ParseNumber(&n[i]))
                    return nullptr;
            m_depth = depth + 1;
            return m_compiler.PackedColor(n[0].value, n[1].value, n[2].value, n[3].value);
        }
        if (StartsVariant(Look())) {
            MenuVariant* v = ParseVariant();
            return v ? m_compiler.ColorFromVariant(v) : nullptr;
        }
        Error();
    }
}

bool MenuParser::ParseAlign(int* out)
{
    const int depth = m_depth;
    for (;;) {
        if (!Alive())
            return false;
        switch (Look()) {
        case TK_LEFT: case TK_TOP: *out = MENU_ALIGN_LEFT; break;
        case TK_RIGHT: case TK_BOTTOM: *out = MENU_ALIGN_RIGHT; break;
        case TK_CENTER: *out = MENU_ALIGN_CENTER; break;
        default: Error(); continue;
        }
        if (!Shift())
            return false;
        m_depth = depth + 1;
        return true;
    }
}

bool MenuParser::ParseFourNumbers(int out[4], Number* first, Number* last)
{
    Number n[4];
    for (int i = 0; i < 4; ++i) {
        if (!ParseNumber(&n[i]))
            return false;
        out[i] = Coordinate(n[i].value);
    }
    if (first)
        *first = n[0];
    if (last)
        *last = n[3];
    return true;
}

bool MenuParser::Run()
{
    m_look = m_lexer.Next();
    bool haveMenus = false;
    for (;;) {
        if (m_failed)
            return false;
        if (m_reset) {
            // The stack was emptied: the rest is parsed from the start state.
            m_reset = false;
            m_depth = 1;
            haveMenus = false;
            continue;
        }
        if (Look() == TK_MENU) {
            const int depth = m_depth;
            ParseMenu();
            if (Alive()) {
                m_depth = haveMenus ? depth : depth + 1;
                haveMenus = true;
            }
            continue;
        }
        if (Look() == TK_END && haveMenus)
            return true;
        Error();
    }
}

void MenuParser::ParseMenu()
{
    const int depth = m_depth;
    MenuToken* menuToken = Shift();
    if (!menuToken || !Expect(TK_LC))
        return;
    bool haveOptions = false;
    for (;;) {
        if (!Alive())
            return;
        if (IsMenuOption(Look())) {
            const int before = m_depth;
            if (!ParseMenuOption())
                return;
            m_depth = haveOptions ? before : before + 1;
            haveOptions = true;
            continue;
        }
        if (haveOptions && IsItemStart(Look()))
            break;
        Error();
    }
    MenuItem* items = ParseItems();
    if (!items)
        return;
    MenuToken* close = Shift();
    if (!close)
        return;
    m_compiler.CloseMenu(items, menuToken, close, close->line);
    m_depth = depth + 1;
}

// items ::= item | items item, up to the closing brace (not shifted).
MenuItem* MenuParser::ParseItems()
{
    MenuItem* first = nullptr;
    MenuItem* last = nullptr;
    for (;;) {
        if (!Alive())
            return nullptr;
        if (IsItemStart(Look())) {
            const int before = m_depth;
            MenuItem* item = ParseItem();
            if (!item)
                return nullptr;
            if (last)
                last->next = item;
            else
                first = item;
            last = item;
            m_depth = first == item ? before + 1 : before;
            continue;
        }
        if (first && Look() == TK_RC)
            return first;
        Error();
    }
}

bool MenuParser::ParseMenuOption()
{
    MenuRecord& menu = uiPendingMenu();
    const int option = Look();
    if (!Shift())
        return false;
    Number a, b;
    MenuToken* token = nullptr;
    MenuVariant* v = nullptr;
    switch (option) {
    case TK_NAME:
        if (!(token = Expect(TK_STRING)))
            return false;
        menu.name = m_compiler.Copy(token);
        return true;
    case TK_PANEL:
        if (!ParseNumber(&a))
            return false;
        menu.panel = a.value;
        return true;
    case TK_STATE:
        if (!ParseNumber(&a))
            return false;
        menu.state = a.value;
        return true;
    case TK_MODAL:
        if (!StartsVariant(Look())) {
            menu.modal = m_compiler.Number(1);
            return true;
        }
        if (!(v = ParseVariant()))
            return false;
        menu.modal = v;
        return true;
    case TK_OPACITY:
    case TK_GREYSCALE:
        if (!(v = ParseVariant()))
            return false;
        (option == TK_OPACITY ? menu.opacity : menu.greyscale) = v;
        return true;
    case TK_ONOPEN:
    case TK_ONCLOSE:
    case TK_ENABLED:
        if (!(token = Expect(TK_STRING)))
            return false;
        if (option == TK_ONOPEN)
            menu.onOpen = m_compiler.Define("onopen", token, false);
        else if (option == TK_ONCLOSE)
            menu.onClose = m_compiler.Define("onclose", token, false);
        else
            menu.enabled = m_compiler.Define("enabled", token, true);
        return true;
    case TK_OFFSET:
        if (!ParseNumber(&a) || !ParseNumber(&b))
            return false;
        menu.offsetX = Coordinate(a.value);
        menu.offsetY = Coordinate(b.value);
        return true;
    case TK_ALIGN:
        return ParseAlign(&menu.alignH) && ParseAlign(&menu.alignV);
    case TK_IGNOREESC:
        menu.ignoreEsc = 1;
        return true;
    case TK_SIZE:
        if (!ParseNumber(&a) || !ParseNumber(&b))
            return false;
        menu.width = Coordinate(a.value);
        menu.height = Coordinate(b.value);
        return true;
    default:
        return false;
    }
}

MenuItem* MenuParser::ParseItem()
{
    const int depth = m_depth;
    const int type = ItemType(Look());
    if (!Shift() || !Expect(TK_LC))
        return nullptr;
    return ParseItemBody(type, depth);
}

MenuItem* MenuParser::ParseItemBody(int type, int depthBefore)
{
    MenuColumn* columns = nullptr;
    if (type == MENU_ITEM_LIST) {
        MenuColumn* last = nullptr;
        for (;;) {
            if (!Alive())
                return nullptr;
            if (Look() == TK_COLUMN) {
                const int before = m_depth;
                MenuColumn* column = ParseColumn();
                if (!column)
                    return nullptr;
                if (last)
                    last->next = column;
                else
                    columns = column;
                last = column;
                m_depth = columns == column ? before + 1 : before;
                continue;
            }
            if (columns && IsItemOption(Look()))
                break;
            Error();
        }
    }
    bool haveOptions = false;
    for (;;) {
        if (!Alive())
            return nullptr;
        if (IsItemOption(Look())) {
            const int before = m_depth;
            if (!ParseItemOption())
                return nullptr;
            m_depth = haveOptions ? before : before + 1;
            haveOptions = true;
            continue;
        }
        if (haveOptions && Look() == TK_RC)
            break;
        Error();
    }
    if (!Shift())
        return nullptr;
    m_depth = depthBefore + 1;
    return m_compiler.CloseItem(type, columns);
}

MenuColumn* MenuParser::ParseColumn()
{
    const int depth = m_depth;
    if (!Shift() || !Expect(TK_LC))
        return nullptr;
    bool haveOptions = false;
    for (;;) {
        if (!Alive())
            return nullptr;
        if (Look() == TK_WIDTH) {
            const int before = m_depth;
            if (!Shift())
                return nullptr;
            MenuVariant* width = ParseVariant();
            if (!width)
                return nullptr;
            uiPendingColumn().width = width;
            m_depth = haveOptions ? before : before + 1;
            haveOptions = true;
            continue;
        }
        if (haveOptions && IsItemStart(Look()))
            break;
        Error();
    }
    MenuItem* items = ParseItems();
    if (!items || !Shift())
        return nullptr;
    m_depth = depth + 1;
    return m_compiler.CloseColumn(items);
}

bool MenuParser::ParseItemOption()
{
    MenuItem& item = uiPendingItem();
    const int option = Look();

    if (option != TK_TEXT && IsItemStart(option)) {
        MenuItem* nested = ParseItem();
        if (!nested)
            return false;
        uiPendingItem().nested = nested;
        return true;
    }
    if (option == TK_TEXT)
        return ParseTextOption();

    for (const LuaOption& o : kLuaOptions)
        if (o.token == option) {
            MenuToken* token = Shift() ? Expect(TK_STRING) : nullptr;
            if (!token)
                return false;
            item.*o.field = m_compiler.Define(o.prefix, token, o.expression);
            return true;
        }
    for (const VariantOption& o : kVariantOptions)
        if (o.token == option) {
            MenuVariant* v = Shift() ? ParseVariant() : nullptr;
            if (!v)
                return false;
            item.*o.field = v;
            return true;
        }
    for (const StringOption& o : kStringOptions)
        if (o.token == option) {
            MenuToken* token = Shift() ? Expect(TK_STRING) : nullptr;
            if (!token)
                return false;
            item.*o.field = m_compiler.Copy(token);
            return true;
        }
    for (const NumberOption& o : kNumberOptions)
        if (o.token == option) {
            Number n;
            if (!Shift() || !ParseNumber(&n))
                return false;
            item.*o.field = n.value;
            return true;
        }
    for (const FlagOption& o : kFlagOptions)
        if (o.token == option) {
            if (!Shift())
                return false;
            item.*o.field = o.value;
            return true;
        }

    MenuToken* keyword = Shift();
    if (!keyword)
        return false;
    Number n, first, last;
    MenuToken* token = nullptr;
    MenuVariant* v = nullptr;
    int four[4];
    switch (option) {
    case TK_AREA:
        if (!ParseFourNumbers(four, &first, &last))
            return false;
        item.x = four[0];
        item.y = four[1];
        item.width = four[2];
        item.height = four[3];
        item.textStart = m_lexer.Text();
        item.areaTextOffset = int(first.start - m_lexer.Text());
        item.areaTextLength = int(last.last->text + last.last->length - first.start);
        item.line = keyword->line;
        return true;
    case TK_PAD:
        return ParseFourNumbers(item.pad);
    case TK_RECTANGLE:
        for (;;) {
            if (!Alive())
                return false;
            if (Look() == TK_OPACITY) {
                if (!Shift() || !(v = ParseVariant()))
                    return false;
                item.rectangleOpacity = v;
                return true;
            }
            if (StartsNumber(Look())) {
                if (!ParseNumber(&n))
                    return false;
                item.rectangle = n.value < INT_MAX ? n.value + 1 : INT_MAX;  // 0 stays "none"
                return true;
            }
            Error();
        }
    case TK_ALIGN:
        return ParseAlign(&item.textAlignH) && ParseAlign(&item.textAlignV);
    case TK_HIGHLIGHT:
        if (Look() == TK_COLOR) {
            if (!Shift() || !(v = ParseColor()))
                return false;
            item.highlightColor = v;
            return true;
        }
        if (!(v = ParseVariant()))
            return false;
        item.highlight = v;
        return true;
    case TK_TOOLTIP:
        for (;;) {
            if (!Alive())
                return false;
            if (Look() == TK_FORCE) {
                if (!Shift())
                    return false;
                if (Look() == TK_TOP) {
                    if (!Shift())
                        return false;
                    item.tooltipForceTop = 1;
                    return true;
                }
                if (!(v = ParseVariant()))
                    return false;
                item.tooltipForce = v;
                return true;
            }
            if (Look() == TK_POSITION) {
                if (!Shift() || !ParseNumber(&n))
                    return false;
                item.tooltipPosition = n.value;
                return true;
            }
            if (StartsVariant(Look())) {
                if (!(v = ParseVariant()))
                    return false;
                item.tooltip = v;
                return true;
            }
            Error();
        }
    case TK_SUBTITLE:
        for (;;) {
            if (!Alive())
                return false;
            if (Look() == TK_BACKGROUND) {
                if (!Shift() || !ParseFourNumbers(four))
                    return false;
                item.subtitleBackground = int(uint32_t(four[0]) | uint32_t(four[1]) << 8
                                              | uint32_t(four[2]) << 16 | uint32_t(four[3]) << 24);
                return true;
            }
            if (Look() == TK_AREA) {
                return Shift() && ParseFourNumbers(item.subtitleArea);
            }
            Error();
        }
    case TK_ROWHEIGHT:
        for (;;) {
            if (!Alive())
                return false;
            if (Look() == TK_DYNAMIC) {
                if (!Shift())
                    return false;
                item.dynamicRowHeight = 1;
                return true;
            }
            if (StartsNumber(Look())) {
                if (!ParseNumber(&n))
                    return false;
                item.rowHeight = n.value;
                return true;
            }
            Error();
        }
    case TK_SCROLLBAR:
        for (;;) {
            if (!Alive())
                return false;
            switch (Look()) {
            case TK_STRING:
                if (!(token = Shift()))
                    return false;
                item.scrollbar = m_compiler.Copy(token);
                return true;
            case TK_FUNC:
                if (!Shift() || !(token = Expect(TK_STRING)))
                    return false;
                item.scrollbarFunc = m_compiler.Copy(token);
                return true;
            case TK_HIDE:
                if (!Shift() || !(v = ParseVariant()))
                    return false;
                item.scrollbarHide = v;
                return true;
            case TK_RESPECTCONSTRAINTS:
                if (!Shift())
                    return false;
                item.respectConstraints = 1;
                return true;
            case TK_CLUNKYSCROLL:
                if (!Shift() || !ParseNumber(&n))
                    return false;
                item.clunkyScrollStep = n.value;
                return true;
            case TK_SKIPRESET:
                if (!Shift())
                    return false;
                item.skipReset = 1;
                return true;
            default:
                Error();
            }
        }
    case TK_PLACEHOLDER:
        if (!(token = Expect(TK_STRING)))
            return false;
        item.placeholder = m_compiler.Translated(token);
        return true;
    case TK_PROGRESSBAR:
        if (Look() == TK_COLOR || Look() == TK_FULL) {
            const bool full = Look() == TK_FULL;
            if (!Shift() || !(v = ParseColor()))
                return false;
            (full ? item.progressBarFullColor : item.progressBarColor) = v;
            return true;
        }
        if (!(v = ParseVariant()))
            return false;
        item.progressBar = v;
        return true;
    case TK_BITMAP:
        if (Look() == TK_AREA)
            return Shift() && ParseFourNumbers(item.bitmapArea);
        if (Look() == TK_RES) {
            if (!Shift() || !(token = Expect(TK_STRING)))
                return false;
            item.bitmapResName = m_compiler.Define("resname", token, true);
            return true;
        }
        if (!(v = ParseVariant()))
            return false;
        item.bitmap = v;
        return true;
    case TK_FILL:
        if (!(v = ParseColor()))
            return false;
        item.fill = v;
        return true;
    case TK_OVERLAYTINT:
        for (int i = 0; i < 3; ++i) {
            if (!ParseNumber(&n))
                return false;
            item.overlayTint[i] = n.value;
        }
        return true;
    case TK_SLOTINFO:
    case TK_SPELLINFO:
    case TK_MEMORIZEDSPELLINFO:
        if (!(token = Expect(TK_STRING)))
            return false;
        if (option == TK_SLOTINFO)
            m_compiler.SlotInfo(token);
        else
            m_compiler.SpellInfo(token, option == TK_MEMORIZEDSPELLINFO);
        return true;
    default:
        return false;
    }
}

// After "text": a nested text item, or one of the text options.
bool MenuParser::ParseTextOption()
{
    const int depth = m_depth;
    if (!Shift())
        return false;
    MenuItem& item = uiPendingItem();
    Number n;
    MenuToken* token = nullptr;
    MenuVariant* v = nullptr;
    for (;;) {
        if (!Alive())
            return false;
        switch (Look()) {
        case TK_LC: {
            if (!Shift())
                return false;
            MenuItem* nested = ParseItemBody(MENU_ITEM_TEXT, depth);
            if (!nested)
                return false;
            uiPendingItem().nested = nested;
            return true;
        }
        case TK_STRING:
            if (!(token = Shift()))
                return false;
            item.sourceText = m_compiler.Copy(token);
            item.text = m_compiler.Translated(token);
            return true;
        case TK_NUMBER:
        case TK_MINUS:
            if (!ParseNumber(&n))
                return false;
            item.text = m_compiler.Number(n.value);
            return true;
        case TK_LUA:
            if (!(v = ParseVariant()))
                return false;
            item.text = v;
            return true;
        case TK_ALIGN:
            return Shift() && ParseAlign(&item.textAlignH) && ParseAlign(&item.textAlignV);
        case TK_POINT:
        case TK_USEFONTZOOM: {
            const bool point = Look() == TK_POINT;
            if (!Shift() || !ParseNumber(&n))
                return false;
            (point ? item.pointSize : item.useFontZoom) = n.value;
            return true;
        }
        case TK_FONT:
            if (!Shift() || !(token = Expect(TK_STRING)))
                return false;
            item.font = m_compiler.Copy(token);
            return true;
        case TK_COLOR:
            if (!Shift() || !(v = ParseColor()))
                return false;
            item.textColor = v;
            return true;
        case TK_UPPER:
        case TK_LOWER:
            (Look() == TK_UPPER ? item.upper : item.lower) = 1;
            return Shift() != nullptr;
        case TK_SHADOW:
        case TK_HIGHLIGHT: {
            const bool shadow = Look() == TK_SHADOW;
            if (!Shift() || !(v = ParseVariant()))
                return false;
            (shadow ? item.textShadow : item.textHighlight) = v;
            return true;
        }
        case TK_STYLE:
            if (!Shift() || !(token = Expect(TK_STRING)))
                return false;
            m_compiler.ApplyStyle(token);
            return true;
        default:
            Error();
        }
    }
}
