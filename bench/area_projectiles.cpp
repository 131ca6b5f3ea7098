// 256 travelling projectiles in one area flying toward 256 walking
// creatures, every projectile updated and drawn each frame for 300 frames
// on the headless GL context. The baseline, run in the same process, moves
// 256 fixed-point points toward the same walking targets with the same
// arithmetic (length, velocity, world position) and draws the same cell
// frame at each through the area view's effect buffer. Reports the ratio
// and checks that both moved every point every frame and drew alike.
// A second figure: 32 fireballs exploding in one tick over the walking
// creatures within their blast.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/video/CVidCell.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/projectiles/CProjectileArea.h"
#include "tarvon/projectiles/CProjectileCell.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/ProjectileFileWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 960, kHeight = 720;
constexpr int kMissiles = 256, kFrames = 300, kFireballs = 32;
constexpr int16_t kSpeed = 1;
// The fireballs' blast: about 64 of the walking creatures stand inside it.
constexpr int kBlastRadius = 125;
// The opcode of the mark the blasts carry (one without a class of its own).
constexpr int32_t kMarkOpcode = 291;
const CPoint kBlastCentre{770, 320};

CPoint StartPoint(int i)
{
    return CPoint(8 + 2 * (i % 16), 20 + 40 * (i / 16) % 640);
}
CPoint TargetPoint(int i, int frame)
{
    // Each target walks up and down its own column far to the right.
    const int phase = (frame + i) % 40;
    return CPoint(620 + 20 * (i % 16), 20 + 40 * (i / 16) % 640 + (phase < 20 ? phase : 40 - phase));
}

std::string MissileCell()
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[4] = 0x40C0FF;
    std::vector<uint16_t> cycle;
    for (int f = 0; f < 6; ++f) {
        datakit::CevV1Frame frame;
        frame.width = frame.height = 10;
        frame.centerX = frame.centerY = 5;
        frame.data.assign(100, char(4));
        cycle.push_back(uint16_t(cev.frames.size()));
        cev.frames.push_back(frame);
    }
    cev.cycles.push_back(cycle);
    return datakit::WriteCevV1(cev);
}

std::string MissileData()
{
    datakit::ProjectileFileData data;
    data.kind = 2;
    data.speed = kSpeed;
    data.flags = 0x80; // no countdown: the flight ends only on arrival
    data.cell = "MISSILE";
    return datakit::WriteProjectileFile(data);
}

std::string FireballData()
{
    datakit::ProjectileFileData data;
    data.kind = 3;
    data.speed = 20;
    data.cell = "MISSILE";
    data.explosionRadius = kBlastRadius;
    data.explosionCount = 1;
    data.areaFlags = 0x1000; // through walls: the search alone
    data.perTargetProjectile = 1;
    return datakit::WriteProjectileFile(data);
}

struct Scene {
    BenchGLContext context;
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    CGameSprite* caster = nullptr;
    std::vector<CGameSprite*> targets;
    bool ok = false;

    Scene()
    {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-projectiles";
        std::filesystem::create_directories(root / "override");
        std::ofstream(root / "override" / "MISSILE.cev", std::ios::binary) << MissileCell();
        std::ofstream(root / "override" / "PROJBENSR.bmp", std::ios::binary)
            << datakit::WriteUniformBmp(kWidth / 16, kHeight / 12, 4);
        if (!context.Open(640, 480))
            return;
        app = BenchStartApp(root.c_str(), root.c_str(), true);
        area = new CGameArea(0);
        app->m_pGame->m_gameAreas[0] = area;
        CVidDisplay* display = &g_pPellix->GetDisplay()->m_vid;
        display->m_nFadeLevel = CVidDisplay::s_nFadeLength;
        CAreaView& view = area->m_view;
        view.m_viewRect = CRect(0, 0, 640, 480);
        view.m_viewPosition = CPoint(0, 0);
        view.m_nAreaWidth = kWidth;
        view.m_nAreaHeight = kHeight;
        view.m_pDisplay = display;
        view.m_tintColor = 0xFFFFFF;
        if (!area->m_searchMap.Load(area, "PROJBENSR"))
            return;
        area->m_loaded = 1;
        area->m_visibility.Init(kWidth, kHeight);
        for (int y = 0; y < kHeight; y += 32)
            for (int x = 0; x < kWidth; x += 32)
                area->m_visibility.SetCellAt(CPoint(x, y), 0x8001);
        caster = Creature(CPoint(4, 700));
        for (int i = 0; i < kMissiles; ++i)
            targets.push_back(Creature(TargetPoint(i, 0)));
        area->SortDrawLists();
        ok = true;
    }
    CGameSprite* Creature(const CPoint& at)
    {
        auto* sprite = new CGameSprite;
        uint32_t id = 0;
        app->m_pGame->m_objectRegistry.Add(&id, sprite, 0);
        sprite->m_id = int32_t(id);
        sprite->AddToArea(area, at, 0, DRAW_LIST_FRONT);
        return sprite;
    }
    void Walk(int frame)
    {
        for (int i = 0; i < kMissiles; ++i)
            targets[size_t(i)]->m_position = TargetPoint(i, frame);
    }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

// The projectiles as the game runs them: fired, updated and drawn.
long RunMissiles(Scene& scene)
{
    const std::string data = MissileData();
    std::vector<CProjectileCell*> missiles;
    scene.Walk(0);
    for (int i = 0; i < kMissiles; ++i) {
        auto* missile = new CProjectileCell(reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()));
        // Flies from its own start point: the source is the caster, the
        // start point is set after firing as a launcher would place it.
        missile->Fire(scene.area, scene.caster->m_id, scene.targets[size_t(i)]->m_id, CPoint(0, 0), 0, 0);
        missile->m_position = StartPoint(i);
        missile->m_fixedPosition = CProjectileCell::FixedOf(StartPoint(i));
        // Level flight, as the plain points fly.
        missile->m_bKeepHeight = 1;
        missiles.push_back(missile);
    }
    scene.area->SortDrawLists();
    long moved = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        scene.Walk(frame);
        for (CProjectileCell* missile : missiles) {
            const CPoint before = missile->m_fixedPosition;
            missile->AIUpdate();
            moved += missile->m_fixedPosition != before;
        }
        for (CProjectileCell* missile : missiles)
            missile->Render();
        DrawFlush();
    }
    for (CProjectileCell* missile : missiles)
        missile->Destroy();
    scene.area->SortDrawLists();
    return moved;
}

// The plain form: fixed-point points stepped toward the same targets with
// the same arithmetic, the same frame drawn at each through the buffer.
long RunPlain(Scene& scene)
{
    std::vector<CPoint> fixed, world;
    std::vector<std::unique_ptr<CVidCell>> cells;
    for (int i = 0; i < kMissiles; ++i) {
        fixed.push_back(CProjectileCell::FixedOf(StartPoint(i)));
        world.push_back(StartPoint(i));
        cells.push_back(std::make_unique<CVidCell>("MISSILE"));
    }
    CAreaView& view = scene.area->m_view;
    long moved = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        for (int i = 0; i < kMissiles; ++i) {
            const CPoint goal = TargetPoint(i, frame);
            const int64_t dx = int64_t(goal.x) - world[size_t(i)].x;
            const int64_t dy = (int64_t(goal.y) - world[size_t(i)].y) * 4 / 3;
            const int32_t length = int32_t(std::lround(std::sqrt(double(dx * dx + dy * dy))));
            const CPoint before = fixed[size_t(i)];
            if (length != 0) {
                fixed[size_t(i)].x += int32_t((dx << 10) * kSpeed / length);
                fixed[size_t(i)].y += int32_t((dy << 10) * kSpeed / length);
            }
            world[size_t(i)] = CProjectileCell::WorldOf(fixed[size_t(i)]);
            moved += fixed[size_t(i)] != before;
            cells[size_t(i)]->FrameAdvance();
        }
        for (int i = 0; i < kMissiles; ++i) {
            CVidCell& cell = *cells[size_t(i)];
            VidPoint centre{}, size{};
            if (!cell.GetCurrentCenterPoint(centre) || !cell.GetCurrentFrameSize(size))
                continue;
            const CPoint at = world[size_t(i)];
            const CRect rect(at.x - centre.x, at.y - centre.y, at.x - centre.x + size.x, at.y - centre.y + size.y);
            const uint32_t flags = CProjectileCell::kRenderBase;
            if (!view.BeginEffectBuffer(rect, flags))
                continue;
            view.DrawCellToEffectBuffer(cell, centre.x, centre.y, flags, 0);
            view.DrawWallMask(at, 0, CPoint(centre.x, centre.y), rect, 0, flags);
            view.BlitEffectBuffer(rect, at.x, at.y, centre.x, centre.y, flags);
        }
        DrawFlush();
    }
    return moved;
}

double Seconds(long (*run)(Scene&), long* moved)
{
    const auto start = std::chrono::steady_clock::now();
    *moved = run(TheScene());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MissilesTowardWalkingCreatures(benchmark::State& state)
{
    if (!TheScene().ok) {
        state.SkipWithError("no GL context");
        return;
    }
    long missilesMoved = 0, plainMoved = 0;
    Seconds(RunPlain, &plainMoved);
    Seconds(RunMissiles, &missilesMoved);
    double plain = 0, missiles = 0;
    for (auto _ : state) {
        const long plainDrawn = BenchVerticesOf([&] { plain += Seconds(RunPlain, &plainMoved); });
        const long missilesDrawn = BenchVerticesOf([&] { missiles += Seconds(RunMissiles, &missilesMoved); });
        if (!BenchCheck(state, plainDrawn > 0 && missilesDrawn == plainDrawn,
                        "the missiles and the plain points drew differently"))
            break;
        if (!BenchCheck(state, missilesMoved == long(kMissiles) * kFrames && plainMoved == missilesMoved,
                        "a missile or a plain point stood still"))
            break;
    }
    state.counters["ratio_to_plain_points"] = missiles / plain;
    state.counters["missiles_ms"] = missiles / double(state.iterations()) * 1e3;
    state.counters["plain_ms"] = plain / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_MissilesTowardWalkingCreatures)->Unit(benchmark::kMillisecond);

// 32 armed fireballs of count 1 and delay 0 over about 64 creatures: one tick
// explodes them all, each handing a per-target projectile to every creature.
void BM_FireballsExplodingInOneTick(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::string data = FireballData();
    // The creatures standing inside the blast, where the missiles' run
    // left them.
    std::set<int32_t> inside;
    for (const CGameSprite* target : scene.targets) {
        const int64_t dx = target->m_position.x - kBlastCentre.x, dy = target->m_position.y - kBlastCentre.y;
        if (dx * dx + dy * dy * 16 / 9 <= int64_t(kBlastRadius) * kBlastRadius)
            inside.insert(target->m_id);
    }
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CProjectileArea*> fireballs;
        for (int i = 0; i < kFireballs; ++i) {
            auto* fireball = new CProjectileArea(reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()),
                                                 scene.caster, CResRef("FIREBALL"));
            uint32_t id = 0;
            scene.app->m_pGame->m_objectRegistry.Add(&id, fireball, 0);
            fireball->m_id = int32_t(id);
            fireball->m_sourceId = scene.caster->m_id;
            fireball->AddToArea(scene.area, kBlastCentre, 0, DRAW_LIST_FRONT);
            fireball->m_destination = kBlastCentre;
            // The blast carries one effect to everyone it reaches.
            auto* mark = new CGameEffect(kMarkOpcode, 0, 0);
            mark->m_targetType = 2;
            fireball->AddEffect(mark);
            fireball->OnArrival();
            fireballs.push_back(fireball);
        }
        scene.area->SortDrawLists();
        std::vector<int32_t> ids;
        for (CProjectileArea* fireball : fireballs)
            ids.push_back(fireball->m_id);
        // A tick of the area begins: the game's budget counts it afresh.
        scene.app->m_pGame->m_sourceBudget.NewTick();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (CProjectileArea* fireball : fireballs)
            fireball->AIUpdate();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        int left = 0;
        for (int32_t id : ids) {
            CGameObject* object = nullptr;
            left += scene.app->m_pGame->m_objectRegistry.GetShared(uint32_t(id), &object)
                    == CGameObjectRegistry::kSuccess;
        }
        // Every blast reached every creature inside it and nobody else:
        // each per-target projectile handed its mark over as it was fired.
        std::map<int32_t, int> marks;
        const CPtrList& queue = scene.app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* added = dynamic_cast<CMessageAddEffect*>(static_cast<CMessage*>(queue.GetNext(at))))
                if (added->m_pEffect != nullptr && added->m_pEffect->m_effectId == kMarkOpcode)
                    ++marks[added->m_targetId];
        bool reachedAll = !inside.empty();
        for (const CGameSprite* target : scene.targets)
            reachedAll = reachedAll && marks[target->m_id] == (inside.count(target->m_id) ? kFireballs : 0);
        scene.area->SortDrawLists();
        scene.app->m_router.DiscardMessages();
        state.ResumeTiming();
        if (!BenchCheck(state, left == 0, "a fireball did not explode"))
            break;
        if (!BenchCheck(state, reachedAll, "a blast missed a creature inside it or reached one outside"))
            break;
    }
    state.counters["tick_us"] = seconds / double(state.iterations()) * 1e6;
    state.counters["fireballs"] = kFireballs;
    state.counters["creatures_in_blast"] = double(inside.size());
}
// The registry's serials are finite: a bounded number of rounds.
BENCHMARK(BM_FireballsExplodingInOneTick)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
