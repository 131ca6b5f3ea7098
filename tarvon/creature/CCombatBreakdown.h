#pragma once
// The breakdown text of one roll, built only when it will be shown: the
// formatting costs more than the roll itself, and most rolls are never read.

#include "pellix/base/CString.h"

#include <cstdarg>
#include <cstdio>

// Whether a breakdown posted now would be shown: the player asked for the
// extra combat information and no dialog runs.
bool CombatBreakdownShown();

class CCombatBreakdown {
public:
    explicit CCombatBreakdown(bool shown) : m_shown(shown) {}

    bool IsShown() const { return m_shown; }
    const CString& GetText() const { return m_text; }

    void Add(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (!m_shown)
            return;
        char piece[96];
        va_list args;
        va_start(args, format);
        std::vsnprintf(piece, sizeof piece, format, args);
        va_end(args);
        m_text += piece;
    }

    void AddText(const CString& text)
    {
        if (m_shown)
            m_text += text;
    }
    void AddText(const char* text)
    {
        if (m_shown)
            m_text += text;
    }

private:
    bool m_shown;
    CString m_text;
};
