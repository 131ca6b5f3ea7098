// A cone of cold and a lightning bolt in an area loaded from its area file,
// among creatures loaded from their creature files, all read through the
// resource manager: what reaches whom once the router has run, the fan on
// the ground, and a bolt coming back off the area's wall.
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tests/tarvon/projectiles/ConeFixture.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"

#include <algorithm>
#include <set>

namespace {

// 20 x 20 search cells (320 x 240 pixels) with a wall column at cell x 15
// (pixels 240..255).
std::vector<std::string> ScenarioSearchMap()
{
    std::string row(20, '.');
    row[15] = '#';
    // Every row is the same, so the wall runs the full height and a bolt flying level meets it at
    // any y.
    return std::vector<std::string>(20, row);
}

// SetUp builds a caster and three enemies from files and gathers them in m_creatures. Each test
// picks its creatures by position, fires with Fire and reads the queued effects before anything
// processes them.
class ConeAreaScenarioTest : public ConeTest {
protected:
    void SetUp() override
    {
        ConeTest::SetUp();
        datakit::CreatureFile caster;
        caster.ea = 2;
        datakit::CreatureFile enemy;
        enemy.ea = 255;
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "CONEAR", 8).Text(0x94, "CONEAR", 8);
        std::vector<datakit::AreaRecord> actors;
        // The three enemies share one creature file, so only their positions tell them apart.
        for (const auto& [name, at] : {std::pair{"CASTER", CPoint(60, 40)}, std::pair{"ENEMY", CPoint(60, 120)},
                                       std::pair{"ENEMY", CPoint(80, 150)}, std::pair{"ENEMY", CPoint(200, 40)}}) {
            datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
            actor.I16(0x20, int16_t(at.x)).I16(0x22, int16_t(at.y)).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, name, 8);
            actors.push_back(actor);
        }
        writer.Section(datakit::AreaSection::Actors, actors);
        m_image = writer.Image();
        // The resources must be complete before this call, which adds the projectile cells and
        // starts the application. The area image is not among them: LoadFromFile takes it from
        // memory.
        StartCones({{"CASTER.cre", datakit::WriteCreatureFile(caster)},
                    {"ENEMY.cre", datakit::WriteCreatureFile(enemy)},
                    {"CONEAR.wed", datakit::WedFile({datakit::WedOverlay{5, 4, "CONEAR"}}, 0)},
                    {"CONEARLM.bmp", datakit::WriteUniformBmp(8, 8, 8)},
                    {"CONEARHT.bmp", datakit::WriteUniformBmp(8, 8, 8)},
                    {"CONEARSR.bmp", SearchBitmap(ScenarioSearchMap())}});
        m_loaded = new CGameArea(1);
        m_loaded->m_resourceName = "CONEAR";
        m_game->m_gameAreas[1] = m_loaded;
        ASSERT_TRUE(m_loaded->LoadFromFile(m_image.data(), uint32_t(m_image.size()), 0));
        m_loaded->m_view.m_nAreaWidth = 320;
        m_loaded->m_view.m_nAreaHeight = 240;
        m_loaded->SortDrawLists();
        // The list holds object ids stored as pointers, not addresses. Find resolves each id and
        // returns null for anything that is not a creature, so other objects are skipped.
        for (POSITION at = m_loaded->m_frontList.GetHeadPosition(); at;)
            if (auto* sprite = Find<CGameSprite>(int32_t(reinterpret_cast<intptr_t>(m_loaded->m_frontList.GetNext(at)))))
                m_creatures.push_back(sprite);
        // The key orders by x, then y, as long as y stays below 1000: (60, 120) gives 60120 and
        // (80, 150) gives 80150.
        std::sort(m_creatures.begin(), m_creatures.end(),
                  [](const CGameSprite* a, const CGameSprite* b) { return a->m_position.x * 1000 + a->m_position.y
                                                                          < b->m_position.x * 1000 + b->m_position.y; });
    }
    // Needs an exact match and returns null without one, so the tests assert the result before
    // using it.
    CGameSprite* At(CPoint point) const
    {
        for (CGameSprite* sprite : m_creatures)
            if (sprite->m_position == point)
                return sprite;
        return nullptr;
    }
    // A lasting effect that files itself in the creature's timed list.
    static CGameEffect* Lasting()
    {
        auto* effect = new CGameEffect(287, 0, 0);
        effect->m_targetType = 2;
        effect->m_durationType = 0;
        effect->m_duration = 60;
        return effect;
    }
    std::string m_image;
    CGameArea* m_loaded = nullptr;
    std::vector<CGameSprite*> m_creatures;
};

TEST_F(ConeAreaScenarioTest, AConeOfColdFromACasterOfTheFileHitsTheTwoInItsTriangle)
{
    ASSERT_EQ(m_creatures.size(), 4u);
    CGameSprite* caster = At(CPoint(60, 40));
    CGameSprite* first = At(CPoint(60, 120));
    CGameSprite* second = At(CPoint(80, 150));
    CGameSprite* aside = At(CPoint(200, 40));
    ASSERT_TRUE(caster && first && second && aside);
    EXPECT_EQ(caster->GetAIType().m_ea, 2);
    EXPECT_EQ(first->GetAIType().m_ea, 255);
    // Only the growth of each list is checked later, so effects a creature already carries do not
    // matter.
    const size_t before[4] = {size_t(caster->m_timedEffectList.GetCount()), size_t(first->m_timedEffectList.GetCount()),
                              size_t(second->m_timedEffectList.GetCount()), size_t(aside->m_timedEffectList.GetCount())};

    // The cast is unchecked: kind 25 has to create this class.
    auto* cone = static_cast<CProjectileConeOfCold*>(CProjectile::CreateProjectile(25, caster));
    // The effect has to be aboard before Fire, which queues it for the receivers at once.
    cone->AddEffect(Lasting());
    cone->Fire(m_loaded, caster->m_id, first->m_id, first->m_position, 0, 0);
    // A multiset ignores the order of the receivers but still shows a creature that was handed the
    // effect twice.
    std::multiset<int32_t> receivers;
    for (const Handed& h : HandedOver())
        receivers.insert(h.target);
    EXPECT_EQ(receivers, (std::multiset<int32_t>{first->m_id, second->m_id}));
    m_loaded->SortDrawLists();
    size_t segments = 0;
    for (POSITION at = m_loaded->m_frontList.GetHeadPosition(); at;)
        segments += Find<CProjectileSegment>(int32_t(reinterpret_cast<intptr_t>(m_loaded->m_frontList.GetNext(at))))
                    != nullptr;
    // 80 pixels from the start: two rows.
    EXPECT_EQ(segments, 5u);

    // Until now the effects were only queued; this delivers them, adding one to each receiver's
    // timed list. The second enemy lies about 112 pixels from the caster, beyond the 80 to the
    // target.
    m_app->m_router.ProcessMessages();
    EXPECT_EQ(size_t(caster->m_timedEffectList.GetCount()), before[0]);
    EXPECT_EQ(size_t(first->m_timedEffectList.GetCount()), before[1] + 1);
    EXPECT_EQ(size_t(second->m_timedEffectList.GetCount()), before[2] + 1);
    EXPECT_EQ(size_t(aside->m_timedEffectList.GetCount()), before[3]);
}

TEST_F(ConeAreaScenarioTest, ALightningBoltComesBackOffTheWallAndStrikesAnEnemyOnEvenTicks)
{
    ASSERT_EQ(m_creatures.size(), 4u);
    CGameSprite* caster = At(CPoint(60, 40));
    CGameSprite* enemy = At(CPoint(200, 40));
    ASSERT_TRUE(caster && enemy);
    auto* launcher = static_cast<CProjectileLightningBoltGround*>(CProjectile::CreateProjectile(206, caster));
    launcher->m_wallHits = 3;
    launcher->AddEffect(Lasting());
    m_game->m_worldTime.m_gameTime = 101;
    // No target creature is given, only a point at x 300 behind the wall, so the flight along y 40
    // passes the enemy at x 200 and then meets the wall.
    launcher->Fire(m_loaded, caster->m_id, -1, CPoint(300, 40), 0, 0);
    CProjectileLightningBounce* bolt = nullptr;
    m_loaded->SortDrawLists();
    for (POSITION at = m_loaded->m_frontList.GetHeadPosition(); at && bolt == nullptr;)
        bolt = Find<CProjectileLightningBounce>(int32_t(reinterpret_cast<intptr_t>(m_loaded->m_frontList.GetNext(at))));
    ASSERT_NE(bolt, nullptr);
    // Drops what firing itself queued, so that only strikes made during the ticks are counted.
    Discard();
    std::vector<uint32_t> struck;
    bool bReflected = false;
    // Copied because the bolt may be gone after an update; from then on only the id may be used to
    // ask.
    const int32_t id = bolt->m_id;
    for (int tick = 1; tick <= 12 && Alive(id); ++tick) {
        // The clock is moved by hand before each update, since strikes depend on whether the game
        // time is even. The first pass runs at 102, the last possible one at 113.
        m_game->m_worldTime.m_gameTime = 101 + uint32_t(tick);
        bolt->AIUpdate();
        if (!Alive(id))
            break;
        // Remembered once seen, so a later turn back to the right cannot hide the reflection.
        bReflected = bReflected || bolt->m_velocity.x < 0;
        EXPECT_LT(bolt->m_position.x, 240);
        for (const Handed& h : HandedOver())
            if (h.target == enemy->m_id)
                struck.push_back(m_game->m_worldTime.m_gameTime);
        // Without this, the next tick would read the same messages again and record the strike
        // under a second time.
        Discard();
    }
    EXPECT_TRUE(bReflected);
    // Going out at x 180 and coming back at x 180, both on even ticks; the
    // odd ticks at x 220 strike nothing.
    EXPECT_EQ(struck, (std::vector<uint32_t>{104, 106}));
}

} // namespace
