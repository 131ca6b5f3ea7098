// Movie subtitles: the entry of the Lua table "movies" that names the movie
// and holds its frame is drawn, in its colour, inside the inset area.

#include "pellix/settings/PellixSettings.h"
#include "pellix/text/CVidTextFont.h"
#include "tarvon/screens/CTarvonProjector.h"
#include "tests/tarvon/ui/MenuDrawFixture.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// Tests the subtitle drawing alone, without playing a movie: a test defines the Lua table
// "movies", and Walk passes its entries to DrawSubtitle with a made-up movie name and frame. The
// vertices queued by that walk are the evidence, checked for colour and position.
class CTarvonProjectorTest : public MenuDrawFixture {
protected:
    // Walks "movies" for the movie at the frame; the vertices it queued.
    std::vector<DrawVertexData> Walk(const char* movie, int frame)
    {
        CVidTextFont font;
        font.SetResRef("NORMAL");
        CTarvonProjector::SubtitleContext context;
        context.movie = movie;
        context.frame = frame;
        context.font = &font;
        // An area of 256 by 100 that does not start at y 0, so text placed without regard to the
        // area's top would be noticed. Inset by 32 it leaves x 32 to 224 and y 132 to 168.
        context.area = CRect(0, 100, 256, 200);
        // Taken before the walk, so that vertices queued earlier are not counted as this
        // caption's.
        const int before = DrawGetVertexTotal();
        ParseLuaTable("movies", &CTarvonProjector::DrawSubtitle, &context);
        return VerticesSince(before);
    }
};

TEST_F(CTarvonProjectorTest, EntryChosenByNameAndFrameRange)
{
    uiDrawServices().fetchString = [](int strref, std::string* text) {
        *text = strref == 7 ? "" : "Hello there";
        // String 7 is found but empty, and string 8 fails although its text was filled in. Neither
        // may draw, so both the result and the text matter.
        return strref != 8;
    };
    // An entry holds name, first frame, last frame, string number and two alignments. The bare
    // string and the entry with a numeric name must be passed over without stopping the walk, and
    // 42 must not match the movie "42".
    Run("movies = { {'intro', 10, 20, 5, 0, 0}, {'other', 0, 100, 5, 0, 0}, 'junk', {42, 0, 100, 5, 0, 0},"
        " {'blank', 0, 100, 7, 0, 0}, {'missing', 0, 100, 8, 0, 0} }");
    const struct {
        // Both ends of the range belong to it: for 10 to 20, frames 10 and 20 draw while 9 and 21
        // do not. The name is compared with case, so INTRO finds nothing.
        const char* movie;
        int frame;
        bool drawn;
    } cases[] = {
        {"intro", 9, false},  {"intro", 10, true},   {"intro", 15, true},  {"intro", 20, true},
        {"intro", 21, false}, {"INTRO", 15, false},  {"other", 0, true},   {"none", 5, false},
        {"42", 5, false},     {"blank", 5, false},   {"missing", 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.movie) + " " + std::to_string(c.frame));
        const std::vector<DrawVertexData> v = Walk(c.movie, c.frame);
        EXPECT_EQ(HasColor(v, CTarvonProjector::kSubtitleColor), c.drawn);
        if (!c.drawn)
            continue;
        // Inside the area inset by 32.
        int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
        for (const DrawVertexData& d : v) {
            left = std::min<int>(left, d.x);
            right = std::max<int>(right, d.x);
            top = std::min<int>(top, d.y);
            bottom = std::max<int>(bottom, d.y);
        }
        EXPECT_GE(left, 32);
        EXPECT_LE(right, 256 - 32);
        EXPECT_GE(top, 100 + 32);
        EXPECT_LE(bottom, 200 - 32);
    }
}

TEST_F(CTarvonProjectorTest, AlignmentOfTheEntryPlacesTheText)
{
    // Both entries share name and string and differ in frames and alignment, so frame 5 picks the
    // left top one and frame 15 the right bottom one.
    Run("movies = { {'m', 0, 9, 1, 0, 0}, {'m', 10, 19, 1, 1, 1} }");
    auto leftOf = [](const std::vector<DrawVertexData>& v) {
        int left = INT_MAX;
        for (const DrawVertexData& d : v)
            left = std::min<int>(left, d.x);
        return left;
    };
    auto topOf = [](const std::vector<DrawVertexData>& v) {
        int top = INT_MAX;
        for (const DrawVertexData& d : v)
            top = std::min<int>(top, d.y);
        return top;
    };
    const std::vector<DrawVertexData> leftTop = Walk("m", 5), rightBottom = Walk("m", 15);
    // Without vertices the helpers return INT_MAX, which would make the comparisons below
    // meaningless, so empty results stop the test here.
    ASSERT_FALSE(leftTop.empty());
    ASSERT_FALSE(rightBottom.empty());
    EXPECT_LT(leftOf(leftTop), 40);
    EXPECT_GT(leftOf(rightBottom), leftOf(leftTop) + 40);
    EXPECT_GT(topOf(rightBottom), topOf(leftTop) + 5);
}

} // namespace
