#include "tests/e2e/SamplePoseChecks.h"

#include "tests/e2e/SampleBodyChecks.h"
#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"
#include "tools/mkinstall/SampleBodies.h"
#include "tools/mkinstall/SampleSmokeBolt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// One logged puff: where its centre is drawn, and its ticks.
struct SmokePuff {
    int wx = 0, wy = 0, duration = 0, fade = 0;
    unsigned id = 0;
    bool moving = false;
};

std::vector<SmokePuff> LoggedPuffs(const GameProcess& game)
{
    std::vector<SmokePuff> puffs;
    const std::string head = "SCENARIO: puff ";
    for (const std::string& line : game.LinesWith(head)) {
        SmokePuff p;
        int x = 0, y = 0, height = 0;
        char moving[16] = {};
        if (std::sscanf(line.c_str() + line.find(head) + head.size(),
                        "%x at %d %d height %d, window %d %d: duration %d fade %d %15s", &p.id, &x, &y, &height, &p.wx,
                        &p.wy, &p.duration, &p.fade, moving) == 9) {
            p.moving = std::string(moving) == "moving";
            puffs.push_back(p);
        }
    }
    return puffs;
}

// Whether a puff's square (kSmokePuffSide wide, its centre at the
// frame's middle) covers the pixel: 1 surely, 0 surely not, -1 too near
// its edge to tell (a window pixel may round either way).
int PuffCovers(const SmokePuff& p, int x, int y)
{
    const int half = mkinstall::kSmokePuffSide / 2;
    const auto along = [half](int d) {  // the square spans d from -half to half - 1
        if (d >= -half + 1 && d <= half - 2)
            return 1;
        return d < -half - 1 || d > half ? 0 : -1;
    };
    const int ax = along(x - p.wx), ay = along(y - p.wy);
    return ax == 0 || ay == 0 ? 0 : ax == 1 && ay == 1 ? 1 : -1;
}

// A body's box on the window: a human-sized figure over its foot point.
bool NearLoggedBody(const std::vector<LoggedBody>& bodies, int x, int y)
{
    for (const LoggedBody& b : bodies)
        if (std::abs(b.wx - x) <= 26 && y >= b.wy - 92 && y <= b.wy + 10)
            return true;
    return false;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + (line.empty() || line.back() != '\n' ? "\n" : "");
    return text;
}

std::array<int, 3> PuffPixel(const SampleScreenshot& picture, int x, int y)
{
    const unsigned char* p = picture.At(x, y);
    return {p[0], p[1], p[2]};
}

} // namespace

void ExpectPartyPoses(const GameProcess& game, const std::string& home)
{
    const std::vector<std::string> chosen = game.LinesWith("SCENARIO: the poses of ");
    ASSERT_EQ(chosen.size(), 1u) << game.Log();
    std::string member = chosen[0].substr(chosen[0].find("the poses of ") + 13);
    while (!member.empty() && (member.back() == '\n' || member.back() == '\r'))
        member.pop_back();
    // Each pose's picture shows his body (and what he holds) in the file,
    // cycle and frame of the sequence, mirrored as his facing asks; he
    // stands clear, so every layer's badge must show.
    const struct {
        const char* what;
        int sequence;
    } poses[] = {{"a member hit", 4},
                 {"a member asleep", 16},
                 {"a member getting up", 1},
                 {"a member falls", 5},
                 {"a member on the last frame of the fall", 5},
                 {"a member lying", 9}};
    for (const auto& pose : poses) {
        SCOPED_TRACE(pose.what);
        const LoggedBody b = LoggedBodyOf(game, pose.what, member);
        EXPECT_EQ(b.sequence, pose.sequence) << member << " on the picture " << pose.what;
        ExpectBodiesAsTheirKindsShowThem(game, home, pose.what, {member});
    }
    // The fall's last frame is the last our writer drew in that cycle of
    // his body's file.
    const LoggedBody last = LoggedBodyOf(game, "a member on the last frame of the fall", member);
    const mkinstall::SampleBodyCell* cell = mkinstall::SampleBodyCellNamed(last.cells[0]);
    ASSERT_NE(cell, nullptr) << last.cells[0];
    ASSERT_GE(last.cycle, 0);
    ASSERT_LT(size_t(last.cycle), cell->spec.framesPerCycle.size());
    EXPECT_EQ(last.frame, cell->spec.framesPerCycle[size_t(last.cycle)] - 1) << member << " in " << last.cells[0];
}

void ExpectSmokePuffs(const GameProcess& game, const std::string& home)
{
    SampleScreenshot before, during;
    const std::string beforePath = SampleScreenshotFor(game, home, "bodies smoke before");
    const std::string duringPath = SampleScreenshotFor(game, home, "bodies smoke in flight");
    ASSERT_TRUE(before.Load(beforePath) && during.Load(duringPath)) << game.Log();
    ASSERT_EQ(before.width, during.width);
    const std::vector<SmokePuff> puffs = LoggedPuffs(game);
    ASSERT_GE(puffs.size(), 6u) << game.Log();
    for (const SmokePuff& p : puffs)
        EXPECT_EQ(p.id, mkinstall::kSmokePuffAnimation);
    // The bolt itself, an 8-pixel square, hides what lies under it.
    std::vector<std::pair<int, int>> bolts;
    for (const std::string& line : game.LinesWith("SCENARIO: the smoke bolt at ")) {
        int x = 0, y = 0, wx = 0, wy = 0;
        if (std::sscanf(line.c_str() + line.find("bolt at "), "bolt at %d %d, window %d %d", &x, &y, &wx, &wy) == 4)
            bolts.push_back({wx, wy});
    }
    std::vector<LoggedBody> bodies = LoggedBodies(game, "smoke before");
    for (const LoggedBody& b : LoggedBodies(game, "smoke in flight"))
        bodies.push_back(b);
    // The points read: each puff's centre and the middles of the pairs
    // that lie close, each covered by a known number of puffs none of which
    // fades, clear of every body and of the window's edges.
    struct ReadPoint {
        int x, y, layers;
    };
    std::vector<ReadPoint> points;
    const auto consider = [&](int x, int y) {
        if (x < 2 || y < 2 || x >= during.width - 2 || y >= during.height - 2 || NearLoggedBody(bodies, x, y))
            return;
        for (const auto& [bx, by] : bolts)
            if (std::abs(bx - x) <= 8 && std::abs(by - y) <= 8)
                return;
        int layers = 0;
        for (const SmokePuff& q : puffs) {
            const int c = q.moving ? PuffCovers(q, x, y) : 0;
            if (c == -1 || (c == 1 && q.duration < q.fade))
                return;
            layers += c;
        }
        if (layers > 0)
            points.push_back({x, y, layers});
    };
    for (size_t i = 0; i < puffs.size(); ++i) {
        consider(puffs[i].wx, puffs[i].wy);
        for (size_t j = i + 1; j < puffs.size(); ++j)
            if (std::abs(puffs[i].wx - puffs[j].wx) <= 5 && std::abs(puffs[i].wy - puffs[j].wy) <= 5)
                consider((puffs[i].wx + puffs[j].wx) / 2, (puffs[i].wy + puffs[j].wy) / 2);
    }
    // A puff alone draws its shade at half strength over the ground: the
    // shade, twice the picture less the ground, is the same for every lone
    // puff and stands apart from the ground. Where n puffs overlap, each
    // halves what lies under it: the ground shows by 1 / 2^n.
    std::vector<std::array<int, 3>> shades;
    for (const ReadPoint& at : points)
        if (at.layers == 1) {
            const auto g = PuffPixel(before, at.x, at.y), seen = PuffPixel(during, at.x, at.y);
            shades.push_back({2 * seen[0] - g[0], 2 * seen[1] - g[1], 2 * seen[2] - g[2]});
        }
    ASSERT_GE(shades.size(), 3u) << "too few lone puffs to read on " << duringPath << " (" << points.size()
                                 << " points read):\n"
                                 << Joined(game.LinesWith("SCENARIO: puff ")) << Joined(game.LinesWith("SCENARIO: body smoke"));
    std::array<int, 3> shade{};
    for (int c = 0; c < 3; ++c) {
        std::vector<int> channel;
        for (const auto& s : shades)
            channel.push_back(s[size_t(c)]);
        std::nth_element(channel.begin(), channel.begin() + long(channel.size() / 2), channel.end());
        shade[size_t(c)] = channel[channel.size() / 2];
    }
    int overlaps = 0, shows = 0;
    for (const ReadPoint& at : points) {
        const auto g = PuffPixel(before, at.x, at.y), seen = PuffPixel(during, at.x, at.y);
        const double ground = 1.0 / double(1 << at.layers);
        for (int c = 0; c < 3; ++c) {
            const double expected = g[size_t(c)] * ground + shade[size_t(c)] * (1 - ground);
            EXPECT_NEAR(seen[size_t(c)], expected, 10)
                << at.layers << " puff(s) at window " << at.x << "," << at.y << ", channel " << c << ", ground "
                << g[size_t(c)] << ", shade " << shade[size_t(c)] << " on " << duringPath;
        }
        shows += at.layers == 1 && std::abs(seen[0] - g[0]) + std::abs(seen[1] - g[1]) + std::abs(seen[2] - g[2]) > 24;
        overlaps += at.layers >= 2;
    }
    std::printf("smoke puffs read on %s: %zu lone, %d where puffs overlap, shade %d %d %d\n", duringPath.c_str(),
                shades.size(), overlaps, shade[0], shade[1], shade[2]);
    EXPECT_GE(shows, 2) << "the lone puffs do not show over the ground on " << duringPath;
    EXPECT_GE(overlaps, 1) << "no two puffs overlapped where they could be read on " << duringPath;
}
