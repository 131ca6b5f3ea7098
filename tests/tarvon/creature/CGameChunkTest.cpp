// Gore chunks over real search maps: flight with gravity, three bounces by
// scripted rolls, lying still for their lifetime, swallowing ground, walls,
// saving and catch-up, and a refused registration.

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/creature/CGameChunk.h"
#include "tests/support/FakeAL.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/RiffWriter.h"
#include "tests/tarvon/creature/CreatureAppFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CGameChunkTest : public CreatureAppTest {
protected:
    CGameChunk* Chunk(CGameArea& area, const CPoint& at, const CPoint& velocity, int32_t height, int32_t lift,
                      uint8_t lifetime)
    {
        const uint8_t colors[7] = {71, 71, 71, 71, 71, 71, 71};
        CGameChunk* chunk = CGameChunk::Create(0x0100, colors, CResRef(), &area, at, velocity, height,
                                               CGameChunk::Pack(lift, lifetime, 0));
        EXPECT_NE(chunk, nullptr);
        return chunk;
    }
    bool Resolves(int32_t id)
    {
        CGameObject* object = nullptr;
        return Game().m_objectRegistry.GetShared(uint32_t(id), &object) == CGameObjectRegistry::kSuccess;
    }
};

} // namespace

TEST_F(CGameChunkTest, BouncesThreeTimesThenLiesStillForItsLifetime)
{
    CGameArea& area = Area({"..........", "..........", "..........", ".........."});
    CGameChunk* chunk = Chunk(area, CPoint(80, 30), CPoint(0, 0), -10, 2, 1);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->m_bounces, 3);
    EXPECT_EQ(chunk->GetObjectType(), 0);
    const int32_t id = chunk->m_id;
    // Rolls 0, 10923, 21846: multipliers 1, 2, 3.
    Rand({0, 10923, 21846});
    std::vector<int32_t> lifts;
    int32_t lowest = 0;
    for (int tick = 0; tick < 200 && chunk->m_bMoving; ++tick) {
        const uint8_t bounces = chunk->m_bounces;
        chunk->AIUpdate();
        lowest = std::min(lowest, chunk->m_height);
        if (chunk->m_bounces != bounces) {
            EXPECT_EQ(chunk->m_height, 0);
            lifts.push_back(chunk->m_lift);
        }
    }
    EXPECT_EQ(lifts, (std::vector<int32_t>{3, 4, 3}));
    EXPECT_EQ(lowest, -13) << "rose by the lift as gravity took it";
    EXPECT_EQ(chunk->m_bMoving, 0);
    EXPECT_EQ(chunk->m_height, 0);
    ASSERT_TRUE(Resolves(id));
    // Its lifetime was 1: the next update removes it.
    chunk->AIUpdate();
    EXPECT_FALSE(Resolves(id));
}

TEST_F(CGameChunkTest, SwallowingGroundAndWalls)
{
    // Class 12 at cell (2, 1); walls at column 4 and at (2, 3).
    CGameArea& area = Area({"....#....", "..C.#....", "....#....", "..#.#...."});
    CGameChunk* sunk = Chunk(area, CPoint(2 * 16 + 8, 1 * 12 + 6), CPoint(0, 0), -1, 0, 50);
    const int32_t sunkId = sunk->m_id;
    sunk->AIUpdate();
    ASSERT_TRUE(Resolves(sunkId));
    sunk->AIUpdate();
    EXPECT_FALSE(Resolves(sunkId)) << "landed on class 12";

    const struct {
        const char* what;
        CPoint at;
        CPoint velocity;
        CPoint position;
        CPoint reflected;
    } walls[] = {
        {"across", CPoint(3 * 16 + 8, 0 * 12 + 6), CPoint(16, 0), CPoint(3 * 16 + 8 - 16, 6), CPoint(-16, 0)},
        {"down", CPoint(2 * 16 + 8, 2 * 12 + 6), CPoint(0, 12), CPoint(40, 2 * 12 + 6 - 12), CPoint(0, -12)},
        {"both", CPoint(1 * 16 + 8, 2 * 12 + 6), CPoint(16, 12), CPoint(24 - 16, 30 - 12), CPoint(-16, -12)},
    };
    for (const auto& w : walls) {
        CGameChunk* chunk = Chunk(area, w.at, w.velocity, -100, 0, 50);
        chunk->AIUpdate();
        EXPECT_EQ(chunk->m_position, w.position) << w.what;
        EXPECT_EQ(chunk->m_velocity, w.reflected) << w.what;
        EXPECT_EQ(chunk->m_bMoving, 1) << w.what;
    }
    // A free cell change keeps flying.
    CGameChunk* free = Chunk(area, CPoint(5 * 16 + 8, 6), CPoint(16, 0), -100, 0, 50);
    free->AIUpdate();
    EXPECT_EQ(free->m_position, CPoint(6 * 16 + 8, 6));
    EXPECT_EQ(free->m_velocity, CPoint(16, 0));
}

TEST_F(CGameChunkTest, SavingCatchUpAndARefusedRegistration)
{
    CGameArea& area = Area({"....", "...."});
    CGameChunk* chunk = Chunk(area, CPoint(24, 6), CPoint(0, 0), -10, 0, 5);
    uint32_t reason = 0;
    EXPECT_TRUE(chunk->CanSaveGame(reason));
    EXPECT_EQ(reason, 0xF00078u);
    const int32_t id = chunk->m_id;
    EXPECT_EQ(chunk->CatchUpElapsedTime(100), 0);
    EXPECT_FALSE(Resolves(id));

    // No serials left, and every short-lived slot taken.
    auto full = std::make_unique<CGameObjectRegistry::State>();
    full->nextSerial = CGameObjectRegistry::kSerialLimit - 1;
    CGameObject taken;
    for (int32_t slot = 0; slot < CGameObjectRegistry::kTemporalSlots; ++slot)
        full->objects[slot] = &taken;
    CGameObjectRegistry::ExchangeState(*full);
    const uint8_t colors[7] = {};
    CGameChunk* refused = CGameChunk::Create(0x0100, colors, CResRef(), &area, CPoint(24, 6), CPoint(1, 1), -10,
                                             CGameChunk::Pack(1, 5, 0));
    CGameObjectRegistry::ExchangeState(*full);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(area.m_pendingAdd[DRAW_LIST_FRONT].GetCount(), 0);
}

// The bounce sound on the mixer over the recording OpenAL stand-in: a wall
// plays it, a second wall while it still plays does not start it again, and
// once it has ended the next wall plays it anew.
TEST_F(CGameChunkTest, WallsPlayTheBounceSoundOnceWhileItPlays)
{
    Override("CHUNKB.wav", datakit::WriteRiffWave({{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)},
                                                  {"data", std::string(40000, 'b')}}));
    CGameArea& area = Area({"..#...#..", "..#...#.."});
    FakeAL al;
    auto* mixer = new CSoundMixer;
    SoundSetMixer(mixer);
    mixer->Initialize(8, 21);
    mixer->SetActiveArea(&area);
    const auto plays = [&] {
        int total = 0;
        for (const auto& [id, source] : al.sources) {
            const auto buffer = al.buffers.find(ALuint(source.buffer));
            if (buffer != al.buffers.end() && !buffer->second.data.empty() && buffer->second.data[0] == 'b')
                total += source.plays;
        }
        return total;
    };
    const uint8_t colors[7] = {};
    // Between the walls of columns 2 and 6, flying across.
    CGameChunk* chunk = CGameChunk::Create(0x0100, colors, CResRef("CHUNKB"), &area, CPoint(4 * 16 + 8, 6),
                                           CPoint(16, 0), -100, CGameChunk::Pack(0, 50, 0));
    ASSERT_NE(chunk, nullptr);
    ASSERT_NE(chunk->m_sound, nullptr);
    chunk->AIUpdate();
    EXPECT_EQ(plays(), 0) << "a free cell";
    chunk->AIUpdate();
    EXPECT_EQ(chunk->m_velocity, CPoint(-16, 0));
    EXPECT_EQ(chunk->m_position, CPoint(4 * 16 + 8, 6));
    EXPECT_EQ(plays(), 1);
    chunk->AIUpdate();
    chunk->AIUpdate();
    EXPECT_EQ(chunk->m_velocity, CPoint(16, 0)) << "the other wall";
    EXPECT_EQ(plays(), 1) << "still playing";
    for (auto& [id, source] : al.sources)
        source.state = AL_STOPPED;
    chunk->AIUpdate();
    chunk->AIUpdate();
    EXPECT_EQ(chunk->m_velocity, CPoint(-16, 0)) << "the first wall again";
    EXPECT_EQ(plays(), 2) << "ended: plays again";
    chunk->RemoveFromArea();
    SoundSetMixer(nullptr);
    delete mixer;
}

// Over ground whose height map falls away to the right, a chunk crossing
// into a lower cell keeps its height above that ground: its drawn height
// changes by the difference of the two cells' offsets. A step within one
// cell and a wall change nothing.
TEST_F(CGameChunkTest, CrossingIntoACellOfOtherHeightShiftsItsFlight)
{
    datakit::AreaFileWriter writer;
    writer.Header().Text(0x08, "AR8S", 8).Text(0x94, "AR8S", 8);
    Override("AR8.ARE", writer.Image());
    Override("AR8S.WED", datakit::WedFile({datakit::WedOverlay{2, 2, "AR8S"}}, 0));
    Override("AR8SLM.BMP", datakit::WriteUniformBmp(8, 8, 8));
    // Height index 8 (no offset) in columns 0 to 2, 2 (offset 6) in column
    // 3 and beyond; column 5 is a wall.
    datakit::BmpImage height;
    height.width = 8;
    height.height = 10;
    height.bits = 8;
    height.palette.assign(256, 0x808080);
    datakit::BmpImage search = height;
    search.bits = 4;
    search.palette.assign(16, 0x808080);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x) {
            height.pixels.push_back(x < 3 ? 8 : 2);
            search.pixels.push_back(x == 5 ? 0 : 1);
        }
    Override("AR8SHT.BMP", datakit::WriteBmp(height));
    Override("AR8SSR.BMP", datakit::WriteBmp(search));
    CGameArea* area = Game().LoadArea("AR8", 255, 0, 0);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->GetHeightOffsetAt(CPoint(2 * 16 + 8, 30), DRAW_LIST_FRONT), 0);
    ASSERT_EQ(area->GetHeightOffsetAt(CPoint(3 * 16 + 8, 30), DRAW_LIST_FRONT), 6);

    const struct {
        const char* what;
        CPoint at;
        CPoint velocity;
        int32_t height; // after one update, flying level (no lift left)
    } cases[] = {
        {"down the slope", CPoint(2 * 16 + 8, 30), CPoint(16, 0), -100 + 6},
        {"up the slope", CPoint(3 * 16 + 8, 30), CPoint(-16, 0), -100 - 6},
        {"within one cell", CPoint(2 * 16 + 2, 30), CPoint(8, 0), -100},
        {"level ground", CPoint(3 * 16 + 8, 30), CPoint(16, 0), -100},
        {"off a wall", CPoint(4 * 16 + 8, 30), CPoint(16, 0), -100},
    };
    for (const auto& k : cases) {
        CGameChunk* chunk = Chunk(*area, k.at, k.velocity, -100, 0, 50);
        ASSERT_NE(chunk, nullptr) << k.what;
        chunk->AIUpdate();
        EXPECT_EQ(chunk->m_height, k.height) << k.what;
        chunk->RemoveFromArea();
    }
}
