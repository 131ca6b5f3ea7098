// The chapter screen as Lua sees it: chapterScreen's buttons and the text
// screen a menu starts.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/bindings/BindRegistry.h"
#include "tarvon/bindings/BindWrappers.h"
#include "tarvon/screens/CScreenChapter.h"

using namespace bindkit;

namespace {

using ChapterScreen = CScreenChapter;

// A text screen that starts is shown.
void ChapterStartTextScreen(ChapterScreen& screen, const CString& name)
{
    if (screen.StartTextScreen(name) && g_pTarvonPellix)
        g_pTarvonPellix->SelectEngine(&screen);
}

constexpr BindRow kScreenChapterRows[] = {
    Method<ChapterScreen, "IsDoneButtonClickable", &ChapterScreen::IsDoneButtonClickable, Boolean>(),
    Method<ChapterScreen, "OnDoneButtonClick", &ChapterScreen::OnDoneButtonClick, None>(),
    // False in a session.
    Method<ChapterScreen, "IsReplayButtonClickable", &ChapterScreen::IsReplayButtonClickable, Boolean>(),
    Method<ChapterScreen, "OnReplayButtonClick", &ChapterScreen::OnReplayButtonClick, None>(),
    Method<ChapterScreen, "StartTextScreen", &ChapterStartTextScreen, None, String>(),
};

} // namespace

constinit const BindClassTable kBindScreenChapter = {"CScreenChapter", "CTarvonEngine", kScreenChapterRows};
