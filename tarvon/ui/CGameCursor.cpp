/*
 * Keeps track of which pointer the game wants and hands the matching cell or image to the display.
 * SetCursor and SetCustomCursor make the choice; Update then works on it once a frame, advancing
 * the animation or taking the pointer off the display while it must be hidden. The display comes
 * from a service function and may be absent, in which case only the cursor's own state changes.
 * Whenever the pointer has to be drawn anew, the application's drawn flag is set to 0.
 */
#include "tarvon/ui/CGameCursor.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/AppServices.h"
#include "pellix/app/CPellix.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/ui/MenuRegistry.h"

namespace {

GameCursorServices g_services;
CGameCursor* g_pCursor = nullptr;

CVidDisplay* ApplicationDisplay()
{
    // Null until both the application object and its display exist.
    return g_pPellix != nullptr && g_pPellix->GetDisplay() != nullptr ? &g_pPellix->GetDisplay()->m_vid : nullptr;
}

void SetDefaultCursor()
{
    // The call is unforced: when cursor 0 with pointer number -1 is already current, it only
    // clears the grey state.
    if (g_pCursor != nullptr)
        g_pCursor->SetCursor(0, false, -1);
}

CVidDisplay* Display()
{
    return g_services.display != nullptr ? g_services.display() : nullptr;
}

// The display draws the pointer again this frame.
void ClearPointerDrawn()
{
    if (g_services.pointerDrawnFlag != nullptr)
        if (int32_t* flag = g_services.pointerDrawnFlag())
            *flag = 0;
}

} // namespace

GameCursorServices& GameCursorGetServices()
{
    return g_services;
}

void GameCursorInstall(CGameCursor* cursor)
{
    g_pCursor = cursor;
    // Installing null withdraws the service together with the cursor. Only the raw pointer is
    // kept, so a cursor must stay alive as long as it is installed.
    PellixGetAppServices().setDefaultCursor = cursor != nullptr ? SetDefaultCursor : nullptr;
    if (cursor != nullptr && g_services.display == nullptr)
        g_services.display = ApplicationDisplay;
}

CGameCursor* GameCursorGet()
{
    return g_pCursor;
}

CGameCursor::CGameCursor() = default;

int CGameCursor::ScrollArrowSequence(int direction)
{
    // Sequences run the opposite way round from directions, shifted by 2. Adding 8 keeps the value
    // from going negative before the %: direction 0 gives 2, direction 3 gives 7, direction 7
    // gives 3.
    return direction >= 0 && direction <= 7 ? (2 - direction + 8) % 8 : 3;
}

void CGameCursor::LoadCursors()
{
    m_scrollArrow.SetResRef("CURSARW");
    m_cursors.SetResRef("CURSORS");
    m_bLoaded = 1;
}

void CGameCursor::Update()
{
    CVidDisplay* display = Display();
    if (display == nullptr)
        return;
    const bool worldHides = g_services.worldHidesPointer != nullptr && g_services.worldHidesPointer();
    // Loaded cursors, a modal top menu or m_bAlwaysShown each suffice to show the pointer, but the
    // world's hide flag and a cleared m_bShown win over all three.
    if ((!m_bLoaded && !uiIsTopMenuModal() && !m_bAlwaysShown) || worldHides || !m_bShown) {
        display->SetPointerCell(nullptr, -1);
        display->m_nPointerShown = 0;
        return;
    }
    if (IsNumberedCursor(m_nCurrentCursor)) {
        // Numbered cursors come in pairs, the even sequence released and the next one pressed:
        // cursor 4 shows sequence 5 while m_bPressed is set.
        m_cursors.SequenceSet(m_nCurrentCursor + (m_bPressed ? 1 : 0));
        m_scrollArrow.FrameAdvance();
    } else if (m_nCurrentCursor == kCursorScrollArrow) {
        // Set again each frame, because m_nScrollDirection can change without a call to SetCursor.
        m_scrollArrow.SequenceSet(ScrollArrowSequence(m_nScrollDirection));
        m_scrollArrow.FrameAdvance();
    } else if (m_nCurrentCursor == kCursorCustom) {
        // An icon that is not animated keeps its frame, and leaving here asks for no redraw.
        if (m_customIcon.GetRes() == nullptr || !m_bCustomAnimate)
            return;
        m_customIcon.FrameAdvance();
    } else if (m_nCurrentCursor != kCursorToolTip) {
        // Reached by -1, the value before the first choice, and by numbers without an image, such
        // as odd ones.
        display->SetPointerCell(nullptr, -1);
        return;
    }
    ClearPointerDrawn();
}

void CGameCursor::SetCursor(int32_t number, bool force, int32_t pointerNumber)
{
    // Must come before m_nCurrentCursor changes: SetGreyed tints the image of the current number,
    // so a later call would leave the old image grey.
    SetGreyed(false);
    CVidDisplay* display = Display();
    if (display == nullptr) {
        m_nCurrentCursor = number;
        return;
    }
    // An unforced repeat stops here, so the frame is not reset and the tooltip sound does not
    // start again.
    if (!force && number == m_nCurrentCursor && pointerNumber == display->m_nPointerNumber)
        return;
    display->m_pPointerUnderlay = nullptr;
    if (number == kCursorToolTip) {
        display->m_pPointerUnderlay = &m_toolTip;
        display->m_nPointerShown = 1;
        ClearPointerDrawn();
        m_toolTip.m_sound.Stop();
        m_toolTip.m_sound.SetChannel(5, nullptr);
        m_toolTip.m_sound.Play(0);
    } else if (number == kCursorScrollArrow) {
        m_scrollArrow.SequenceSet(ScrollArrowSequence(m_nScrollDirection));
        // When the arrow is already up, a new direction changes only its sequence.
        if (display->GetPointerCell() != &m_scrollArrow) {
            m_scrollArrow.FrameSet(0);
            display->SetPointerCell(&m_scrollArrow, -1);
            display->m_nPointerShown = 1;
            ClearPointerDrawn();
        }
    } else if (number == kCursorCustom) {
        if (display->GetPointerCell() != &m_customIcon) {
            display->SetPointerCell(&m_customIcon, -1);
            ClearPointerDrawn();
        }
    } else if (display->GetPointerCell() != &m_cursors || display->m_nPointerNumber != pointerNumber) {
        m_cursors.FrameSet(0);
        display->SetPointerCell(&m_cursors, pointerNumber);
        display->m_nPointerShown = 1;
        ClearPointerDrawn();
    }
    // Going from cursor 0 to 4 with the same pointer number changes nothing above, as both share
    // m_cursors; this number alone makes Update pick the new sequence.
    m_nCurrentCursor = number;
}

CVidImage& CGameCursor::CurrentImage()
{
    switch (m_nCurrentCursor) {
    case kCursorScrollArrow:
        return m_scrollArrow;
    case kCursorToolTip:
        return m_toolTip;
    case kCursorCustom:
        return m_customIcon;
    default:
        return m_cursors;
    }
}

void CGameCursor::SetGreyed(bool on)
{
    CurrentImage().SetTintColor(on ? uint32_t(kCursorGreyTint) : 0xFFFFFFu);
    if (CVidDisplay* display = Display()) {
        if (on)
            display->m_nPointerFlags |= int32_t(kCursorGreyFlags);
        else
            display->m_nPointerFlags &= ~int32_t(kCursorGreyFlags);
    }
}

int32_t CGameCursor::SetCustomCursor(const CString& name, bool animate, int32_t pointerNumber)
{
    const int32_t previous = m_nCurrentCursor;
    SetGreyed(false);
    m_nCurrentCursor = kCursorCustom;
    m_bCustomAnimate = animate ? 1 : 0;
    m_customIcon.SequenceSet(0);
    CVidDisplay* display = Display();
    if (display == nullptr)
        return previous;
    // The same icon under the same pointer number is not loaded again; the names are compared
    // without regard to case.
    if (display->GetPointerCell() == &m_customIcon && name.CompareNoCase(m_customIcon.GetResRef()) == 0 &&
        pointerNumber == display->m_nPointerNumber)
        return previous;
    if (display->SetPointerResRef(m_customIcon, name.GetString(), pointerNumber)) {
        ClearPointerDrawn();
    } else {
        display->SetPointerResRef(m_customIcon, "NOICON", pointerNumber);
        // The current number is kCursorCustom at this point, so even the unforced call goes
        // through and puts cursor 0 in its place.
        SetCursor(0, false, -1);
    }
    return previous;
}

void CGameCursor::SetToolTipText(int32_t strref, const CString& text)
{
    // With neither a string number nor a text, the previous tooltip text stays.
    if (strref == -1 && text.IsEmpty())
        return;
    m_toolTip.m_nPlacement = 0;
    m_toolTip.m_text.Empty();
    std::string fetched;
    if (strref != -1 && g_services.fetchString != nullptr && g_services.fetchString(strref, &fetched))
        m_toolTip.m_text = fetched.c_str();
    // The fetched string comes first and the given text on a line below it; if one is missing, the
    // other stands without a line break.
    if (!text.IsEmpty())
        m_toolTip.m_text = m_toolTip.m_text.IsEmpty() ? text : m_toolTip.m_text + "\n" + text;
    // Choosing the tooltip pointer from here belongs to pointer interfaces;
    // the touch interface shows tooltips through the menus.
}
