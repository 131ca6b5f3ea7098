#pragma once
// The application's pointer and tooltip state. Cursor shapes are not drawn
// yet; the start engine asks for them once.

class CGameCursor {
public:
    void LoadCursors() { m_bCursorsLoaded = true; }

    bool m_bCursorsLoaded = false;
};
