// Edit fields: focus, the text cursor over a Lua global, the key handler,
// insertion and deletion counted in UTF-8 characters, the clipboard.

#include "pellix/lua/PellixLua.h"
#include "pellix/text/TextColors.h"
#include "tarvon/ui/MenuDrawServices.h"
#include "tarvon/ui/MenuInput.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tarvon/ui/MenuInputHooks.h"
#include "tarvon/ui/MenuInputInternal.h"
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuLua.h"

#include <algorithm>

namespace {

constexpr size_t kInsertLimit = 8191;   // bytes of text plus insertion
constexpr size_t kClipboardLimit = 32766;

// UTF-8 continuation bytes are 0x80 to 0xBF. Counting only the other bytes counts characters.
bool IsLead(unsigned char c)
{
    return c < 0x80 || c > 0xBF;
}

// Byte offset of character `index` (the length when past the end).
size_t ByteOffset(const std::string& text, int index)
{
    // The counter moves on lead bytes only. In "aéb", which has 4 bytes, character 2 is found at
    // byte 3. A negative index never matches and would give the length, so callers clamp it to 0
    // first.
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (IsLead(static_cast<unsigned char>(text[i])) && seen++ == index)
            return i;
    return text.size();
}

// Null unless an edit field with a Lua global is captured. The key handler and the insertion both
// start here, so neither touches the global of another kind of item.
MenuItem* EditedItem()
{
    MenuItem* item = uiDrawState().capturedItem;
    return item && item->type == MENU_ITEM_EDIT && item->var ? item : nullptr;
}

void Store(MenuItem* item, const std::string& text)
{
    uiSetGlobalText(item->var, text.c_str());
}

// An empty selection is both ends at the cursor, so the cursor must be moved before this is
// called.
void ClearSelection(MenuItem* item)
{
    item->editSelectionStart = item->editSelectionEnd = item->editCursor;
}

// Applies the same scroll offset and the same 16 pixels for the bar as uiDrawItemEdit, so a click
// is tested against the text where it is seen.
MenuRect TextRect(const MenuItem* item, const MenuRect& origin)
{
    MenuRect r = uiItemRect(item, origin);
    r.top += item->scrollPosition;
    r.bottom += item->scrollPosition;
    if (item->scrollbar)
        r.right -= 16;
    return r;
}

// The hook of a field with an action: 0 leaves the key to others, -1 ends
// text entry, anything else lets the field handle it.
int RunHook(MenuItem* item, const SDL_Event* e)
{
    // Only the global that fits the event is set, and both are cleared after the call, so a later
    // script cannot mistake an old key for a new one.
    if (e->type == SDL_TEXTINPUT)
        uiSetGlobalText("letter_pressed", e->text.text);
    else
        uiSetGlobalInt("key_pressed", e->key.keysym.sym);
    uiSetGlobalInt("instanceId", item->instanceId);
    int result = uiCallLuaInt(item->action);
    uiSetGlobalNil("key_pressed");
    uiSetGlobalNil("letter_pressed");
    item->editCursor = std::min(item->editCursor, int(uiGlobalText(item->var).size()));
    return result;
}

// The caller moves the cursor first, because the selection collapses onto it here. The alternate
// action runs after the store and so sees the new text.
void DeleteAndStore(MenuItem* item, std::string text, int index, int count)
{
    text = uiDeleteChars(text, index, count);
    Store(item, text);
    ClearSelection(item);
    uiRunItemAction(item, item->actionAlternate);
}

bool EditKeyDown(MenuItem* item, const MenuRect& origin, const SDL_Event* e)
{
    std::string text = uiGlobalText(item->var);
    int length = uiUtf8Length(text);
    int& cursor = item->editCursor;
    // Scripts can change the global between keys, so the cursor is brought back into 0 to length
    // before it is used. It is a reference: changes go straight into the item.
    cursor = std::min(std::max(cursor, 0), length);
    SDL_Keycode key = e->key.keysym.sym;
    switch (key) {
    case SDLK_BACKSPACE: {
        int lo = std::min(item->editSelectionStart, item->editSelectionEnd);
        int hi = std::max(item->editSelectionStart, item->editSelectionEnd);
        if (lo != hi) {
            cursor = std::max(0, cursor - (hi - lo));
            DeleteAndStore(item, text, lo, hi - lo);
        } else if (cursor > 0) {
            --cursor;
            DeleteAndStore(item, text, cursor, 1);
        } else {
            // Nothing is left to delete at the start of the text, but the alternate action still
            // runs.
            DeleteAndStore(item, text, 0, 0);
        }
        return true;
    }
    case SDLK_RETURN:
        // A one-line field takes Return as the end of editing. In others the newline goes through
        // the normal insertion and its limits.
        if (item->maxLines == 1)
            uiEndEdit();
        else
            uiEditInsertText("\n", origin);
        return true;
    // Not handled here, so the keys stay available to other handlers.
    case SDLK_ESCAPE:
    case SDLK_DOWN:
    case SDLK_UP: return false;
    case SDLK_DELETE: DeleteAndStore(item, text, cursor, 1); return true;
    case SDLK_HOME: cursor = 0; break;
    case SDLK_END: cursor = length; break;
    case SDLK_RIGHT: cursor = std::min(length, cursor + 1); break;
    case SDLK_LEFT: cursor = std::max(0, cursor - 1); break;
    default: break;
    }
    if (e->key.keysym.mod & KMOD_CTRL) {
        if (key == SDLK_v) {
            std::string clip;
            if (uiInputHooks().getClipboard(&clip) && !clip.empty())
                uiEditInsertText(clip, origin);
        } else if (key == SDLK_c && item->editSelectionStart != item->editSelectionEnd) {
            int lo = std::min(item->editSelectionStart, item->editSelectionEnd);
            int hi = std::max(item->editSelectionStart, item->editSelectionEnd);
            // The selection counts characters while substr needs bytes: characters 1 to 2 of "aéb"
            // are bytes 1 to 3.
            size_t from = ByteOffset(text, lo), to = ByteOffset(text, hi);
            std::string piece = text.substr(from, std::min(to - from, kClipboardLimit));
            uiInputHooks().setClipboard(piece.c_str());
        }
    }
    // Keys without a case of their own count as handled too. The characters they type arrive
    // separately as SDL_TEXTINPUT.
    return true;
}

} // namespace

int uiUtf8Length(const std::string& text)
{
    int n = 0;
    for (unsigned char c : text)
        n += IsLead(c) ? 1 : 0;
    return n;
}

std::string uiInsertText(const std::string& text, int position, const std::string& insertion)
{
    // Too long an insertion is refused whole by returning the text unchanged, which
    // uiEditInsertText recognises by comparing. 8190 bytes plus 1 still fits, plus 2 does not.
    if (text.size() + insertion.size() > kInsertLimit)
        return text;
    std::string result = text;
    result.insert(ByteOffset(text, std::max(position, 0)), insertion);
    return result;
}

std::string uiDeleteChars(const std::string& text, int index, int count)
{
    std::string result = text;
    for (int i = 0; i < count; ++i) {
        // The index stays the same on each pass because the following characters move down into
        // it. Running past the end stops the loop, so a count that is too large deletes what there
        // is.
        size_t at = ByteOffset(result, std::max(index, 0));
        if (at >= result.size())
            break;
        unsigned char lead = static_cast<unsigned char>(result[at]);
        // The lead byte tells the length: 0x41 is 1 byte, 0xC3 is 2, 0xE2 is 3, 0xF0 is 4. The cap
        // at the remaining size covers a character cut off at the end.
        size_t size = 1 + (lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0);
        result.erase(at, std::min(size, result.size() - at));
    }
    return result;
}

// Also true for an edit field without a global, which EditedItem rejects.
bool uiIsEditFocused()
{
    MenuItem* item = uiDrawState().capturedItem;
    return item && item->type == MENU_ITEM_EDIT;
}

void uiPlaceEditCursor(MenuItem* item, const MenuRect& origin, int x, int y)
{
    std::string text = uiGlobalText(item->var);
    int position = uiInputHooks().textHitTest(item, text.c_str(), TextRect(item, origin), x, y);
    // A negative result from the hit test becomes the start of the text.
    item->editCursor = std::max(0, position);
}

// Starts editing from a click, or by name when point is null. The field is captured first, since
// the key handler and uiEndEdit find it through capturedItem.
void uiBeginEdit(MenuItem* item, const MenuRect& origin, const int* point)
{
    MenuInputState& in = uiInput();
    uiCaptureItem(item, item->menu, nullptr);
    in.capturePos[0] = point ? point[0] : 0;
    in.capturePos[1] = point ? point[1] : 0;
    if (point) {
        // A press on the scroll bar only scrolls: it returns before the key handler is set and
        // text input starts.
        if (uiScrollBarPress(item, origin, point[0], point[1]))
            return;
        uiPlaceEditCursor(item, origin, point[0], point[1]);
    } else {
        // Without a click the cursor goes behind the last character.
        item->editCursor = uiUtf8Length(uiGlobalText(item->var));
    }
    ClearSelection(item);
    in.captureHandler = &uiEditKeyHandler;
    uiInputHooks().startTextInput();
    uiInputHooks().clearWorldInput();
}

void uiEndEdit()
{
    MenuItem* item = uiDrawState().capturedItem;
    if (item && item->type == MENU_ITEM_EDIT) {
        if (item->var) {
            std::string text = uiGlobalText(item->var);
            // Finds the last colour code in the text. If it is not the closing "-", "^-" is
            // appended so the colour cannot run on into text that follows; where X is a colour
            // code, "^Xhi" becomes "^Xhi^-".
            char last = 0;
            for (size_t i = 0; i + 1 < text.size(); ++i)
                if (text[i] == '^' && GuiIsColorCode(static_cast<unsigned char>(text[i + 1])))
                    last = text[++i];
            if (last != 0 && last != '-') {
                text += "^-";
                Store(item, text);
            }
        }
        item->editCursor = -1;
    }
    uiResetInputState();
    uiInputHooks().stopTextInput();
}

// A name that does not lead to a usable edit field ends the current edit, so this also serves to
// drop the focus.
void uiFocusTextEdit(const char* name)
{
    MenuItem* item = uiFindItem(name);
    if (item && item->var && item->type == MENU_ITEM_EDIT && item->menu) {
        uiInput().lastPressed = item;
        uiBeginEdit(item, uiMenuPlacement(item->menu), nullptr);
        uiInput().captureMenu = item->menu;
    } else if (uiIsEditFocused()) {
        uiEndEdit();
    }
}

void uiEditInsertText(const std::string& insertion, const MenuRect& origin)
{
    MenuItem* item = EditedItem();
    if (!item)
        return;
    MenuInputHooks& h = uiInputHooks();
    std::string text = uiGlobalText(item->var);
    int cursor = std::min(std::max(item->editCursor, 0), uiUtf8Length(text));
    std::string next = uiInsertText(text, cursor, insertion);
    MenuRect rect = TextRect(item, origin);
    // The limits are checked on the text as it would become, before anything is stored. A maxLines
    // below 1 or a maxChars of 0 means no limit.
    int lines = h.textLineCount(item, next.c_str(), rect);
    bool fits = (item->maxLines < 1 || item->maxLines >= lines) &&
                (item->maxChars == 0 || int(next.size()) < item->maxChars);
    // A refused insertion (too long) leaves the text and the cursor alone.
    if (fits && next != text) {
        Store(item, next);
        // The cursor advances by characters, not bytes: inserting "é" at 3 gives 4.
        item->editCursor = cursor + uiUtf8Length(insertion);
        ClearSelection(item);
    }
    // Runs even when the insertion was refused. The action may rewrite the global, so the text is
    // read again before the scroll position is worked out.
    uiRunItemAction(item, item->actionAlternate);
    std::string now = uiGlobalText(item->var);
    // Keeps the end in view while typing there: a field 60 high with text 80 high gets -20, which
    // moves the text up by 20.
    if (lines > 1 && item->editCursor == uiUtf8Length(now)) {
        int measured = h.textHeight(item, now.c_str(), rect.Width());
        if (item->height < measured)
            item->scrollPosition = item->height - measured;
    }
}

// Returns true when the field has used up the event. The action hook sees key presses and typed
// text first and can keep them from the field.
bool uiEditKeyHandler(MenuRecord*, const MenuRect& origin, SDL_Event* e)
{
    MenuItem* item = EditedItem();
    if (!item)
        return false;
    if (item->action && (e->type == SDL_KEYDOWN || e->type == SDL_TEXTINPUT)) {
        int result = RunHook(item, e);
        if (result == 0)
            return false;
        if (result == -1) {
            uiInputHooks().stopTextInput();
            return true;
        }
    }
    int x = 0, y = 0;
    bool hasPoint = uiGetEventPosition(e, &x, &y);
    bool inside = hasPoint && uiItemRect(item, origin).Contains(x, y);
    switch (e->type) {
    case SDL_KEYDOWN: return EditKeyDown(item, origin, e);
    case SDL_TEXTEDITING: return true;
    case SDL_TEXTINPUT: uiEditInsertText(e->text.text, origin); return true;
    case SDL_MOUSEBUTTONDOWN:
        ClearSelection(item);
        if (uiScrollBarHit(item, origin, x, y)) {
            // Editing ends before the press because uiEndEdit resets the input state, which would
            // otherwise happen on top of the new press.
            uiEndEdit();
            uiScrollBarPress(item, origin, x, y);
            return false;
        }
        if (inside) {
            uiPlaceEditCursor(item, origin, x, y);
            // The press leaves both selection ends at the clicked character; the button release
            // uses that as the start of a dragged selection.
            ClearSelection(item);
            return true;
        }
        // With a mouse, a press outside ends editing at once. With touch it waits for the release
        // outside.
        if (!uiDrawServices().isTouchUI())
            uiEndEdit();
        return false;
    case SDL_MOUSEBUTTONUP:
        if (inside) {
            int start = item->editSelectionStart;
            uiPlaceEditCursor(item, origin, x, y);
            // Dragging backwards gives the ends in reverse, so they are sorted: a press at 5 and a
            // release at 2 select 2 to 5, with the cursor at 2.
            item->editSelectionStart = std::min(start, item->editCursor);
            item->editSelectionEnd = std::max(start, item->editCursor);
            return true;
        }
        if (uiDrawServices().isTouchUI())
            uiEndEdit();
        return false;
    default: return false;
    }
}
