// The monster kinds drawn through the area view's effect buffer on a real
// GL context over a white area, read back: levels, glow, tint lowering,
// replacement palettes, outlines, mirroring and the weapon's layering.

#include "tarvon/anim/CGameAnimationTypeMonster.h"
#include "tarvon/anim/CGameAnimationTypeMonsterKelvane.h"
#include "tarvon/anim/CGameAnimationTypeMonsterOld.h"

#include "tests/tarvon/anim/MonsterDrawFixture.h"
#include "tools/datakit/BmpWriter.h"

#include <gtest/gtest.h>

namespace {

// SetUp writes one INI for each of these ids. Each differs from kDrawPlain by at most one key, so
// a change in colour can be put down to that key.
constexpr uint16_t kDrawPlain = 0x7F10, kTranslucent = 0x7F11, kGlowing = 0x7F12, kBrightest = 0x7F13,
                   kLightSource = 0x7F14, kMultiply = 0x7F15, kRecoloured = 0x7F16;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kNewColour = 0x2040A0;

// The body is 20 x 20 with its foot point at (10, 19); drawn at (100, 120)
// it covers x 90-109, y 101-120. The weapon is a 40 x 4 bar above it,
// x 80-119, y 80-83.
const CPoint kFoot(100, 120), kBodyPoint(100, 110), kWeaponOnly(85, 82), kLeftCorner(90, 101), kRightCorner(109, 101);

uint32_t BodyColour(int tag, int cycle)
{
    // The colour comes from the cell set's tag and the cycle, so one pixel tells both which file
    // and which cycle was drawn. The last argument stays 0 because the cells here have one frame a
    // cycle.
    return datakit::MarkedCellColor(tag, cycle, 0);
}

} // namespace

class CGameAnimationTypeMonsterRenderTest : public MonsterDrawFixture {
protected:
    void SetUp() override
    {
        MonsterDrawFixture::SetUp();
        // Both lists are taken by value, so the shared keys can be put in front of an id's own
        // without touching the caller's.
        const auto ini = [this](uint16_t id, std::vector<std::pair<std::string, std::string>> general,
                                std::vector<std::pair<std::string, std::string>> own) {
            own.insert(own.begin(), {{"resref", "MDRW"}, {"false_color", "0"}});
            Ini(id, {{"general", general}, {"monster", own}});
        };
        ini(kDrawPlain, {}, {});
        ini(kTranslucent, {}, {{"translucent", "1"}});
        ini(kGlowing, {}, {{"glow", "MDGL"}});
        ini(kBrightest, {{"brightest", "1"}}, {});
        ini(kLightSource, {{"light_source", "1"}}, {});
        ini(kMultiply, {{"multiply_blend", "1"}}, {});
        ini(kRecoloured, {}, {{"new_palette", "MDPAL"}});
        // 63 cycles are seven groups of nine facings, one frame each.
        const datakit::MarkedCellShape body{63, 1, 20, 20, 10, 19};
        Cell("MDRWG1", 1, body);
        Cell("MDRWG2", 2, body);
        Cell("MDGLG1", 5, body);
        Cell("MDGLG2", 6, body);
        // With its centre at (20, 40) the bar starts at 100 - 20 = 80 and 120 - 40 = 80. It ends
        // at y 83, clear of the body's top at 101, so each layer can be read at a point the other
        // does not cover.
        Cell("MDRWG1SW", 3, {63, 1, 40, 4, 20, 40});
        Cell("MDRWG2SW", 4, {63, 1, 40, 4, 20, 40});
        datakit::BmpImage palette;
        palette.width = palette.height = 1;
        // All 256 entries hold the same colour, so the body reads as kNewColour whichever palette
        // index its pixels use.
        palette.palette.assign(256, kNewColour);
        palette.pixels = {1};
        Override("MDPAL.bmp", datakit::WriteBmp(palette));
        // Drawing starts after the files are written. A test that adds files later has to call
        // Rescan before it makes a monster from them.
        StartDrawing();
    }
    static void Equip(CGameAnimationType& animation, uint32_t flags = 0)
    {
        animation.EquipWeapon(CString("SW"), CEquipColors{}, flags, nullptr);
    }
};

TEST_F(CGameAnimationTypeMonsterRenderTest, LevelsGlowAndTheLoweredTint)
{
    // Ready is group 1 of nine facings, so facing 0 is cycle 9 * 1 + 0 = 9 and facing 7, used
    // further down, is cycle 16.
    const uint32_t body = BodyColour(1, 9);  // ready, facing 0
    const struct {
        const char* what;
        uint16_t id;
        int32_t transparency;
        // OverWhite is given 255 minus the level: level 128 gives 127 and level 100 gives 155. At
        // level 255 nothing of the body is left and the ground stays white.
        uint32_t expected;
    } levels[] = {
        {"opaque", kDrawPlain, 0, Screen(body)},
        {"translucent at 0: level 128", kTranslucent, 0, OverWhite(body, 127)},
        {"transparency 100: level 100", kDrawPlain, 100, OverWhite(body, 155)},
        {"translucent at 255: the level stays 255", kTranslucent, 255, kWhite},
        {"a glow layer is never transparent and lies over the body", kGlowing, 100, Screen(BodyColour(5, 9))},
    };
    for (const auto& k : levels) {
        auto monster = Make<CGameAnimationTypeMonster>(k.id);
        ASSERT_NE(monster, nullptr) << k.what;
        // The light tint is white here, so the level alone can change the body's colour.
        const uint32_t seen = DrawAndRead(*monster, kFoot, kBodyPoint, 0xFFFFFF, k.transparency);
        EXPECT_TRUE(Near(seen, k.expected)) << k.what << std::hex << ": " << seen << " not " << k.expected;
    }

    // A light tint of 0x404040 lowers a plain body's cell tint to it.
    uint32_t darker = 0;
    // Scales each 8-bit channel by 0x40 / 255, with 127 added so that the division rounds to
    // nearest: 255 becomes (255 * 64 + 127) / 255 = 64.
    for (int shift = 0; shift < 24; shift += 8)
        darker |= uint32_t(((body >> shift & 0xFF) * 0x40 + 127) / 255) << shift;
    auto plain = Make<CGameAnimationTypeMonster>(kDrawPlain);
    EXPECT_TRUE(Near(DrawAndRead(*plain, kFoot, kBodyPoint, 0x404040), Screen(darker), 4));
    // The lowered tint lasts for the draw only. If it stayed in the cell, later draws would start
    // from the darker colour.
    EXPECT_EQ(plain->m_cellG1.GetTintColor(), 0xFFFFFFu);  // put back
    // Bright, lit and multiplied bodies keep their colour under it.
    for (uint16_t id : {kBrightest, kLightSource, kMultiply}) {
        auto lit = Make<CGameAnimationTypeMonster>(id);
        // The reference is the same monster under a white tint, so no blended colour has to be
        // worked out for the three modes.
        const uint32_t untinted = DrawAndRead(*lit, kFoot, kBodyPoint, 0xFFFFFF);
        EXPECT_EQ(DrawAndRead(*lit, kFoot, kBodyPoint, 0x404040), untinted) << std::hex << id;
        // Without this check, a body drawn dark under both tints would pass the comparison above.
        EXPECT_FALSE(Near(untinted, Screen(darker), 4)) << std::hex << id;
    }
}

TEST_F(CGameAnimationTypeMonsterRenderTest, WeaponPaletteMirrorAndOutline)
{
    auto recoloured = Make<CGameAnimationTypeMonster>(kRecoloured);
    Equip(*recoloured);
    EXPECT_TRUE(Near(DrawAndRead(*recoloured, kFoot, kBodyPoint), Screen(kNewColour)));
    // Tag 3 is the weapon's own file: the replacement palette recolours the body and leaves the
    // weapon's colours alone.
    EXPECT_TRUE(Near(DrawAndRead(*recoloured, kFoot, kWeaponOnly), Screen(BodyColour(3, 9))));
    // Hidden by death, the weapon is not drawn.
    recoloured->SetSequence(5);
    // The bar was read at this same point just before, so white also shows that each draw starts
    // from a fresh area.
    EXPECT_EQ(DrawAndRead(*recoloured, kFoot, kWeaponOnly), kWhite);

    // Facing 9 is stored facing 7 drawn mirrored: the marked corner flips.
    auto monster = Make<CGameAnimationTypeMonster>(kDrawPlain, 7);
    EXPECT_TRUE(Near(DrawAndRead(*monster, kFoot, kLeftCorner), Screen(datakit::kMarkedCellMarker)));
    EXPECT_TRUE(Near(DrawAndRead(*monster, kFoot, kRightCorner), Screen(BodyColour(1, 16))));
    monster->SetDirection(9);
    EXPECT_TRUE(Near(DrawAndRead(*monster, kFoot, kRightCorner), Screen(datakit::kMarkedCellMarker)));
    // Facing 9 maps to 16 - 9 = 7, so the colour is still that of cycle 16 and only the marked
    // corner has changed sides.
    EXPECT_TRUE(Near(DrawAndRead(*monster, kFoot, kLeftCorner), Screen(BodyColour(1, 16))));

    // Outlines: the frame grows and the blit goes through the outline
    // program, which marks the ground around the body.
    const CPoint beside(kLeftCorner.x - 2, kBodyPoint.y);
    EXPECT_EQ(DrawAndRead(*monster, kFoot, beside), kWhite);
    Outlines(true);
    auto outlined = Make<CGameAnimationTypeMonster>(kDrawPlain, 7);
    // This checks only that something was drawn two pixels left of the body, not the outline's
    // colour.
    EXPECT_NE(DrawAndRead(*outlined, kFoot, beside), kWhite);
}

TEST_F(CGameAnimationTypeMonsterRenderTest, OldKindMirrorsUnderTheSetting)
{
    Ini(0x7001, {{"general", {}}, {"monster_old", {{"resref", "MDRW"}, {"false_color", "0"}}}});
    // The INI was added after StartDrawing, so it has to be picked up before the monster is made.
    Rescan();
    SpriteMirror(true);
    auto old = Make<CGameAnimationTypeMonsterOld>(0x7001, 12);
    ASSERT_NE(old, nullptr);
    old->SetSequence(7);
    // Facing 12 draws facing 4's cycle of the ready group, mirrored.
    EXPECT_TRUE(Near(DrawAndRead(*old, kFoot, kRightCorner), Screen(datakit::kMarkedCellMarker)));
    // The old kind has eight cycles a group, one for two facings: 12 mirrors to 16 - 12 = 4, which
    // is 4 / 2 = 2 within group 1, so cycle 10.
    EXPECT_TRUE(Near(DrawAndRead(*old, kFoot, kBodyPoint), Screen(BodyColour(1, 8 + 2))));
}

TEST_F(CGameAnimationTypeMonsterRenderTest, KelvaneWeaponSidesByFacingAndHand)
{
    Ini(0xE001, {{"general", {}}, {"monster_kelvane", {{"resref", "MKDR"}}}});
    // Body and weapon share one shape and foot point and cover each other exactly, so the colour
    // at kBodyPoint is that of the layer drawn last.
    const datakit::MarkedCellShape shape{8, 1, 20, 20, 10, 19};
    Cell("MKDRSc", 1, shape);
    Cell("MKDRScE", 2, shape);
    Cell("MKDRSA1", 3, shape);
    Cell("MKDRSSc", 3, shape);
    Cell("MKDRSScE", 4, shape);
    Rescan();
    const struct {
        bool mirror;
        int32_t facing;
        uint32_t hand;
        bool weaponOver;
    } cases[] = {
        {false, 4, 0x80, true}, {false, 4, 0, false}, {false, 8, 0x80, false}, {false, 8, 0, false},
        {false, 1, 0, true},    {false, 10, 0x80, false}, {true, 12, 0x80, true}, {true, 12, 0, false},
    };
    for (const auto& k : cases) {
        // Set again for every row and before the monster is made, so that no row runs under the
        // setting of the one before.
        SpriteMirror(k.mirror);
        auto monster = Make<CGameAnimationTypeMonsterKelvane>(0xE001, k.facing);
        ASSERT_NE(monster, nullptr);
        Equip(*monster, k.hand);
        // Two facings share a cycle. Mirrored facing 12 gives (17 - 12) / 2 = 2, the same cycle as
        // facing 4; unmirrored facing 10 gives 10 / 2 = 5.
        const int cycle = k.mirror && k.facing > 9 ? ((17 - k.facing) % 16) / 2 : k.facing / 2;
        // Facings above 9 come from the files ending in E, tags 2 and 4, unless mirroring is on;
        // then the plain files, tags 1 and 3, serve them too.
        const int bodyTag = !k.mirror && k.facing > 9 ? 2 : 1, weaponTag = !k.mirror && k.facing > 9 ? 4 : 3;
        const uint32_t expected = BodyColour(k.weaponOver ? weaponTag : bodyTag, cycle);
        EXPECT_TRUE(Near(DrawAndRead(*monster, kFoot, kBodyPoint), Screen(expected)))
            << k.facing << (k.hand ? " left" : " right") << (k.mirror ? " mirrored" : "");
    }
}
