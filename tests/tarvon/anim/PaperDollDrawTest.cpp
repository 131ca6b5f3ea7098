// A paper-doll party member and a layered monster drawn by the creature
// in a loaded area on a real GL context, through the view's effect buffer,
// and read back: each layer is a square of its own colour and size standing
// on the foot point, so the pixel just above the foot shows the top layer.

#include "pellix/app/CPellix.h"
#include "tarvon/anim/CGameAnimationTypeCharacter.h"
#include "tarvon/anim/CGameAnimationTypeMonsterLayered.h"
#include "tests/tarvon/creature/CreatureDrawFixture.h"

namespace {

// Gradient rows of the master palette (0x00BBGGRR): 0 white, 1 red,
// 2 green, 3 blue.
constexpr uint32_t kDrawRows[4] = {0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000};

// A cell of `groups` x `directions` cycles, one frame each: a square of
// `size` pixels in palette entry 4 (the first entry of colour range 0) with
// its foot point at the middle of its bottom row. Its own entry 4 is white.
std::string DrawSquare(int size, int groups, int directions)
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[0] = 0x00FF00;
    cev.palette[4] = 0xFFFFFF;
    datakit::CevV1Frame frame;
    frame.width = frame.height = uint16_t(size);
    frame.centerX = int16_t(size / 2);
    frame.centerY = int16_t(size - 1);
    frame.data.assign(size_t(size) * size, char(4));
    cev.frames.push_back(frame);
    for (int cycle = 0; cycle < groups * directions; ++cycle)
        cev.cycles.push_back({0});
    return datakit::WriteCevV1(cev);
}

CEquipColors DrawRow(uint16_t row)
{
    CEquipColors colors;
    for (uint16_t& value : colors.m_values)
        value = row;
    return colors;
}

// Which of white (the body), red, green or blue the pixel shows, under the
// area light's tint: the channel that stands out.
char TopLayer(uint32_t pixel)
{
    const int r = pixel & 0xFF, g = pixel >> 8 & 0xFF, b = pixel >> 16 & 0xFF;
    if (r > 0x20 && g > 0x20 && b > 0x10)
        return 'B';
    if (r > 0x20)
        return 'w';
    if (g > 0x20)
        return 's';
    if (b > 0x10)
        return 'h';
    return '-';
}

const uint16_t kDrawMelee[6] = {34, 33, 33, 0, 0, 0};

} // namespace

class PaperDollDrawTest : public CreatureDrawTest {
protected:
    void SetUp() override
    {
        CreatureDrawTest::SetUp();
        // The display the view's first render would name.
        m_area->m_view.m_pDisplay = &m_app->GetDisplay()->m_vid;
    }
    void MoreFiles() override
    {
        datakit::BmpImage gradient;
        gradient.width = 12;
        gradient.height = 8;
        gradient.bits = 8;
        gradient.palette.assign(256, 0);
        gradient.pixels.assign(size_t(12) * 8, 7);
        for (int row = 0; row < 4; ++row) {
            const uint32_t c = kDrawRows[row];
            gradient.palette[size_t(row)] = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
            for (int x = 0; x < 12; ++x)
                gradient.pixels[size_t(row) * 12 + x] = uint8_t(row);
        }
        Override("MPALETTE.bmp", datakit::WriteBmp(gradient));
        Override("5000.ini", "[general]\nmove_scale=9\n[character]\nresref=CHMB\nfalse_color=0\nsplit_cevs=0\n"
                             "height_code=WQL\nheight_code_helmet=WQL\n");
        Override("5001.ini", "[general]\nmove_scale=9\nnew_palette=NEWPAL\n[character]\nresref=CHMB\n"
                             "false_color=0\nsplit_cevs=0\nheight_code=WQL\nheight_code_helmet=WQL\n");
        datakit::BmpImage green;
        green.width = green.height = 4;
        green.bits = 8;
        green.palette.assign(256, 0);
        green.palette[4] = 0x00FF00;
        green.pixels.assign(16, 4);
        Override("NEWPAL.bmp", datakit::WriteBmp(green));
        Override("CHMB1G1.cev", DrawSquare(20, 11, 9));
        Override("WQLSWG1.cev", DrawSquare(12, 11, 9));
        Override("WQLD1G1.cev", DrawSquare(16, 11, 9));
        Override("WQLH1G1.cev", DrawSquare(8, 11, 9));
        Override("MGNLG1.cev", DrawSquare(20, 6, 8));
        Override("MGNLG1E.cev", DrawSquare(20, 6, 8));
        Override("MGNLSG1.cev", DrawSquare(12, 6, 8));
        Override("MGNLSG1E.cev", DrawSquare(12, 6, 8));
    }
    // The member's body replaced by a new one of the id.
    template <class Kind>
    Kind& Body(uint16_t id)
    {
        delete m_member->m_pAnimation;
        // The creature's colours: every range on the white row.
        static const uint8_t kWhite[7] = {};
        m_member->m_pAnimation = CGameAnimationType::CreateAnimationType(id, kWhite, 0);
        auto* kind = dynamic_cast<Kind*>(m_member->m_pAnimation);
        EXPECT_NE(kind, nullptr);
        return *kind;
    }
    char Top()
    {
        Draw(m_member);
        return TopLayer(m_gl->PixelAt(kMemberAt.x, kMemberAt.y - 3));
    }
};

TEST_F(PaperDollDrawTest, TheLayerOnTopFollowsTheStoredDirection)
{
    auto& c = Body<CGameAnimationTypeCharacter>(0x5000);
    c.EquipWeapon("SW", DrawRow(1), 0, kDrawMelee);
    c.EquipShield("D1", DrawRow(2));
    c.EquipHeadgear("H1", DrawRow(3));
    const struct {
        int facing;
        uint32_t flags;
        char top;
    } cases[] = {
        {0, 0, 'w'},    {2, 0, 'w'},    {14, 0, 'w'}, {3, 0, 's'}, {7, 0, 's'}, {9, 0, 's'},
        {5, 0x80, 'w'}, {9, 0x80, 'w'}, {8, 0, 'h'},  {8, 0x80, 'h'},
    };
    for (const auto& k : cases) {
        c.EquipWeapon("SW", DrawRow(1), k.flags, kDrawMelee);
        c.SetDirection(k.facing);
        EXPECT_EQ(Top(), k.top) << "facing " << k.facing << " flags " << k.flags;
    }
    // Twitching hides every layer; casting hides weapon and shield.
    c.SetDirection(0);
    c.SetSequence(9);
    EXPECT_EQ(Top(), 'B');
    c.SetSequence(2);
    EXPECT_EQ(c.m_renderWeapons, 0);
    c.SetSequence(7);
    EXPECT_EQ(Top(), 'w');
    // Frames step the body, and every shown layer copies its frame.
    c.IncrementFrame();
    EXPECT_EQ(c.m_currentWeaponCell->m_nCurrentFrame, c.m_currentCell->m_nCurrentFrame);
    EXPECT_EQ(c.m_currentHelmetCell->m_nCurrentFrame, c.m_currentCell->m_nCurrentFrame);
}

TEST_F(PaperDollDrawTest, ALayeredMonstersWeaponOnTopByFacing)
{
    g_pPellix->m_bUseMirrorFX = 0;
    auto& m = Body<CGameAnimationTypeMonsterLayered>(0x8000);
    const struct {
        int facing;
        uint32_t flags;
        char top;
    } cases[] = {
        {0, 0, 'w'}, {4, 0, 'B'}, {4, 0x80, 'w'}, {8, 0, 'B'}, {10, 0, 'w'}, {10, 0x80, 'B'}, {9, 0, 'w'},
    };
    for (const auto& k : cases) {
        m.EquipWeapon("S1", DrawRow(1), k.flags, kDrawMelee);
        m.SetDirection(k.facing);
        EXPECT_EQ(Top(), k.top) << "facing " << k.facing << " flags " << k.flags;
    }
}

TEST_F(PaperDollDrawTest, AReplacementPaletteRecoloursTheBodyAlone)
{
    auto& plain = Body<CGameAnimationTypeCharacter>(0x5000);
    plain.SetDirection(8);
    EXPECT_EQ(Top(), 'B');
    auto& c = Body<CGameAnimationTypeCharacter>(0x5001);
    c.SetDirection(0);
    // The body's own white becomes the replacement's green...
    EXPECT_EQ(Top(), 's');
    // ...while a blue helmet drawn over it keeps its own palette.
    c.EquipHeadgear("H1", DrawRow(3));
    c.SetDirection(8);
    EXPECT_EQ(Top(), 'h');
    EXPECT_EQ(TopLayer(m_gl->PixelAt(kMemberAt.x - 8, kMemberAt.y - 3)), 's');
}
