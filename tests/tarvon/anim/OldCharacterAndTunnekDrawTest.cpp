// The older paper-doll character and the burrowing monster drawn through
// the area view's effect buffer on a real GL context over a white area,
// read back: the shadow under everything, the layer order by facing and
// the weapon's item flag, mirrored walking under "Sprite Mirror", and the
// burrowing monster's D part under its main part.

#include "tarvon/anim/CGameAnimationTypeCharacterOld.h"
#include "tarvon/anim/CGameAnimationTypeMonsterTunnek.h"

#include "tests/tarvon/anim/MonsterDrawFixture.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kOldWhite = 0xFFFFFFFFu;
// Gradient rows (0x00RRGGBB) that colour the item layers: 1 weapon,
// 2 shield, 3 helmet.
constexpr uint32_t kOldRows[4] = {0xFFFFFF, 0xC00000, 0x00C000, 0x0000C0};
constexpr int kOldBodyTag = 1, kOldShadowTag = 2, kOldShadowMirroredTag = 3;

// The body is 20 x 20 standing on (100, 120): x 90-109, y 101-120. Item
// layers are 30 x 30 squares around it (x 85-114, y 91-120), the shadow a
// 40 x 4 bar at the feet (x 80-119, y 117-120).
const CPoint kOldFoot(100, 120), kOldBodyPoint(100, 110), kOldItemsOnly(88, 95), kOldShadowOnly(82, 118),
    kOldBodyLeftCorner(90, 101), kOldBodyRightCorner(109, 101), kOldShadowLeftCorner(80, 117), kOldShadowRightCorner(119, 117);

// A square of `size` pixels in palette entry 4 (the first of colour range
// 0) for 64 cycles, its foot at the middle of its bottom row.
std::string OldItemSquare(int size)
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
    for (int cycle = 0; cycle < 64; ++cycle)
        cev.cycles.push_back({0});
    return datakit::WriteCevV1(cev);
}

CEquipColors OldItemRow(uint16_t row)
{
    CEquipColors colors;
    for (uint16_t& value : colors.m_values)
        value = row;
    return colors;
}

} // namespace

class OldBodyDrawTest : public MonsterDrawFixture {
protected:
    void SetUp() override
    {
        MonsterDrawFixture::SetUp();
        datakit::BmpImage gradient;
        gradient.width = 12;
        gradient.height = 4;
        gradient.bits = 8;
        gradient.palette.assign(256, 0);
        gradient.pixels.assign(size_t(12) * 4, 0);
        for (int row = 0; row < 4; ++row) {
            gradient.palette[size_t(row)] = kOldRows[row];
            for (int x = 0; x < 12; ++x)
                gradient.pixels[size_t(row) * 12 + x] = uint8_t(row);
        }
        Override("MPALETTE.bmp", datakit::WriteBmp(gradient));
    }
};

class CGameAnimationTypeCharacterOldRenderTest : public OldBodyDrawTest {
protected:
    void SetUp() override
    {
        OldBodyDrawTest::SetUp();
        Ini(0x6600, {{"general", {}},
                     {"character_old", {{"resref", "UTAM"}, {"false_color", "0"}, {"height_code", "WPM"},
                                        {"height_code_helmet", "WPM"}}}});
        Cell("UTAM1G1", kOldBodyTag, {64, 1, 20, 20, 10, 19});
        Cell("CSHDG1", kOldShadowTag, {64, 1, 40, 4, 20, 3});
        Cell("CSHDG1X", kOldShadowMirroredTag, {64, 1, 40, 4, 20, 3});
        for (const char* item : {"WPMSWG1", "WPMSHG1", "WPMHMG1"})
            Override(std::string(item) + ".cev", OldItemSquare(30));
        StartDrawing();
    }
    std::unique_ptr<CGameAnimationTypeCharacterOld> Dressed(int32_t facing, uint32_t weaponFlags, bool weapon,
                                                            bool shield, bool helmet)
    {
        auto c = Make<CGameAnimationTypeCharacterOld>(0x6600, facing);
        if (weapon)
            c->EquipWeapon("SW", OldItemRow(1), weaponFlags, nullptr);
        if (shield)
            c->EquipShield("SH", OldItemRow(2));
        if (helmet)
            c->EquipHeadgear("HM", OldItemRow(3));
        Rolls({0});
        c->SetSequence(7);
        return c;
    }
    // Which of the body (b), weapon (w), shield (s), helmet (h), shadow (d)
    // or nothing (-) the pixel shows.
    char Seen(CGameAnimationTypeCharacterOld& c, const CPoint& at)
    {
        const uint32_t pixel = DrawAndRead(c, kOldFoot, at);
        if (pixel == kOldWhite)
            return '-';
        if (Near(pixel, Screen(kOldRows[1]), 8))
            return 'w';
        if (Near(pixel, Screen(kOldRows[2]), 8))
            return 's';
        if (Near(pixel, Screen(kOldRows[3]), 8))
            return 'h';
        if (Near(pixel, Screen(datakit::MarkedCellColor(kOldBodyTag, c.m_body.m_drawn->m_nCurrentSequence, 0))))
            return 'b';
        if (Near(pixel, Screen(datakit::MarkedCellColor(kOldShadowTag, c.m_shadow.m_drawn->m_nCurrentSequence, 0))))
            return 'd';
        return '?';
    }
};

TEST_F(CGameAnimationTypeCharacterOldRenderTest, LayersStackByFacingAndTheWeaponFlag)
{
    const struct {
        int32_t facing;
        uint32_t flags;
        bool weapon, shield, helmet;
        char onBody, besideBody;
    } cases[] = {
        // Facing 0: body, helmet, shield, weapon.
        {0, 0, true, true, true, 'w', 'w'},
        {0, 0, false, true, true, 's', 's'},
        {0, 0, false, false, true, 'h', 'h'},
        // Facing 4: the weapon under the body, or over all with flag 0x80.
        {4, 0, true, false, false, 'b', 'w'},
        {4, 0, true, true, false, 's', 's'},
        {4, 0x80, true, true, true, 'w', 'w'},
        // Facing 8: shield, weapon, body, helmet.
        {8, 0, true, true, false, 'b', 'w'},
        {8, 0, true, true, true, 'h', 'h'},
        {8, 0, false, true, false, 'b', 's'},
    };
    for (const auto& k : cases) {
        auto c = Dressed(k.facing, k.flags, k.weapon, k.shield, k.helmet);
        SCOPED_TRACE(testing::Message() << "facing " << k.facing << " flags " << k.flags << " layers " << k.weapon
                                        << k.shield << k.helmet);
        EXPECT_EQ(Seen(*c, kOldBodyPoint), k.onBody);
        EXPECT_EQ(Seen(*c, kOldItemsOnly), k.besideBody);
        // The shadow lies under everything, the items beside the body too.
        EXPECT_EQ(Seen(*c, kOldShadowOnly), 'd');
    }
    // Casting hides the weapons: the body shows again.
    auto caster = Dressed(0, 0, true, true, false);
    Rolls({0});
    caster->SetSequence(2);
    EXPECT_EQ(Seen(*caster, kOldItemsOnly), '-');
}

TEST_F(CGameAnimationTypeCharacterOldRenderTest, MirroredWalkingAndItsShadow)
{
    SpriteMirror(true);
    auto c = Make<CGameAnimationTypeCharacterOld>(0x6600, 12);
    c->SetSequence(10);
    // Facing 12 walks on G1 cycle 2 drawn mirrored: the marked corner flips.
    EXPECT_TRUE(Near(DrawAndRead(*c, kOldFoot, kOldBodyPoint), Screen(datakit::MarkedCellColor(kOldBodyTag, 2, 0))));
    EXPECT_TRUE(Near(DrawAndRead(*c, kOldFoot, kOldBodyRightCorner), Screen(datakit::kMarkedCellMarker)));
    EXPECT_FALSE(Near(DrawAndRead(*c, kOldFoot, kOldBodyLeftCorner), Screen(datakit::kMarkedCellMarker)));
    // The shadow takes its mirrored file's cycle 6, flipped with the buffer.
    EXPECT_TRUE(Near(DrawAndRead(*c, kOldFoot, kOldShadowOnly), Screen(datakit::MarkedCellColor(kOldShadowMirroredTag, 6, 0))));
    EXPECT_TRUE(Near(DrawAndRead(*c, kOldFoot, kOldShadowRightCorner), Screen(datakit::kMarkedCellMarker)));

    // Unmirrored facing 2: the corners as stored.
    c->SetDirection(2);
    EXPECT_TRUE(Near(DrawAndRead(*c, kOldFoot, kOldBodyLeftCorner), Screen(datakit::kMarkedCellMarker)));
    EXPECT_TRUE(Near(DrawAndRead(*c, kOldFoot, kOldShadowLeftCorner), Screen(datakit::kMarkedCellMarker)));
}

TEST_F(CGameAnimationTypeCharacterOldRenderTest, OutlinesWidenTheBlit)
{
    auto plain = Dressed(0, 0, false, false, false);
    const CPoint beside(kOldShadowLeftCorner.x - 2, kOldShadowOnly.y);
    EXPECT_EQ(DrawAndRead(*plain, kOldFoot, beside), kOldWhite);
    Outlines(true);
    auto outlined = Dressed(0, 0, false, false, false);
    EXPECT_NE(DrawAndRead(*outlined, kOldFoot, beside), kOldWhite);
}

class CGameAnimationTypeMonsterTunnekRenderTest : public OldBodyDrawTest {
protected:
    void SetUp() override
    {
        OldBodyDrawTest::SetUp();
        Cell("MAKHG1", 1, {40, 1, 20, 20, 10, 19});
        Cell("MAKHDG1", 2, {40, 1, 30, 30, 15, 29});
        StartDrawing();
    }
};

TEST_F(CGameAnimationTypeMonsterTunnekRenderTest, TheDPartLiesUnderTheMainPart)
{
    auto t = Make<CGameAnimationTypeMonsterTunnek>(0x3000, 0);
    ASSERT_NE(t, nullptr);
    const int32_t cycle = t->m_main.m_drawn->m_nCurrentSequence;
    EXPECT_TRUE(Near(DrawAndRead(*t, kOldFoot, kOldBodyPoint), Screen(datakit::MarkedCellColor(1, cycle, 0))));
    EXPECT_TRUE(Near(DrawAndRead(*t, kOldFoot, kOldItemsOnly), Screen(datakit::MarkedCellColor(2, cycle, 0))));
}
