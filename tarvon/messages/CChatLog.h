#pragma once
// The lines players said in a session, newest last: a label (the speaker,
// a whisper label, or nothing) and a text each, at most the newest 30.
// The frame step moves the lines not shown yet to the world screen,
// coloured by the slot of the player the label names.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CString.h"

#include <cstdint>

class CChatLog {
public:
    static constexpr int kMaxLines = 30;

    CChatLog() = default;
    CChatLog(const CChatLog&) = delete;
    CChatLog& operator=(const CChatLog&) = delete;

    void AddLine(const CString& label, const CString& text);
    // Empties the log and forgets what was counted, shown or not.
    void Clear();
    // Hands the lines added since the last flush (at most the 30 kept) to
    // the world screen's chat display.
    void Flush();
    // The line as the screens show it: the label in its player's colour,
    // then the text; the text alone for an empty label; no leading blanks.
    static CString FormatLine(const CString& label, const CString& text);

    CStringList m_labels{10};
    CStringList m_texts{10};
    int32_t m_nLinesAdded = 0;
    int32_t m_nLinesShown = 0;
};
