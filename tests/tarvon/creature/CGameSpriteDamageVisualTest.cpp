// The damage and death visuals a creature starts in place: the cells by
// kind and variant, the spray tables and how long the visual runs, over
// cells parsed from the data kit's bytes and DMGTYPES cells read through
// the rule tables.

#include "pellix/res/CResCell.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/video/VidImageSeams.h"
#include "tarvon/creature/CGameSpriteOverlays.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"
#include "tools/datakit/CevWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// Cells by name, each a run of sequences of the given lengths.
std::map<std::string, std::unique_ptr<CResCell>>& Cells()
{
    static std::map<std::string, std::unique_ptr<CResCell>> s_cells;
    return s_cells;
}

std::string CellBytes(const std::vector<int>& lengths)
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.frames.push_back({1, 1, 0, 0, true, std::string(1, '\x01')});
    for (int length : lengths)
        cev.cycles.push_back(std::vector<uint16_t>(size_t(length), 0));
    return datakit::WriteCevV1(cev);
}

class CGameSpriteDamageVisualTest : public CreatureAppTest {
protected:
    void SetUp() override
    {
        CreatureAppTest::SetUp();
        Cell("SPFIRIMP", {3});
        Cell("SPBURN", {5});
        Cell("SPSHKIMP", {2});
        Cell("SPSPARKS", {4, 4, 4});
        Cell("MYBURN", {7});
        for (const char* blood : {"BLOODL", "BLOODM", "BLOODS", "BLOODCR"})
            Cell(blood, {6});
        VidResourceLookups lookups;
        lookups.cell = [](const char* wanted) {
            auto found = Cells().find(wanted);
            return found == Cells().end() ? nullptr : found->second.get();
        };
        VidSetResourceLookups(lookups);
        // Only the named override visual exists as a file.
        Override("MYBURN.cev", CellBytes({7}));
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    void TearDown() override
    {
        CreatureAppTest::TearDown();
        VidSetResourceLookups(VidResourceLookups{});
        Cells().clear();
    }
    void Cell(const std::string& name, const std::vector<int>& lengths)
    {
        m_bytes.push_back(CellBytes(lengths));
        auto cell = std::make_unique<CResCell>();
        ASSERT_TRUE(cell->ParseBytes(reinterpret_cast<const uint8_t*>(m_bytes.back().data()), m_bytes.back().size()));
        Cells()[name] = std::move(cell);
    }
    CGameSprite& Creature()
    {
        CGameSprite* sprite = Build(datakit::CreatureFile());
        EXPECT_NE(sprite, nullptr);
        return *sprite;
    }
    static std::string Name(const CVidCell& cell) { return std::string(cell.GetResRef()); }

    std::vector<std::string> m_bytes;
};

} // namespace

TEST_F(CGameSpriteDamageVisualTest, FireAndShockSpreadBySpreadVariant)
{
    CGameSprite& creature = Creature();
    CRuleTables& rules = Game().m_ruleTables;
    rules.m_dmgTypeRes1[0] = "*";
    rules.m_dmgTypeRes2[0] = "NOSUCH";
    const struct {
        int32_t kind, variant;
        int8_t start;
        uint8_t length;
        const char* oneShot;
        const char* spray;
        int32_t frames, spurts;
    } cases[] = {
        {1, 2, 0, 2, "SPFIRIMP", "SPBURN", 5, 1},  {1, 1, -1, 3, "SPFIRIMP", "SPBURN", 5, 1},
        {1, 0, -2, 4, "SPFIRIMP", "SPBURN", 5, 1}, {1, 7, 0, 1, "SPFIRIMP", "SPBURN", 5, 1},
        {2, 2, 0, 2, "SPSHKIMP", "SPSPARKS", 4, 3}, {3, 2, 0, 1, "SPFIRIMP", "SPBURN", 5, 1},
    };
    for (const auto& k : cases) {
        creature.PlayDamageVisual(k.kind, k.variant, 4);
        const CGameSpriteOverlays& o = *creature.m_pOverlays;
        const std::string label = std::to_string(k.kind) + "/" + std::to_string(k.variant);
        EXPECT_EQ(o.m_nSprayStart, k.start) << label;
        EXPECT_EQ(o.m_nSprayLength, k.length) << label;
        EXPECT_EQ(Name(o.m_damageCell), k.oneShot) << label;
        EXPECT_EQ(Name(o.m_sprayCell), k.spray) << label;
        EXPECT_EQ(o.m_nSprayFrameCount, k.frames) << label;
        EXPECT_EQ(o.m_nSpurtCount, k.spurts) << label;
        // Frames × (start + length − 1) entries, every one empty.
        const int32_t entries = k.frames * (k.start + k.length - 1);
        if (entries >= 1) {
            ASSERT_NE(o.m_sprayFrames, nullptr) << label;
            for (int32_t i = 0; i < entries; ++i)
                EXPECT_EQ(o.m_sprayFrames[i], 0xFFFF) << label;
        } else {
            EXPECT_EQ(o.m_sprayFrames, nullptr) << label;
        }
        // Extra frames + spray frames + one-shot length − 2.
        const int32_t oneShot = k.kind == 2 ? 2 : 3;
        EXPECT_EQ(o.m_nSprayEndCounter, (4 + k.frames + oneShot - 2) & 255) << label;
    }
    // A visual the table names takes the spray's place, and shock sparks
    // named by the table take the named flags.
    rules.m_dmgTypeRes2[0] = "MYBURN";
    creature.PlayDamageVisual(1, 2, 0);
    EXPECT_EQ(Name(creature.m_pOverlays->m_sprayCell), "MYBURN");
    EXPECT_EQ(creature.m_pOverlays->m_nSprayFlags, 520u);
    EXPECT_EQ(creature.m_pOverlays->m_nSprayFrameCount, 7);
    creature.PlayDamageVisual(2, 2, 0);
    EXPECT_EQ(creature.m_pOverlays->m_nDamageFlags, 8u);
    EXPECT_EQ(creature.m_pOverlays->m_nSprayFlags, 8u);
}

TEST_F(CGameSpriteDamageVisualTest, BloodAndTheOverrideOnlyKind)
{
    CGameSprite& creature = Creature();
    CGameArea& area = Area(std::vector<std::string>(20, std::string(20, '.')));
    Place(creature, area, CPoint(100, 100));
    const struct {
        int32_t variant;
        const char* cell;
    } blood[] = {{3, "BLOODL"}, {7, "BLOODL"}, {4, "BLOODM"}, {5, "BLOODS"}, {6, "BLOODCR"}};
    for (const auto& k : blood) {
        creature.PlayDamageVisual(0, k.variant, 0);
        EXPECT_EQ(Name(creature.m_pOverlays->m_damageCell), k.cell) << k.variant;
        EXPECT_EQ(creature.m_pOverlays->m_nSprayEndCounter, (1 + 6 - 2) & 255) << k.variant;
    }
    // Another variant ends the call before the counters.
    creature.PlayDamageVisual(0, 2, 0);
    EXPECT_EQ(Name(creature.m_pOverlays->m_damageCell), "");
    EXPECT_EQ(creature.m_pOverlays->m_nSprayEndCounter, 0);
    // Kind 4 without a visual in the table shows nothing and never runs.
    Game().m_ruleTables.m_dmgTypeRes1[8] = "*";
    creature.PlayDamageVisual(4, 0, 9);
    EXPECT_EQ(creature.m_pOverlays->m_nSprayFrameCount, 0);
    EXPECT_EQ(creature.m_pOverlays->m_nSprayEndCounter, 0);
    // With one, it is posted as a visual effect on the creature.
    Game().m_ruleTables.m_dmgTypeRes1[8] = "MYBURN";
    m_app->m_router.DiscardMessages();
    creature.PlayDamageVisual(4, 0, 0);
    EXPECT_EQ(m_app->m_router.GetQueue().GetCount(), 1);
    m_app->m_router.DiscardMessages();

    // Blood variants play the blood visual; 7 throws a spray instead.
    creature.PlayBlood(10, 5);
    EXPECT_EQ(Name(creature.m_pOverlays->m_damageCell), "BLOODS");
    EXPECT_TRUE(creature.m_lstBlood.IsEmpty());
    creature.PlayBlood(10, 7);
    EXPECT_EQ(creature.m_lstBlood.GetCount(), 1);
}
