/*
 * Follows mouse presses, drags and gestures through the menu dispatch and checks what each kind of
 * item does while it holds the mouse. Most tests load a small menu, push it, send button down,
 * motion and button up in that order, and read the Lua globals set by the item's actions. A press
 * captures an item, so later motion and release reach it even outside its area. List rows and some
 * scroll bar checks call the handlers directly with the menu's placement.
 */
#include "tarvon/ui/MenuItems.h"
#include "tarvon/ui/MenuDrawState.h"
#include "tests/tarvon/ui/InputFixture.h"

using MenuCaptureTest = InputFixture;

TEST_F(MenuCaptureTest, ButtonHoldRunsFromTheTwentyFirstFrame)
{
    Load("menu { name 'A' button { area 0 0 50 50 actionHold \"held = (held or 0) + 1\" action \"x = 1\" } }");
    uiPushMenu("A");
    Send(Button(SDL_MOUSEBUTTONDOWN, 10, 10));
    EXPECT_EQ(s_sounds, std::vector<std::string>{"GAM_09"});
    for (int frame = 1; frame <= 22; ++frame) {
        Send(Blank(MENU_EVENT_FRAME));
        // The first 20 frames only count. Frame 21 runs the action once and frame 22 a second
        // time, so held is the frame number less 20.
        EXPECT_EQ(Number("held"), frame < 21 ? 0 : frame - 20) << frame;
    }
    Send(Button(SDL_MOUSEBUTTONUP, 90, 90)); // released outside: no action
    EXPECT_TRUE(IsNil("x"));
    EXPECT_EQ(uiGetStackMenu(0)->items->holdCounter, 0);
    EXPECT_EQ(uiDrawState().capturedItem, nullptr);
}

TEST_F(MenuCaptureTest, SimpleDragDropsOnAnotherMenusItemOrItself)
{
    Load("menu { name 'A' button { area 0 0 50 50 actionsimpledrag \"dragging = 1\""
         " actionsimpledrop \"dropped = 'self'\" } }"
         "menu { name 'B' label { area 300 300 50 50 actionsimpledrop \"dropped = 'target'\" } }");
    uiPushMenu("A");
    uiPushMenu("B");
    // A release at 310 falls on the label of menu B and runs that label's drop action. At 600
    // there is no item, so the dragged button's own drop action runs.
    const std::pair<int, const char*> cases[] = {{310, "target"}, {600, "self"}};
    for (auto [at, expected] : cases) {
        Send(Button(SDL_MOUSEBUTTONDOWN, 10, 10));
        Send(Motion(100, 100));
        EXPECT_EQ(Number("dragging"), 1);
        EXPECT_TRUE(Send(Button(SDL_MOUSEBUTTONUP, at, at)));
        EXPECT_EQ(Text("dropped"), expected);
        EXPECT_EQ(uiDrawState().capturedItem, nullptr);
    }
}

TEST_F(MenuCaptureTest, SliderTakesNearestStepCentre)
{
    Load("menu { name 'A' slider { area 100 0 100 20 settings 5 position 'volume' action \"moved = (moved or 0) + 1\" } }");
    uiPushMenu("A");
    Run("volume = 0");
    // Taken as five equal steps, the 100 pixels give centres at 110, 130, 150, 170 and 190, so 130
    // selects 1 and 150 selects 2.
    const std::pair<int, int> cases[] = {{130, 1}, {100, 0}, {199, 4}, {150, 2}, {500, 4}};
    for (auto [x, expected] : cases) {
        // The press must land on the slider to capture it, hence the limit of 199. The motion may
        // then leave the area, and 500 stays at the last step, 4.
        Send(Button(SDL_MOUSEBUTTONDOWN, std::min(x, 199), 10));
        Send(Motion(x, 10));
        Send(Button(SDL_MOUSEBUTTONUP, x, 10));
        EXPECT_EQ(Number("volume"), expected) << x;
    }
    EXPECT_GT(Number("moved"), 0);
}

TEST_F(MenuCaptureTest, HandleAndMapReportCoordinates)
{
    Load("menu { name 'A' handle { area 0 0 50 50 actiondrag \"moved()\" }"
         " map { area 100 100 200 200 action \"clickX = eventXCoord\" actionalt \"alt = eventYCoord\" } }");
    uiPushMenu("A");
    Run("function moved() dx = motionX dy = motionY end");
    Send(Button(SDL_MOUSEBUTTONDOWN, 10, 10));
    Send(Motion(15, 7));
    EXPECT_EQ(Number("dx"), 5);
    EXPECT_EQ(Number("dy"), -3);
    // Motion is measured from the previous event, not from the press: 20 - 15 is 5 and 20 - 7 is
    // 13.
    Send(Motion(20, 20));
    EXPECT_EQ(Number("dx"), 5);
    EXPECT_EQ(Number("dy"), 13);
    EXPECT_TRUE(Send(Button(SDL_MOUSEBUTTONUP, 20, 20)));

    Send(Button(SDL_MOUSEBUTTONDOWN, 130, 140));
    // The map runs its action on button down and gives coordinates relative to its own corner: 130
    // - 100 is 30. The alternative action waits for the release of button 3.
    EXPECT_EQ(Number("clickX"), 30);
    Send(Button(SDL_MOUSEBUTTONUP, 131, 150, 3));
    EXPECT_EQ(Number("alt"), 50);
}

TEST_F(MenuCaptureTest, ScrollBarArrowsAndThumb)
{
    Load("menu { name 'A' text { area 0 0 200 200 scrollbar 'SB' } }");
    uiPushMenu("A");
    MenuItem* item = uiGetStackMenu(0)->items;
    // Set by hand because no drawing pass measures the text here. With 600 of content in a height
    // of 200, the position runs from 0 to -400.
    item->contentExtent = 600;
    Send(Button(SDL_MOUSEBUTTONDOWN, 190, 190)); // down arrow
    EXPECT_EQ(item->scrollPosition, -60);
    EXPECT_EQ(item->arrowScrollDirection, -1);
    // The point is far from the arrow, yet the event is consumed because the item still holds the
    // mouse.
    EXPECT_TRUE(Send(Motion(0, 0)));
    Send(Button(SDL_MOUSEBUTTONUP, 190, 190));
    EXPECT_EQ(item->arrowScrollDirection, 0);

    // Thumb: trough 22..178, thumb 22 high, travel 134 for 400 of content.
    item->scrollPosition = 0;
    Send(Button(SDL_MOUSEBUTTONDOWN, 190, 30));
    Send(Motion(190, 97));
    // The thumb moved 97 - 30 = 67 pixels, half of its travel of 134, so the content moves by half
    // of 400, to -200.
    EXPECT_EQ(item->scrollPosition, -67 * 400 / 134);
    Send(Motion(190, 500));
    EXPECT_EQ(item->scrollPosition, -400);
    Send(Button(SDL_MOUSEBUTTONUP, 190, 500));

    item->contentExtent = 150; // fits: the bar area is ordinary text
    EXPECT_FALSE(uiScrollBarPress(item, uiMenuPlacement(item->menu), 190, 190));
}

TEST_F(MenuCaptureTest, DragScrollStartsBeyondEightPixels)
{
    Load("menu { name 'A' text { area 0 0 200 100 } }");
    uiPushMenu("A");
    MenuItem* item = uiGetStackMenu(0)->items;
    item->respectConstraints = 1;
    item->contentExtent = 300;
    Send(Button(SDL_MOUSEBUTTONDOWN, 50, 50));
    Send(Motion(50, 42));
    EXPECT_EQ(item->dragScrolling, 0);
    Send(Motion(50, 41));
    EXPECT_EQ(item->dragScrolling, 1);
    // Crossing the threshold only starts the scroll. Movement counts from that point, so going
    // from 41 to 21 gives -20, without the first 9 pixels.
    EXPECT_EQ(item->scrollPosition, 0);
    Send(Motion(50, 21));
    EXPECT_EQ(item->scrollPosition, -20);
    Send(Motion(50, -400));
    EXPECT_EQ(item->scrollPosition, -200); // limited to height - extent
    Send(Button(SDL_MOUSEBUTTONUP, 50, -400));
    EXPECT_EQ(item->dragScrolling, 0);
}

class uiListHandlerTest : public InputFixture {
protected:
    // Opens a list at 100, 100 with the given options added to its definition. The row table can
    // be filled only after loading, since its name is derived from the item. Its four entries make
    // rows of 30 pixels between 100 and 220.
    MenuItem* List(const std::string& options)
    {
        Load("menu { name 'A' list { column { width 40 label { area 0 0 10 10 } } column { width 60"
             " label { area 0 0 10 10 } } area 100 100 200 300 rowheight 30 table \"rows\" var 'picked' " +
             options + " } }");
        uiPushMenu("A");
        MenuItem* list = uiGetStackMenu(0)->items;
        Run(uiListTableName(list) + " = {30, 30, 30, 30}");
        return list;
    }
};

TEST_F(uiListHandlerTest, RowAndCellAtPoint)
{
    MenuItem* list = List("");
    MenuRect origin = uiMenuPlacement(list->menu);
    // Rows count from 1: 170 - 100 is 70, which is two full rows of 30 and part of the third.
    // Scrolled by -30, the same point lies 100 into the content, in row 4.
    EXPECT_EQ(uiListRowAtPoint(list, 150, 170, origin), 3);
    EXPECT_EQ(uiListRowAtPoint(list, 150, 99, origin), -1);
    EXPECT_EQ(uiListRowAtPoint(list, 150, 221, origin), -1);
    list->scrollPosition = -30;
    EXPECT_EQ(uiListRowAtPoint(list, 150, 170, origin), 4);
    list->scrollPosition = 0;

    SDL_Event e = Button(SDL_MOUSEBUTTONUP, 250, 140);
    EXPECT_EQ(uiListPress(list, origin, &e), 2);
    EXPECT_EQ(Number("cellNumber"), 2);
    EXPECT_EQ(Number("picked"), 2);
    EXPECT_EQ(list->selectedRow, 2);
    e = Button(SDL_MOUSEBUTTONUP, 110, 230); // below the last row
    // A press below the rows returns 0 and writes 0 to the variable, where the row lookup answers
    // -1. The list's own selectedRow keeps the earlier 2.
    EXPECT_EQ(uiListPress(list, origin, &e), 0);
    EXPECT_EQ(Number("cellNumber"), 1);
    EXPECT_EQ(Number("picked"), 0);
    EXPECT_EQ(list->selectedRow, 2);
}

TEST_F(uiListHandlerTest, TapDoubleTapLongPressAndRelease)
{
    List("action \"act = (act or 0) + 1\" actiondbl \"dbl = 1\"");
    Send(Gesture(kGestureTap, 150, 110));
    EXPECT_EQ(Number("act"), 1);
    Send(Gesture(kGestureDoubleTap, 150, 140));
    EXPECT_EQ(Number("dbl"), 1);
    EXPECT_EQ(Number("picked"), 2);
    Send(Gesture(kGestureLongPress, 150, 170)); // no actionalt: selects only
    EXPECT_EQ(Number("picked"), 3);
    EXPECT_EQ(Number("act"), 1);
    // Button down and up together run the action once, taking act from 1 to 2.
    Click(150, 200);
    EXPECT_EQ(Number("act"), 2);
    EXPECT_EQ(Number("picked"), 4);
}

TEST_F(MenuCaptureTest, SlotDragSwapsOnDropAndRefusesOnZero)
{
    Load("menu { name 'A' slot { area 0 0 40 40 name 's1' action \"return pick or 1\" }"
         " slot { area 100 0 40 40 name 's2' action \"dropped = (dropped or 0) + 1 return 1\" } }");
    uiPushMenu("A");
    Run("pick = 0");
    Send(Button(SDL_MOUSEBUTTONDOWN, 10, 10));
    // The slot's action decides whether a drag begins: returning 0 leaves no drag handler
    // installed.
    EXPECT_EQ(uiInput().dragHandler, nullptr);
    Run("pick = 1");
    Send(Button(SDL_MOUSEBUTTONDOWN, 10, 10));
    EXPECT_EQ(uiInput().dragItem, uiFindItem("s1"));
    Send(Motion(110, 10));
    EXPECT_TRUE(uiInput().dragMoved);
    // The slot was gripped 10 pixels from its left edge and that distance is kept, so the pointer
    // at 110 puts the picture at 100.
    EXPECT_EQ(uiDrawState().drag.rect.left, 100); // relative to the menu at the origin
    Send(Button(SDL_MOUSEBUTTONUP, 110, 10));
    EXPECT_EQ(Number("dropped"), 1);
    // The drop does not end the drag: the target slot becomes the dragged item, as when its former
    // content is picked up in exchange.
    EXPECT_EQ(uiInput().dragItem, uiFindItem("s2"));
}
