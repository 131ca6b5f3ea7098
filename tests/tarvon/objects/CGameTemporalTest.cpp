// Temporals in a real area: their duration, drift and save rule, and what
// each blocked mode does at the wall column of the test map (pixels 640 to
// 655).

#include "tarvon/anim/CGameAnimationTypeEffect.h"
#include "tarvon/anim/CGameAnimationTypeTownStatic.h"
#include "tarvon/objects/CTemporalAnimationModel.h"
#include "tests/tarvon/projectiles/BlastRingFixture.h"
#include "tools/datakit/AnimationWriter.h"

#include <typeinfo>

namespace {

using CGameTemporalTest = BlastRingTest;

// The effect body a temporal of family 0 carries.
const CGameAnimationTypeEffect& Effect(const CGameTemporal* temporal)
{
    static const CGameAnimationTypeEffect none(0, nullptr, 0);
    const auto* effect = dynamic_cast<const CGameAnimationTypeEffect*>(temporal->m_animation.get());
    EXPECT_NE(effect, nullptr);
    return effect != nullptr ? *effect : none;
}

// The facing an effect or town-static body was given, -1 for other kinds.
int32_t Facing(const CGameAnimationType* animation)
{
    if (auto* effect = dynamic_cast<const CGameAnimationTypeEffect*>(animation))
        return effect->m_direction;
    if (auto* town = dynamic_cast<const CGameAnimationTypeTownStatic*>(animation))
        return town->m_direction;
    return -1;
}

// A temporal reads seven colour ranges.
const uint8_t kRanges[7] = {3, 4, 5, 6, 7, 8, 9};

// The packed value: the duration with the blocked mode in bits 24 to 31.
uint64_t Packed(uint16_t duration, uint8_t mode = 0)
{
    return uint64_t(mode) << 24 | duration;
}

TEST_F(CGameTemporalTest, ADurationCountsDownWhileEndlessOnesStayAndMaySave)
{
    StartRing();
    const struct {
        const char* name;
        uint16_t duration;
        int lastsUpdates;  // updates survived; -1 never ends
        bool canSave;
    } cases[] = {
        {"one tick", 1, 0, false},
        {"five ticks", 5, 4, false},
        {"endless", CGameTemporal::kForever, -1, true},
        // A body without frames has ended its sequence at once.
        {"until the sequence ends", 0, 0, false},
    };
    for (const auto& c : cases) {
        const CPoint velocity(3 * 1024, -1024);
        CGameTemporal* temporal = CGameTemporal::Create(0x600, 0x10029, kRanges, CResRef(), m_area,
                                                        CPoint(200 * 1024, 300 * 1024), 0, velocity,
                                                        Packed(c.duration), DRAW_LIST_BACK);
        ASSERT_NE(temporal, nullptr) << c.name;
        const int32_t id = temporal->m_id;
        EXPECT_EQ(temporal->m_projectileNumber, 0x29) << c.name;
        EXPECT_EQ(temporal->GetListType(), DRAW_LIST_BACK);
        EXPECT_EQ(temporal->m_position, CPoint(200, 300));
        uint32_t strref = 0;
        EXPECT_EQ(temporal->CanSaveGame(strref), c.canSave) << c.name;
        EXPECT_EQ(strref, c.canSave ? uint32_t(-1) : CGameTemporal::kStrrefCannotSave) << c.name;
        const int runs = c.lastsUpdates < 0 ? 100 : c.lastsUpdates;
        for (int i = 0; i < runs; ++i)
            temporal->AIUpdate();
        ASSERT_TRUE(Alive(id)) << c.name;
        // It drifts by its velocity, kept in 1/1024 pixel.
        EXPECT_EQ(temporal->m_position, CPoint(200 + 3 * runs, 300 - runs)) << c.name;
        if (c.lastsUpdates >= 0) {
            temporal->AIUpdate();
            EXPECT_FALSE(Alive(id)) << c.name;
        } else {
            EXPECT_EQ(temporal->CatchUpElapsedTime(5000), 1);
            EXPECT_TRUE(Alive(id));
            temporal->RemoveFromArea();
            EXPECT_FALSE(Alive(id));
        }
    }
    // A finite one leaves when time passed without it.
    CGameTemporal* brief = CGameTemporal::Create(0x600, 0, nullptr, CResRef(), m_area, CPoint(0, 0), 0, CPoint(0, 0),
                                                 Packed(40), DRAW_LIST_FRONT);
    ASSERT_NE(brief, nullptr);
    const int32_t id = brief->m_id;
    EXPECT_EQ(brief->CatchUpElapsedTime(10), 0);
    EXPECT_FALSE(Alive(id));
}

TEST_F(CGameTemporalTest, AtAWallItBouncesDisappearsOrStopsByItsMode)
{
    StartRing();
    for (uint8_t mode : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        // Two pixels a tick from x 630: the fifth update enters the wall.
        CGameTemporal* temporal = CGameTemporal::Create(0x600, 0, nullptr, CResRef(), m_area,
                                                        CPoint(630 * 1024, 300 * 1024), 0, CPoint(2048, 0),
                                                        Packed(100, mode), DRAW_LIST_FRONT);
        ASSERT_NE(temporal, nullptr);
        const int32_t id = temporal->m_id;
        ASSERT_NE(temporal->m_animation, nullptr);
        EXPECT_EQ(Effect(temporal).m_direction, 12) << "facing right";
        for (int i = 0; i < 4; ++i)
            temporal->AIUpdate();
        EXPECT_EQ(temporal->m_position.x, 638);
        temporal->AIUpdate();
        if (mode == 1) {
            EXPECT_FALSE(Alive(id));
            continue;
        }
        ASSERT_TRUE(Alive(id));
        if (mode == 0) {
            EXPECT_EQ(temporal->m_position.x, 636) << "back by twice its step";
            EXPECT_EQ(temporal->m_velocity, CPoint(-2048, 0));
            EXPECT_EQ(Effect(temporal).m_direction, 4) << "turned to the left";
            EXPECT_EQ(temporal->m_bMoving, 1);
        } else {
            EXPECT_EQ(temporal->m_position.x, 640);
            EXPECT_EQ(temporal->m_bMoving, 0) << "stopped, and so no longer drawn";
        }
        temporal->RemoveFromArea();
    }
}

} // namespace

// A run of temporals shares one kept animation; each must start exactly as
// one whose animation is made afresh: same INI values, speed, ellipse,
// colours and its own facing, and a new id or colours read anew.
TEST_F(CGameTemporalTest, ATemporalFromAKeptAnimationStartsLikeOneMadeAfresh)
{
    StartRing({{datakit::AnimationIniName(0x610) + ".ini",
                "[general]\nmovement=4\nellipse=10\ncolor_blood=12\nHEIGHT=70\npersonal_space=2\nsound_freq=9\n"},
               {datakit::AnimationIniName(0x6A2) + ".ini", "[general]\nmovement=7\nellipse=16\npersonal_space=5\n"}});
    const uint8_t colors[7] = {3, 4, 5, 6, 0, 0, 0};
    const uint8_t otherColors[7] = {9, 4, 5, 6, 0, 0, 1};
    const struct {
        uint16_t id;
        const uint8_t* colors;
        CPoint velocity;
    } cases[] = {
        {0x610, colors, {1024, 0}},     {0x610, colors, {0, -2048}},   {0x6A2, colors, {-1024, 1024}},
        {0x610, otherColors, {0, 1024}}, {0x610, colors, {-512, -512}}, {0x4001, colors, {1024, 1024}},
        {0xF000, colors, {1024, 0}},    {0x610, nullptr, {0, 0}},
    };
    CTemporalAnimationModel model;
    for (const auto& c : cases) {
        CGameTemporal* kept = CGameTemporal::Create(c.id, 0, c.colors, CResRef(), m_area, CPoint(100 * 1024, 100 * 1024),
                                                    0, c.velocity, 5, DRAW_LIST_BACK, &model);
        CGameTemporal* fresh = CGameTemporal::Create(c.id, 0, c.colors, CResRef(), m_area,
                                                     CPoint(100 * 1024, 100 * 1024), 0, c.velocity, 5, DRAW_LIST_BACK);
        ASSERT_TRUE(kept != nullptr && fresh != nullptr);
        const CGameAnimationType* a = kept->m_animation.get();
        const CGameAnimationType* b = fresh->m_animation.get();
        ASSERT_EQ(a == nullptr, b == nullptr) << std::hex << c.id;
        if (a != nullptr) {
            EXPECT_EQ(typeid(*a), typeid(*b)) << std::hex << c.id;
            EXPECT_EQ(a->m_animationID, c.id);
            EXPECT_EQ(Facing(a), Facing(b)) << std::hex << c.id;
            EXPECT_EQ(a->GetListType(), b->GetListType());
            EXPECT_EQ(a->GetMoveScale(), b->GetMoveScale()) << std::hex << c.id;
            EXPECT_EQ(a->GetMoveScaleBase(), b->GetMoveScaleBase());
            EXPECT_EQ(a->GetPathSmooth(), b->GetPathSmooth());
            EXPECT_EQ(a->GetPersonalSpace(), b->GetPersonalSpace()) << std::hex << c.id;
            EXPECT_EQ(a->GetEllipseRect(), b->GetEllipseRect()) << std::hex << c.id;
            EXPECT_EQ(a->GetHeight(), b->GetHeight());
            EXPECT_EQ(a->GetSoundFreq(), b->GetSoundFreq());
            EXPECT_EQ(a->m_colorBlood, b->m_colorBlood);
            if (auto* effect = dynamic_cast<const CGameAnimationTypeEffect*>(a)) {
                EXPECT_EQ(0, std::memcmp(effect->m_colorRanges, Effect(fresh).m_colorRanges, sizeof(effect->m_colorRanges)))
                    << std::hex << c.id;
            }
        }
        kept->RemoveFromArea();
        fresh->RemoveFromArea();
    }
    // The INI really was read: the kept copies are not the plain defaults.
    CGameTemporal* probe = CGameTemporal::Create(0x6A2, 0, colors, CResRef(), m_area, CPoint(0, 0), 0, CPoint(0, 0), 5,
                                                 DRAW_LIST_BACK, &model);
    ASSERT_TRUE(probe != nullptr && probe->m_animation);
    EXPECT_EQ(probe->m_animation->GetPersonalSpace(), 5);
    EXPECT_EQ(probe->m_animation->GetMoveScaleBase(), 7);
    probe->RemoveFromArea();
}

// A ring hands its four colour bytes to its temporals; the locations beyond
// them are plain.
TEST_F(CGameTemporalTest, RingTemporalsTakeTheRingsFourColoursAndNoMore)
{
    StartRing();
    CGameFireball3d* ring = Ring(3);
    RunRing(ring->m_id, 3);
    const std::vector<CGameTemporal*> made = Temporals();
    ASSERT_FALSE(made.empty());
    const uint8_t expected[7] = {blastring::kColors[0], blastring::kColors[1], blastring::kColors[2],
                                 blastring::kColors[3], 0, 0, 0};
    for (CGameTemporal* temporal : made) {
        ASSERT_TRUE(temporal->m_animation);
        EXPECT_EQ(0, std::memcmp(Effect(temporal).m_colorRanges, expected, sizeof(expected)));
    }
}
