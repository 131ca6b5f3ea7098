// 64 sparkle fountains and 16 blood sprays in one area, each updated and
// drawn every frame for 300 frames on the headless GL context (a spray that
// has ended is thrown again where it stood). The baseline, run in the same
// process from the same random seed, steps the same particles in plain
// arrays with the same arithmetic and draws the same points in one batch.
// Reports the ratio, and checks that both stepped the same particles and
// drew.

#include "bench/BenchGLContext.h"
#include "bench/support/BenchCheck.h"
#include "bench/support/BenchTempFolder.h"
#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/lua/LuaState.h"
#include "pellix/platform/PlatformFolders.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/projectiles/CBlood.h"
#include "tarvon/projectiles/CParticle.h"
#include "tarvon/projectiles/CSparkleCluster.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs one particle load twice, through the engine's objects in RunObjects and through flat arrays
// in RunPlain, and compares time, steps and drawn vertices. Both seed the same generator and then
// share its single sequence, so the number and order of PellixRand calls in the plain code matter
// as much as its arithmetic. An added, dropped or moved call shifts all later values and can make
// the step counts differ. Positions and speeds are integers with 10 fractional bits, so 1024 is
// one pixel.
constexpr int kWidth = 640, kHeight = 480;
constexpr int kFountains = 64, kSprays = 16, kFrames = 300;
constexpr int kFountainHeight = 60, kBodyHeight = 50, kSprayCentre = 30;
constexpr unsigned kSeed = 1234;
constexpr uint16_t kEndlessBursts = 60000;
// Ordered from the top of the fall to the ground: sparks start with the first or second colour and
// move to later ones as they sink.
constexpr uint32_t kSparkColours[5] = {0xF0F0FF, 0xC0E0FF, 0x80C0FF, 0x4080FF, 0x2040C0};

CPoint FountainPoint(int i)
{
    // Eight columns by eight rows. The last fountain, i = 63, stands at (565, 434), still inside
    // the 640 by 480 view.
    return CPoint(40 + 75 * (i % 8), 70 + 52 * (i / 8));
}

CPoint SprayPoint(int i)
{
    return CPoint(80 + 150 * (i % 4), 90 + 110 * (i / 4));
}

struct Scene {
    BenchGLContext context;
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    CVidDisplay* display = nullptr;
    bool ok = false;

    Scene()
    {
        const std::string root = BenchTempFolder("bench_particles");
        // The final 0 keeps a driver that is already set in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        PlatformSetLibraryDirectory(root.c_str());
        InitLuaState();
        // On failure the constructor leaves early with ok false and the pointers null, so ok must
        // be tested before either run.
        if (!context.Open(kWidth, kHeight))
            return;
        dimmSetRootPaths(root.c_str(), root.c_str());
        app = new CTarvonPellix(0, nullptr);
        app->InitEngines();
        area = new CGameArea(0);
        app->m_pGame->m_gameAreas[0] = area;
        display = &g_pPellix->GetDisplay()->m_vid;
        display->m_nFadeLevel = CVidDisplay::s_nFadeLength;
        CAreaView& view = area->m_view;
        view.m_viewRect = CRect(0, 0, kWidth, kHeight);
        view.m_viewPosition = CPoint(0, 0);
        view.m_nAreaWidth = kWidth;
        view.m_nAreaHeight = kHeight;
        view.m_pDisplay = display;
        view.m_tintColor = 0xFFFFFF;
        ok = true;
    }
};

Scene& TheScene()
{
    static Scene* s_scene = new Scene;
    return *s_scene;
}

// The area's own objects: fountains that burst for longer than the run and
// sprays thrown again when they end.
long RunObjects(Scene& scene)
{
    // Reseeding at the start of each run makes every repetition produce the same particles.
    PellixSeedRand(kSeed);
    std::vector<CSparkleCluster*> fountains;
    for (int i = 0; i < kFountains; ++i) {
        CSparkleCluster* fountain = new CSparkleCluster(0, CSparkleCluster::kFountain, kEndlessBursts);
        std::copy(std::begin(kSparkColours), std::end(kSparkColours), fountain->m_colors);
        fountain->AddToArea(scene.area, FountainPoint(i), kFountainHeight, DRAW_LIST_FRONT);
        fountains.push_back(fountain);
    }
    std::vector<CBlood*> sprays;
    for (int i = 0; i < kSprays; ++i)
        sprays.push_back(new CBlood(scene.area, SprayPoint(i).x, SprayPoint(i).y, kSprayCentre, 0, CBlood::kBurst,
                                    kBodyHeight));
    long stepped = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (CSparkleCluster* fountain : fountains) {
            // Counted before the update, as RunPlain counts at the top of its frame, so a particle
            // born in this frame first counts in the next.
            stepped += fountain->m_sparks.GetCount();
            fountain->AIUpdate();
            fountain->Render();
        }
        for (int i = 0; i < kSprays; ++i) {
            stepped += sprays[size_t(i)]->m_drops.GetCount() + sprays[size_t(i)]->m_splashes.GetCount();
            // A result of 0 means the spray has ended. Its replacement goes into the same slot and
            // is rendered in this same frame, which RunPlain matches by bursting again before it
            // draws.
            if (sprays[size_t(i)]->Update() == 0) {
                delete sprays[size_t(i)];
                sprays[size_t(i)] = new CBlood(scene.area, SprayPoint(i).x, SprayPoint(i).y, kSprayCentre, 0,
                                               CBlood::kBurst, kBodyHeight);
            }
            sprays[size_t(i)]->Render();
        }
        DrawFlush();
    }
    for (CSparkleCluster* fountain : fountains) {
        // The fountain leaves the area and the registry while it still exists, since its id is
        // read from it; only then is it freed.
        fountain->RemoveFromArea();
        scene.app->m_pGame->m_objectRegistry.Delete(uint32_t(fountain->m_id));
        delete fountain;
    }
    for (CBlood* spray : sprays)
        delete spray;
    return stepped;
}

// The plain form: the same particles in arrays.
struct Plain {
    // y is a ground coordinate, 4/3 of its screen value, and z is the height above the ground.
    // Gravity is taken off vz once per step.
    int32_t x, y, z, vx, vy, vz, gravity;
    uint32_t colour;
    // trail is both the number of older points drawn behind the particle and the number of steps
    // it lasts after landing. age counts the steps in motion, and startTick is the spray tick
    // before which a drop stays still.
    int16_t trail, age, startTick;
};

struct PlainFountain {
    CPoint at;
    uint8_t thresholds[4];
    int32_t bursts = 0;
    std::vector<Plain> sparks;
};

struct PlainSpray {
    CPoint at;
    int16_t tick = 0;
    std::vector<Plain> drops, splashes;
};

int32_t Roll15()
{
    return PellixRand() & 0x7FFF;
}

// Adds one puff of sparks at the full fountain height, with no upward speed. Gravity grows by 10
// from spark to spark, so later ones land sooner: with gravity 50 a spark falls from 61440 and
// reaches the ground on its 50th step.
void PlainPuff(PlainFountain& f, CPoint origin, int32_t firstGravity, bool twoColours)
{
    for (int32_t i = 1; i <= CSparkleCluster::kPuffSparks; ++i) {
        // Two separate declarators fix the order of the two calls; as arguments of one call their
        // order would be unspecified.
        const int32_t a = PellixRand() % 10, b = PellixRand() % 10;
        const uint32_t colour = twoColours && (a & 1) ? kSparkColours[1] : kSparkColours[0];
        // The 4/3 undoes the 3/4 that PlainPoints applies to y.
        f.sparks.push_back({(origin.x + a) * 1024, ((origin.y + b) * 4 / 3) * 1024, kFountainHeight * 1024,
                            (i & 1) ? 4 : -4, 0, 0, firstGravity + 10 * (i - 1), colour, 0, 0, 0});
    }
}

// Fills a spray with groups of drops, each a lead drop followed by 0 to 19 more from the same
// height. Every group adds 0 to 4 to the sum, so at least eight groups are needed to reach 30.
void PlainBurst(PlainSpray& s)
{
    const int32_t h = kBodyHeight * 1024;
    // One drop serves as the template for the whole burst, so the lead drop of a later group
    // starts with the speeds last set in an earlier one. Declaring it inside the loop would change
    // the flights.
    Plain drop{s.at.x * 1024, s.at.y * 1024 * 4 / 3, 0, 0, 0, 0, 1024, 0, 1, 0, s.tick};
    // With a body of 50 pixels, low is 10240 and span is 30720, which puts the starting heights
    // from 10 up to just under 40 pixels.
    const int32_t low = h / 5, span = 8 * h / 10 - low;
    const uint32_t colours[2] = {0x00246D, 0x002A9F};
    int32_t sum = 0;
    while (sum < 30) {
        const int32_t r1 = Roll15(), r2 = Roll15(), r3 = Roll15(), r4 = Roll15();
        drop.z = low + int32_t((int64_t(r3) * span) >> 15);
        drop.colour = colours[(PellixRand() >> 14) & 1];
        s.drops.push_back(drop);
        const int32_t count = (r4 * 5) >> 13;
        // dx runs from -6000 to 5999 and dy from -18000 to 17997. dy is divided by 4 when stored,
        // and the steps of 50 and 150 spread the drops of a group into a fan.
        int32_t dx = ((r1 * 12000) >> 15) - 6000, dy = ((r2 * 12000) >> 15) * 3 - 18000;
        for (int32_t i = 0; i < count; ++i) {
            drop.colour = colours[(PellixRand() >> 14) & 1];
            drop.vx = dx;
            drop.vy = dy >> 2;
            drop.vz = (Roll15() * 8000) >> 15;
            s.drops.push_back(drop);
            dx += 50;
            dy += 150;
        }
        sum += (Roll15() * 5) >> 15;
    }
}

// A particle's step: 0 moving, 1 landed, 2 finished.
int PlainStep(Plain& p)
{
    // The new speed is stored only if the particle stays above the ground. One that lands keeps
    // its old vz, x and y, and uses up its trail instead.
    const int32_t vz = p.vz - p.gravity;
    const int32_t z = std::max(0, p.z + vz);
    p.z = z;
    if (z >= 1) {
        ++p.age;
        p.x += p.vx;
        p.y += p.vy;
        p.vz = vz;
        return 0;
    }
    // A drop starts with trail 1, so it reports a landing exactly once and makes one splash before
    // the next step finishes it.
    if (p.trail != 0) {
        --p.trail;
        return 1;
    }
    return 2;
}

void PlainPoints(const Plain& p, CVidDisplay& display)
{
    DrawColor(display.ApplyBrightnessContrast(p.colour) | 0xFF000000u);
    // Walks back along the path from the current point. Adding 1024 to w undoes one step of a
    // drop's gravity; sparks have other gravities, but their trail is 0 and they draw a single
    // point.
    int32_t x = p.x, y = p.y, z = p.z, w = p.vz;
    // age limits the tail, so a young particle draws no point from before its start.
    for (int i = 0; i < std::min<int>(p.age, p.trail) + 1; ++i) {
        // With y at 120 pixels and z at 10, the point is drawn on row 90 - 10 = 80.
        const int32_t sx = x >> 10, sy = (((3 * y) >> 2) - z) >> 10;
        if (sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight)
            DrawVertex(int16_t(sx), int16_t(sy));
        x -= p.vx;
        y -= p.vy;
        z -= w;
        w += 1024;
    }
}

long RunPlain(Scene& scene)
{
    PellixSeedRand(kSeed);
    std::vector<PlainFountain> fountains(kFountains);
    for (int i = 0; i < kFountains; ++i) {
        PlainFountain& f = fountains[size_t(i)];
        f.at = FountainPoint(i);
        const int percents[4] = {99, 85, 75, 55};
        // Heights in whole pixels: 59, 51, 45 and 33.
        for (int k = 0; k < 4; ++k)
            f.thresholds[k] = uint8_t(kFountainHeight * percents[k] / 100);
        PlainPuff(f, CPoint(f.at.x + 3, f.at.y - 5), 50, true);
    }
    std::vector<PlainSpray> sprays(kSprays);
    // A separate loop, so that the bursts draw their random numbers after all the first puffs, in
    // the order in which RunObjects creates things.
    for (int i = 0; i < kSprays; ++i) {
        sprays[size_t(i)].at = SprayPoint(i);
        PlainBurst(sprays[size_t(i)]);
    }
    static constexpr int32_t kOrigins[8][2] = {{3, -5},    {5, 5},     {-5, 3},   {-15, 5},
                                               {-13, -5}, {-15, -15}, {-5, -13}, {5, -15}};
    long stepped = 0;
    CVidDisplay& display = *scene.display;
    for (int frame = 0; frame < kFrames; ++frame) {
        DrawDisable(GL_TEXTURE_2D);
        DrawDisable(GL_BLEND);
        // One batch holds all the points of the frame; it is closed after the last spray.
        DrawBegin(DRAW_POINTS);
        for (PlainFountain& f : fountains) {
            stepped += long(f.sparks.size());
            size_t kept = 0;
            for (Plain& s : f.sparks) {
                const int32_t h = s.z >> 10;
                const uint32_t* c = kSparkColours;
                // Tested from the lowest limit up, with the height before this step. At 40 pixels
                // the spark is under 45 but not under 33 and gets c[3]; at 59 or above it keeps
                // its colour.
                if (h < f.thresholds[3])
                    s.colour = c[4];
                else if (h < f.thresholds[2])
                    s.colour = c[3];
                else if (h < f.thresholds[1])
                    s.colour = c[2];
                else if (h < f.thresholds[0])
                    s.colour = c[1];
                // Called for every spark, including one that lands in this step, to keep the
                // sequence in line.
                if (PellixRand() & 4) {
                    s.vx = -s.vx;
                    s.vy = (3 * s.vy) >> 2;
                }
                const int32_t vz = s.vz - s.gravity;
                const int32_t z = std::max(0, s.z + vz);
                if (z >= 1) {
                    s.x += s.vx;
                    s.y += s.vy;
                    s.vz = vz;
                    s.z = z;
                    // Survivors move down over the landed ones. kept never passes the spark being
                    // read, so nothing unread is overwritten.
                    f.sparks[kept++] = s;
                }
            }
            f.sparks.resize(kept);
            const int32_t* offset = kOrigins[f.bursts % 8];
            ++f.bursts;
            // Added after the stepping, so the new sparks are drawn at their starting points now
            // and first move in the next frame.
            PlainPuff(f, CPoint(f.at.x + offset[0], f.at.y + offset[1]), 50, false);
            for (const Plain& s : f.sparks)
                PlainPoints(s, display);
        }
        for (PlainSpray& s : sprays) {
            stepped += long(s.drops.size() + s.splashes.size());
            ++s.tick;
            size_t kept = 0;
            // Splashes are stepped before the drops, so one born below waits until the next frame
            // for its first step.
            for (Plain& p : s.splashes)
                if (PlainStep(p) != 2)
                    s.splashes[kept++] = p;
            s.splashes.resize(kept);
            kept = 0;
            for (size_t i = 0; i < s.drops.size(); ++i) {
                Plain& p = s.drops[i];
                // Bursts are made at tick 0 and the tick is raised first, so no drop waits in this
                // run.
                const int result = p.startTick > s.tick ? 0 : PlainStep(p);
                if (result == 1) {
                    Plain splash = p;
                    splash.z = 0;
                    splash.vy = (p.vy * 3) >> 2;
                    // One to four pixels per step upwards, before gravity takes off one. With 2048
                    // the splash rises to 1024, stays there for a step, then lands and uses up its
                    // trail of 2.
                    splash.vz = (1 + ((PellixRand() >> 13) & 3)) * 1024;
                    splash.trail = 2;
                    s.splashes.push_back(splash);
                }
                if (result != 2)
                    s.drops[kept++] = p;
            }
            s.drops.resize(kept);
            if (s.drops.empty() && s.splashes.empty()) {
                s.tick = 0;
                PlainBurst(s);
            }
            for (const Plain& p : s.splashes)
                PlainPoints(p, display);
            for (const Plain& p : s.drops) {
                // The value is thrown away; the call only keeps the random sequence in step.
                Roll15(); // the drop's size of the frame
                PlainPoints(p, display);
            }
        }
        DrawEnd();
        DrawFlush();
    }
    return stepped;
}

double Seconds(long (*run)(Scene&), long* stepped)
{
    const auto start = std::chrono::steady_clock::now();
    *stepped = run(TheScene());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FountainsAndSprays(benchmark::State& state)
{
    // This first call also builds the scene, outside all timing.
    if (!TheScene().ok) {
        state.SkipWithError("no GL context");
        return;
    }
    long objectsStepped = 0, plainStepped = 0;
    // Untimed warm-up of both forms.
    Seconds(RunPlain, &plainStepped);
    Seconds(RunObjects, &objectsStepped);
    double plain = 0, objects = 0;
    for (auto _ : state) {
        long plainDrawn = 0, objectsDrawn = 0;
        // The two forms alternate within each iteration, so a change in machine load touches both.
        // The library's own time covers the pair; the split is in the counters.
        plainDrawn = BenchVerticesOf([&] { plain += Seconds(RunPlain, &plainStepped); });
        objectsDrawn = BenchVerticesOf([&] { objects += Seconds(RunObjects, &objectsStepped); });
        if (!BenchCheck(state, plainDrawn > 0 && objectsDrawn > 0, "the particles or the plain points drew nothing"))
            break;
        // Both stepped the same particles over the run (a spark's random
        // turn changes only where it goes, not when it lands).
        if (!BenchCheck(state, objectsStepped == plainStepped && objectsStepped > kFountains * kFrames,
                        "the objects and the plain arrays stepped different particles"))
            break;
        state.counters["particles_stepped"] = double(objectsStepped);
        state.counters["points_drawn"] = double(objectsDrawn);
    }
    state.counters["ratio_to_plain_arrays"] = objects / plain;
    state.counters["objects_ms"] = objects / double(state.iterations()) * 1e3;
    state.counters["plain_ms"] = plain / double(state.iterations()) * 1e3;
}
BENCHMARK(BM_FountainsAndSprays)->Unit(benchmark::kMillisecond);

} // namespace
