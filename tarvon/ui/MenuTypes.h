#pragma once
// The compiled form of the menu language: menus, items, list columns and
// option values. Drawing, input and the Lua library read these records;
// the compiler fills them and the registry owns them.

#include <cstdint>

// The value of one menu option: a constant or a Lua function called at
// every read.
enum MenuVariantKind : int {
    MENU_VARIANT_NUMBER = 0, // value.number (colours are packed numbers)
    MENU_VARIANT_LUA = 1,    // value.ref: registry reference of a function
    MENU_VARIANT_TEXT = 2,   // value.text, owned by the load
    MENU_VARIANT_REAL = 3,   // value.real (never made from menu text)
};

struct MenuVariant {
    int kind = MENU_VARIANT_NUMBER;
    union {
        int32_t number;
        int ref;
        char* text;
        float real;
    } value{};
};

enum MenuItemType : int {
    MENU_ITEM_LABEL = 0,
    MENU_ITEM_TEXT = 1,
    MENU_ITEM_BUTTON = 2,
    MENU_ITEM_LIST = 3,
    MENU_ITEM_EDIT = 4,
    MENU_ITEM_MOVIE = 5,
    MENU_ITEM_SLIDER = 6,
    MENU_ITEM_HANDLE = 7,
    MENU_ITEM_SLOT = 9,
    MENU_ITEM_MAP = 10,
    MENU_ITEM_TEMPLATE = 11,
};

enum MenuAlign : int { MENU_ALIGN_LEFT = 0, MENU_ALIGN_RIGHT = 1, MENU_ALIGN_CENTER = 2 };

struct MenuRecord;
struct MenuColumn;

// Lua references are registry references; 0 means "none".
struct MenuItem {
    int type = 0;
    MenuRecord* menu = nullptr;
    char* name = nullptr;
    int instanceId = 0;
    char* templateName = nullptr;

    // Where the numbers of the "area" option stand in the menu text.
    const char* textStart = nullptr;
    int areaTextOffset = 0;
    int areaTextLength = 0;
    int line = 0;

    int x = 0, y = 0, width = 0, height = 0;
    int pad[4] = {0, 0, 0, 0};
    int enabled = 0;
    int ignoreEvents = 0;
    int textAlignH = 0, textAlignV = 0;
    MenuVariant* opacity = nullptr;
    MenuVariant* fill = nullptr;
    int useOverlayTint = 0;
    int overlayTint[3] = {0, 0, 0};

    char* sourceText = nullptr;
    MenuVariant* text = nullptr;
    char* font = nullptr;
    int pointSize = 0;
    int useFontZoom = 0;
    MenuVariant* textColor = nullptr;
    int upper = 0;
    int lower = 0;
    MenuVariant* textShadow = nullptr;
    MenuVariant* textHighlight = nullptr;

    MenuItem* nested = nullptr;

    MenuVariant* cev = nullptr;
    MenuVariant* sequence = nullptr;
    MenuVariant* sequenceOnce = nullptr;
    MenuVariant* frame = nullptr;
    MenuVariant* greyscale = nullptr;
    MenuVariant* useAlpha = nullptr;
    int scaleToClip = 0;

    int bitmapResName = 0;
    MenuVariant* bitmap = nullptr;
    int bitmapArea[4] = {0, 0, 0, 0};

    // The address of this field names the list's Lua state table ("list%p").
    int table = 0;
    int rowHeight = 0;
    int rowWidth = 0;
    MenuVariant* rowBackground = nullptr;
    int dynamicRowHeight = 0;
    MenuColumn* columns = nullptr;
    int highlightShown = 1;
    int separator = 0;
    int selectedRow = 0;
    MenuVariant* highlightColor = nullptr;
    int currentRow = 0;

    char* scrollbar = nullptr;
    char* scrollbarFunc = nullptr;
    MenuVariant* scrollbarHide = nullptr;
    int scrollPosition = 0;
    int arrowScrollDirection = 0;
    int dragScrolling = 0;
    int contentExtent = 0;
    int respectConstraints = 0;
    int clunkyScrollStep = 0;
    int skipReset = 0;

    char* position = nullptr;
    MenuVariant* settings = nullptr;
    int palette = 0;
    char* sliderBackground = nullptr;

    char* var = nullptr;
    int maxLines = 0;
    int maxChars = 0;
    MenuVariant* placeholder = nullptr;
    int editCursor = -1;
    int editSelectionStart = 0;
    int editSelectionEnd = 0;

    MenuVariant* mosaic = nullptr;
    int respectClipping = 0;

    int subtitleArea[4] = {0, 0, 0, 0};
    int subtitleBackground = 0;
    int loop = 0;
    MenuVariant* queuedMovie = nullptr;

    MenuVariant* portrait = nullptr;
    MenuVariant* paperdoll = nullptr;
    int encumbrance = 0;
    int colorDisplay = 0;
    int frameTimes = 0;

    char* toggle = nullptr;
    char* on = nullptr;
    char* highlightGroup = nullptr;

    MenuVariant* clickable = nullptr;
    MenuVariant* actionBar = nullptr;
    char* sound = nullptr;

    int mapKind = 0;

    MenuVariant* progressBar = nullptr;
    MenuVariant* progressBarColor = nullptr;
    MenuVariant* progressBarFullColor = nullptr;

    MenuVariant* icon = nullptr;
    MenuVariant* count = nullptr;
    MenuVariant* usages = nullptr;
    MenuVariant* highlight = nullptr;
    MenuVariant* tint = nullptr;

    int rectangle = 0; // the number written plus 1; 0 = none
    MenuVariant* rectangleOpacity = nullptr;

    int action = 0;
    int actionDouble = 0;
    int actionAlternate = 0;
    int actionDrag = 0;
    int actionEnter = 0;
    int actionExit = 0;
    int actionUpdate = 0;
    int actionSimpleDrag = 0;
    int actionSimpleDrop = 0;
    int actionHold = 0;
    int actionScroll = 0;
    int holdCounter = 0;

    MenuVariant* tooltip = nullptr;
    MenuVariant* tooltipForce = nullptr;
    int tooltipPosition = 0;
    int tooltipForceTop = 0;

    MenuVariant* glow = nullptr;
    MenuVariant* pulse = nullptr;

    MenuItem* next = nullptr;
};

struct MenuColumn {
    MenuVariant* width = nullptr;
    MenuItem* items = nullptr;
    MenuColumn* next = nullptr;
};

struct MenuRecord {
    const char* textStart = nullptr;
    int textOffset = 0;
    int textLength = 0;
    int line = 0;
    char* name = nullptr;
    int panel = 0;
    int state = 0;
    MenuItem* items = nullptr;
    MenuVariant* modal = nullptr;
    MenuVariant* opacity = nullptr;
    MenuVariant* greyscale = nullptr;
    int onOpen = 0;
    int onClose = 0;
    int offsetX = 0, offsetY = 0;
    int alignH = 0, alignV = 0;
    int width = 0, height = 0;
    int enabled = 0;
    int ignoreEsc = 0;
};

// One token handed from the lexer to the parser. The text is not copied:
// it points into the menu text and is not terminated.
struct MenuToken {
    int code = 0;
    const char* text = nullptr;
    int length = 0;
    int number = 0;
    int line = 0;   // newlines before the token
    int column = 0; // 1-based column of its first byte
};

// A plain rectangle (left, top, right, bottom) for placement and hit tests.
struct MenuRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int px, int py) const { return px >= left && px < right && py >= top && py < bottom; }
};
