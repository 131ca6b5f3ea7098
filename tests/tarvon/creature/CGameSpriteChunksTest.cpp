// A creature bursting into chunks and playing visual effects on itself,
// over creature files and a search map read through the resource manager.

#include "tarvon/creature/CGameChunk.h"
#include "tarvon/anim/CGameAnimationTypeStandIn.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

using datakit::CreatureFile;

namespace {

// Fixture that gives a creature known measures and reads back what its burst leaves in the area.
// The tests script the rolls, call the creature, then compare the listed chunks and the creature's
// own fields.
class CGameSpriteChunksTest : public CreatureAppTest {
protected:
    CGameSprite& Creature(CGameArea* area)
    {
        CGameSprite* sprite = Build(StandInFile());
        EXPECT_NE(sprite, nullptr);
        CGameAnimationTypeStandIn::Of(sprite->m_pAnimation)->m_boundingRect = CRect(0, 0, 20, 40);
        // The chunk colour is counted from this value in tens: a first roll of 0 leaves 10, the
        // top roll 32767 gives 30.
        sprite->m_nBloodColor = 10;
        if (area != nullptr)
            Place(*sprite, *area, SearchCellCentre(CPoint(2, 2)));
        return *sprite;
    }
    // The chunks listed in the area, by animation.
    std::vector<uint16_t> Chunks(CGameArea& area)
    {
        area.SortDrawLists();
        std::vector<uint16_t> out;
        for (POSITION at = area.m_frontList.GetHeadPosition(); at;) {
            CGameObject* object = nullptr;
            // The list keeps object ids in its pointer-sized slots, so the value is turned into a
            // number and looked up, not dereferenced.
            const int32_t id = int32_t(reinterpret_cast<intptr_t>(area.m_frontList.GetNext(at)));
            // The lookup's result is tested first because object stays null until one is found,
            // and the type before the cast below, which checks nothing itself.
            if (Game().m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess &&
                object->GetObjectType() == 0)
                out.push_back(static_cast<CGameChunk*>(object)->m_animationId);
        }
        return out;
    }
    static std::vector<int> Rolls(int count, int first)
    {
        std::vector<int> rolls{first};
        rolls.resize(size_t(count), 0);
        return rolls;
    }
};

} // namespace

TEST_F(CGameSpriteChunksTest, GoryDeathsByKind)
{
    CGameArea& area = Area({"......", "......", "......", "......", "......"});
    // The count roll scales from 15 bits: 15 << 11 is 30720, and 30720 * 16 / 32768 = 15, so kind
    // 0 goes from 10 chunks to 25.
    const struct {
        int32_t kind;
        int countRoll;
        size_t chunks;
        uint8_t color;
        uint16_t animation;
    } cases[] = {
        {0, 0, 10, 71, 0x0100}, {0, 15 << 11, 25, 71, 0x0100}, {1, 0, 10, 72, 0x0100},
        {2, 0, 7, 70, 0x0230},  {3, 0, 0, 72, 0x0100},
    };
    for (const auto& k : cases) {
        CGameSprite& sprite = Creature(&area);
        // The cases share one area, where earlier chunks may still be listed, so each case is
        // measured by the difference.
        const size_t before = Chunks(area).size();
        // The chunk colour's roll, the new body's (an effect of chunks rolls
        // its group and frame, a body part its frame), then the count's.
        std::vector<int> rolls{32767, 0};
        if (k.animation == 0x0100)
            rolls.push_back(0);
        rolls.push_back(k.countRoll);
        rolls.resize(200, 0);
        Rand(rolls);
        sprite.ExplodeIntoChunks(k.kind);
        EXPECT_EQ(Chunks(area).size() - before, k.chunks) << "kind " << k.kind;
        EXPECT_EQ(sprite.m_height, -20);
        EXPECT_EQ(sprite.m_nChunkColor, 30); // 10 + 2 * 10
        EXPECT_EQ(sprite.m_animationId, k.animation);
        ASSERT_NE(sprite.m_pAnimation, nullptr);
        EXPECT_EQ(sprite.m_pAnimation->m_animationID, k.animation);
        for (uint8_t c : sprite.m_baseStats.m_colors)
            EXPECT_EQ(c, k.color);
    }
}

TEST_F(CGameSpriteChunksTest, TheBodyPartsOfKindTwoAndTheBloodStopping)
{
    CGameArea& area = Area({"......", "......", "......", "......", "......"});
    CGameSprite& sprite = Creature(&area);
    CGameSpriteOverlays& overlays = sprite.Overlays();
    // A running counter and buffers give the burst something to stop; starting from zero and null,
    // the checks below would prove nothing.
    overlays.m_nSprayEndCounter = 9;
    overlays.m_sprayFrames = new uint16_t[4];
    overlays.m_sprayPositions = new CPoint[4];
    sprite.ExplodeIntoChunks(2);
    std::vector<uint16_t> parts = Chunks(area);
    // List order does not matter here, so the parts are sorted before comparing. They are seven,
    // the count given for kind 2 above, and 0x0230 is not among them: that is the animation the
    // creature itself takes.
    std::sort(parts.begin(), parts.end());
    EXPECT_EQ(parts, (std::vector<uint16_t>{0x0200, 0x0200, 0x0210, 0x0220, 0x0220, 0x0240, 0x0240}));
    EXPECT_EQ(overlays.m_nSprayEndCounter, 0);
    EXPECT_EQ(overlays.m_sprayFrames, nullptr);
}

TEST_F(CGameSpriteChunksTest, OutsideAnAreaOnlyHeightAndChunkColourChange)
{
    CGameSprite& sprite = Creature(nullptr);
    const uint16_t animation = sprite.m_animationId;
    const uint8_t color = sprite.m_baseStats.m_colors[0];
    // A roll of 0 adds nothing to the blood colour 10, hence the chunk colour 10 below.
    Rand({0});
    sprite.ExplodeIntoChunks(0);
    EXPECT_EQ(sprite.m_height, -20);
    EXPECT_EQ(sprite.m_nChunkColor, 10);
    EXPECT_EQ(sprite.m_animationId, animation);
    EXPECT_EQ(sprite.m_baseStats.m_colors[0], color);
}

TEST_F(CGameSpriteChunksTest, VisualEffectOnSelfPostsOneEffect)
{
    CGameSprite& sprite = Creature(nullptr);
    // Messages left from building the creature are worked off first, so that the count below
    // covers the call alone.
    m_app->m_router.ProcessMessages();
    sprite.PlayVisualEffectOnSelf(CResRef("SPARKLE"));
    std::vector<CMessageAddEffect*> posted;
    const CPtrList& queue = m_app->m_router.GetQueue();
    // The queue holds untyped pointers and dynamic_cast needs a class type, so each one is cast to
    // CMessage first.
    for (POSITION at = queue.GetHeadPosition(); at;)
        if (auto* message = dynamic_cast<CMessageAddEffect*>(static_cast<CMessage*>(queue.GetNext(at))))
            posted.push_back(message);
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_NE(posted[0]->m_pEffect, nullptr);
    EXPECT_EQ(posted[0]->m_pEffect->m_effectId, 215);
    EXPECT_EQ(posted[0]->m_pEffect->m_duration, 1u);
    EXPECT_EQ(posted[0]->m_pEffect->m_res, CResRef("SPARKLE"));
    EXPECT_EQ(posted[0]->m_callerId, sprite.m_id);
    EXPECT_EQ(posted[0]->m_targetId, sprite.m_id);
}
