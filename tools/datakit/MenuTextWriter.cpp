/*
 * Builds brace-structured menu text in a single string, tracking the nesting depth for indentation
 * and counting lines as they are added. Open and Close go through Line, so braces are indented and
 * counted like options. The methods return the writer, which lets calls be chained, and the sample
 * builder uses such chains to write complete menus. Calls to Open and Close have to pair up, since
 * nothing closes a block on its own.
 */
#include "tools/datakit/MenuTextWriter.h"

namespace datakit {

// The keyword and its brace are written at the current depth and only then does the depth rise, so
// just the content is indented further. One call adds two to the line count.
MenuTextWriter& MenuTextWriter::Open(const std::string& keyword)
{
    Line(keyword);
    Line("{");
    ++m_depth;
    return *this;
}

MenuTextWriter& MenuTextWriter::Close()
{
    // The depth drops before the brace is written, which lines the brace up with its keyword. At
    // depth 0 it stays there, so the size computed in Line never comes from a negative number.
    if (m_depth > 0)
        --m_depth;
    return Line("}");
}

MenuTextWriter& MenuTextWriter::Line(const std::string& text)
{
    // Four spaces per level: an option of a label inside a column of a list in a menu is at depth
    // 4 and gets 16 spaces.
    m_text.append(size_t(m_depth) * 4, ' ');
    m_text += text;
    m_text += '\n';
    // Counts calls, not newline characters, so a text with a newline inside it would still add
    // one.
    ++m_lines;
    return *this;
}

std::string SampleMenuText(int copies, int* lines)
{
    MenuTextWriter w;
    w.Line("-- sample menus: every statement of the language");
    w.Line("`sampleLoads = (sampleLoads or 0) + 1`");
    // The two lines above are written once, whatever the number of copies. With zero or fewer
    // copies they are the whole text and the reported line count is 2.
    for (int i = 0; i < copies; ++i) {
        // The copy number is appended to the names of the menu, title, list and template, so these
        // differ between copies: the third copy holds 'sample2', 'title2', 'list2' and 'tmpl2'.
        const std::string n = std::to_string(i);
        w.Open("menu");
        w.Line("name 'sample" + n + "'").Line("panel 0").Line("state 0").Line("modal");
        w.Line("opacity 200").Line("greyscale lua \"sampleGrey\"");
        w.Line("onopen \"sampleOpened = (sampleOpened or 0) + 1\"");
        w.Line("onclose \"sampleClosed = (sampleClosed or 0) + 1\"");
        w.Line("offset -4 8").Line("align center bottom").Line("enabled \"true\"");
        w.Line("ignoreEsc").Line("size 0 0");

        w.Open("label");
        w.Line("name 'title" + n + "'").Line("area 10 -20 300 40").Line("pad 1 2 3 4");
        w.Line("text \"Title\"").Line("text style \"title\"").Line("text align left top");
        w.Line("text point 14").Line("text useFontZoom 1").Line("text font \"NORMAL\"");
        w.Line("text color 255 0 0 255").Line("text upper").Line("text lower");
        w.Line("text shadow 1").Line("text highlight lua \"1\"").Line("rectangle 2");
        w.Line("rectangle opacity 128").Line("opacity 255").Line("fill 'gold'");
        w.Line("overlayTint 10 20 30").Line("useOverlayTint \"false\"").Line("ignoreEvents");
        w.Line("mosaic 'MOSAIC1'").Line("bitmap 'BITMAP1'").Line("bitmap area 1 2 3 4");
        w.Line("bitmap res \"'BMP' .. 1\"").Line("greyscale 0").Line("transparent 1");
        w.Line("glow lua \"0\"").Line("pulse 0").Line("scaleToClip").Line("respectClipping");
        w.Line("progressbar lua \"50\"").Line("progressbar color 0 255 0 255");
        w.Line("progressbar full 3").Line("colordisplay 2").Line("palette 4");
        w.Line("portrait 1").Line("paperdoll lua \"nil\"").Line("encumbrance").Line("frameTimes");
        w.Close();

        w.Open("button");
        w.Line("area 10 30 100 20").Line("text 12345").Line("cev 'BUTTON'").Line("frame 0");
        w.Line("sequence lua \"1\"").Line("sequenceonce 0").Line("highlight color 'gold'");
        w.Line("highlight lua \"false\"").Line("usealpha 1").Line("clickable 1").Line("sound 'GAM_10'");
        w.Line("tooltip 'Help'").Line("tooltip force lua \"false\"").Line("tooltip force top");
        // The action text also carries the copy number, so the buttons of different copies assign
        // different values to sampleAction.
        w.Line("tooltip position 2").Line("action \"sampleAction = " + n + "\"");
        w.Line("actionDbl \"x = 1\"").Line("actionAlt \"x = 2\"").Line("actionDrag \"3\"");
        w.Line("actionEnter \"x = 4\"").Line("actionExit \"x = 5\"").Line("actionUpdate \"x = 6\"");
        w.Line("actionsimpledrag \"x = 7\"").Line("actionsimpledrop \"x = 8\"");
        w.Line("actionHold \"x = 9\"").Line("actionScroll \"x = 10\"").Line("toggle 'sampleToggle'");
        w.Line("on 'sampleOn'").Line("highlightgroup 'sampleGroup'").Line("actionbar 0");
        w.Line("glow 1").Line("pulse lua \"0\"");
        w.Close();

        // Both columns are opened and closed before the list's own options, which therefore follow
        // at the list's depth. One column has a fixed width and the other a Lua expression.
        w.Open("list");
        w.Open("column").Line("width 60");
        w.Open("label").Line("area 0 0 60 20").Line("text lua \"rowNumber\"").Close();
        w.Close();
        w.Open("column").Line("width lua \"40\"");
        w.Open("button").Line("area 0 0 40 20").Line("text 'Row'").Close();
        w.Close();
        w.Line("name 'list" + n + "'").Line("area 10 60 100 200").Line("table \"sampleRows\"");
        w.Line("rowheight 20").Line("rowheight dynamic").Line("rowwidth 100");
        w.Line("rowbackground 'ROWBG'").Line("seperator \"true\"").Line("scrollbar 'SCROLL'");
        w.Line("scrollbar func 'sampleScroll'").Line("scrollbar hide 0");
        w.Line("scrollbar respectConstraints").Line("scrollbar clunkyScroll 3");
        w.Line("scrollbar skipReset").Line("hidehighlight");
        w.Close();

        w.Open("edit");
        w.Line("area 10 270 200 20").Line("var 'sampleText'").Line("maxlines 1").Line("maxchars 32");
        w.Line("placeholder 'Type here'").Close();
        w.Open("movie");
        w.Line("area 0 0 0 0").Line("subtitle area 0 0 10 10").Line("subtitle background 0 0 0 128");
        w.Line("loop").Line("queuedMovie 'NEXT'").Close();
        w.Open("slider");
        w.Line("area 10 300 100 10").Line("position 'samplePos'").Line("settings 5");
        w.Line("sliderBackground 'SLIDEBG'").Close();
        w.Open("handle").Line("area 0 300 10 10").Close();
        w.Open("slot");
        w.Line("area 120 30 40 40").Line("slotinfo \"sampleSlot\"").Line("icon 'ICON'");
        w.Line("count 1").Line("usages 2").Line("tint 3").Close();
        w.Open("slot").Line("area 170 30 40 40").Line("spellInfo \"sampleSpell\"").Close();
        w.Open("slot").Line("area 220 30 40 40").Line("memorizedSpellInfo \"sampleSpell\"").Close();
        w.Open("map").Line("area 0 320 50 50").Line("areamap").Close();
        w.Open("map").Line("area 60 320 50 50").Line("worldmap").Close();
        // Options written before a nested item belong to the nested item.
        w.Open("template");
        w.Open("button").Line("area 0 0 30 30").Line("text 'Inst'").Close();
        w.Line("name 'tmpl" + n + "'").Line("area 0 0 0 0").Close();
        // An item nested in one of its own kind: the inner text closes first, and the area and
        // text after it are those of the outer one.
        w.Open("text");
        w.Open("text").Line("text 'Nested text item'").Close();
        w.Line("area 300 400 10 10").Line("text 'Bottom right'").Close();
        // Ends the menu opened at the top of the loop, bringing the depth back to 0 for the next
        // copy.
        w.Close();
    }
    // The count is optional, and a null pointer skips it.
    if (lines)
        *lines = w.Lines();
    return w.Str();
}

} // namespace datakit
