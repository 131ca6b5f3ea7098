#pragma once
// The movies list: the movies already seen, to watch again, and the end
// credits. Opened from the start screen's option menus; the menu ("MOVIES")
// shows the list this screen publishes as list_GUIMOVIE_0_0.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CString.h"
#include "tarvon/screens/CTarvonEngine.h"

#include <memory>

class CScreenMovies : public CTarvonEngine {
public:
    CScreenMovies() : CTarvonEngine(kFullKeyTable) {}
    static constexpr const char* kMenu = "MOVIES";
    static constexpr const char* kListName = "list_GUIMOVIE_0_0";

    void OnActivate() override;
    void OnDeactivate() override;
    void OnKeyDown(int32_t count) override;
    bool WantsMouseMove() override { return true; }
    bool HitTestLeftButton() override { return true; }
    bool HitTestRightButton() override { return true; }
    void OnLeftButtonDown(CPoint point) override;
    void OnLeftButtonUp(CPoint point) override;
    void OnUpdate() override;
    void OnRender() override {}

    // Lists the seen movies that MoviDesc describes, in its row order.
    void RefreshMovieList(int32_t mode);
    void OnMovieItemSelect(const CString& code);
    // True when the selected code is one of the seen names exactly.
    bool IsPlayButtonClickable() const;
    void OnPlayButtonClick();
    void OnCreditsButtonClick();
    // Back to the options opened from the start screen.
    void OnDoneButtonClick();

    std::unique_ptr<CStringList> m_pSeenList;
    CString m_sSelectedCode;
    int32_t m_nSelectedIndex = -1;
    int32_t m_nListMode = 0;
};
