/*
 * Sparks are made in groups of 14 and kept in one list that the cluster owns, and each update
 * recolours, moves and finally deletes them. AddToArea() must come first: it registers the
 * cluster, sets the height thresholds that AIUpdate() compares against and throws the first
 * sparks. From then on AIUpdate() drives everything, including a fountain's further puffs, and it
 * deletes the cluster once the list runs empty. Render() only reads this state, apart from a
 * colour that it swaps and puts back for each spark.
 */
#include "tarvon/projectiles/CSparkleCluster.h"

#include "pellix/app/AppDisplay.h"
#include "pellix/app/CTarvonPellix.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/projectiles/CParticle.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint16_t kSeenBy = 0x7FFF;
// Table rows by colour index 1..12.
constexpr int32_t kRows[12] = {5, 0, 6, 1, 8, 2, 7, 9, 3, 4, 10, 11};
// A fountain's puff origins by burst number, from the cluster's point.
constexpr int32_t kBurstOrigins[8][2] = {{3, -5}, {5, 5}, {-5, 3}, {-15, 5}, {-13, -5}, {-15, -15}, {-5, -13}, {5, -15}};
// The explosion's three fans by facing (0, 2, ... 14).
constexpr int32_t kFans[8][3][2] = {
    {{700, 700}, {0, 1000}, {-700, 700}},     {{0, 1000}, {-700, 700}, {-1000, 0}},
    {{-700, 700}, {-1000, 0}, {-700, -700}},  {{-1000, 0}, {-700, -700}, {0, -1000}},
    {{-700, -700}, {0, -1000}, {700, -700}},  {{0, -1000}, {700, -700}, {1000, 0}},
    {{700, -700}, {1000, 0}, {700, 700}},     {{1000, 0}, {700, 700}, {0, 1000}},
};

// Reads "RGB(%u,%u,%u)" as far as the cell matches it: components not
// reached keep the previous cell's. Numbers out of range are cut to their
// low byte rather than left to the formatted reader, for which such a value
// would be undefined.
uint32_t ReadColour(const CString& cell, uint32_t previous)
{
    // Starting from the previous colour is what lets a short cell keep components. With 0x00302010
    // before it, "RGB(300,20" gives red 300 & 0xFF = 0x2C and green 0x14 and keeps blue 0x30, so
    // the result is 0x0030142C.
    unsigned long rgb[3] = {previous & 0xFF, (previous >> 8) & 0xFF, (previous >> 16) & 0xFF};
    const char* p = cell;
    if (std::strncmp(p, "RGB(", 4) == 0) {
        p += 4;
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                if (*p != ',')
                    break;
                ++p;
            }
            char* end = nullptr;
            const unsigned long value = std::strtoul(p, &end, 10);
            if (end == p)
                break;
            rgb[i] = value;
            p = end;
        }
    }
    return uint32_t(rgb[0] & 0xFF) | uint32_t(rgb[1] & 0xFF) << 8 | uint32_t(rgb[2] & 0xFF) << 16;
}

// The facing from P to T by octants: 12 right, 4 left, 8 up, 0 down (a
// target level with P counts as below), the diagonals between.
int32_t Facing(const CPoint& p, const CPoint& t)
{
    // The 64-bit differences keep both the subtraction and the products below from overflowing.
    // For dx 100, a dy up to 59 counts as level (27 * 59 = 1593 against 1600), 60 to 542 as
    // diagonal, and from 543 on as vertical (7 * 543 = 3801 against 3800). Two equal points give
    // 12.
    const int64_t dx = std::abs(int64_t(t.x) - p.x), dy = std::abs(int64_t(t.y) - p.y);
    const bool right = t.x >= p.x, up = t.y < p.y;
    if (27 * dy <= 16 * dx)
        return right ? 12 : 4;
    if (7 * dy > 38 * dx)
        return up ? 8 : 0;
    if (up)
        return right ? 10 : 6;
    return right ? 14 : 2;
}

} // namespace

CSparkleCluster::CSparkleCluster(int32_t colour, uint16_t kind, uint16_t bursts) : m_nKind(kind), m_nBursts(bursts)
{
    if (const CVasGame* game = GameGetGame())
        ReadColours(game->m_ruleTables.m_tabSPRKLCLR, colour, m_colors);
}

CSparkleCluster::~CSparkleCluster()
{
    while (!m_sparks.IsEmpty())
        delete m_sparks.RemoveHead();
}

void CSparkleCluster::ReadColours(const C2DATable& table, int32_t colour, uint32_t* colours)
{
    // This test also guards the index into kRows, which has entries for 1 to 12 only. Colour 3,
    // for example, reads the five columns of row 6.
    if (colour < 1 || colour > 12) {
        const uint32_t all = ReadColour(table.GetDefault(), 0);
        for (int i = 0; i < 5; ++i)
            colours[i] = all;
        return;
    }
    // A cell that reads only some components keeps the others of the cell
    // before it; cells outside the table give its default value.
    uint32_t previous = 0;
    for (int i = 0; i < 5; ++i) {
        previous = ReadColour(table.GetAtPosition(i, kRows[colour - 1]), previous);
        colours[i] = previous;
    }
}

void CSparkleCluster::AddSpark(CParticle* spark)
{
    if (spark)
        m_sparks.AddTail(spark);
}

void CSparkleCluster::AddToArea(CGameArea* area, const CPoint& point, int32_t height, uint8_t listType)
{
    m_thresholds[0] = uint8_t(height * 99 / 100);
    m_thresholds[1] = uint8_t(height * 85 / 100);
    m_thresholds[2] = uint8_t(height * 75 / 100);
    m_thresholds[3] = uint8_t(height * 55 / 100);
    CVasGame* game = GameGetGame();
    uint32_t id = 0;
    // A failed registration deletes the cluster inside this call, so a caller must not touch its
    // pointer afterwards unless it knows that the cluster lives. For an explosion m_target must be
    // set before the call, because Explode() reads it at once.
    if (!game || game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess) {
        delete this;
        return;
    }
    m_id = int32_t(id);
    CGameObject::AddToArea(area, point, height, listType);
    const int32_t x = point.x, y = point.y;
    if (m_nKind & kExplosion) {
        Explode();
        return;
    }
    CPoint origin;
    if (m_nKind & kFountain) {
        m_nBurstsDone = 0;
        origin = CPoint(x + 3, y - 5);
        m_bounds = CRect(std::max(0, x - 13), std::max(0, y - 13 - height), x + 13, y + 13);
    } else {
        origin = CPoint(x - 5, y - 5);
        // The box covers the puff's random offsets of 0 to 9 from its origin, so x - 5 to x + 4,
        // and reaches up by the height the sparks fall from. Render() uses it to skip a cluster
        // out of view.
        m_bounds = CRect(std::max(0, x - 5), std::max(0, y - 5 - height), x + 4, y + 4);
    }
    Puff(origin, m_nFirstGravity, true);
}

void CSparkleCluster::Puff(const CPoint& origin, int32_t firstGravity, bool twoColours)
{
    for (int32_t i = 1; i <= kPuffSparks; ++i) {
        // The same a gives both the x offset and the colour, so in a two-coloured puff the sparks
        // at odd offsets take the second colour.
        const int32_t a = PellixRand() % 10, b = PellixRand() % 10;
        const uint32_t colour = twoColours && (a & 1) ? m_colors[1] : m_colors[0];
        // Positions are in 1/1024 pixel, with y stretched by 4/3 in whole pixels first: 100
        // becomes 133, then 136192. The gravity grows by 10 per spark, from 50 to 180 for a first
        // gravity of 50, so that the sparks do not all land together.
        AddSpark(new CParticle((origin.x + a) * 1024, ((origin.y + b) * 4 / 3) * 1024, m_height * 1024,
                               (i & 1) ? 4 : -4, 0, 0, colour, 0, firstGravity + 10 * (i - 1), 1));
    }
}

void CSparkleCluster::Explode()
{
    const int32_t x = m_position.x, y = m_position.y, z = m_height;
    const int32_t d = Facing(m_position, m_target);
    m_bounds = CRect(std::max(0, x - 50), std::max(0, y - 50 - z), x + 50, y + 50 - z);
    // Facing() returns even numbers only, so d / 2 picks one of the eight rows, whose middle fan
    // points along the facing. Three fans of 14 make 42 sparks, all in the first colour.
    for (const auto& fan : kFans[d / 2])
        for (int32_t i = 1; i <= kPuffSparks; ++i) {
            const int32_t sx = x - 10 + 2 * (PellixRand() % 10);
            const int32_t sy = y - 10 + 2 * (PellixRand() % 10);
            AddSpark(new CParticle(sx * 1024, (sy * 4 / 3) * 1024, z * 1024, fan[0], fan[1], 1000, m_colors[0], 0,
                                   50 + 10 * (i - 1), 1));
        }
}

void CSparkleCluster::AIUpdate()
{
    for (POSITION pos = m_sparks.GetHeadPosition(); pos;) {
        // The position is kept before GetNext() moves on, so a landed spark can be removed without
        // losing the walk's place.
        const POSITION at = pos;
        CParticle* spark = m_sparks.GetNext(pos);
        const int32_t h = spark->m_pos.z >> 10;
        // The lowest threshold is tested first. For a cluster placed at 100 the thresholds are 99,
        // 85, 75 and 55: a spark at 98 takes colour 1, at 84 colour 2, at 74 colour 3 and at 54
        // colour 4, while one at 99 or above keeps the colour it was made with.
        if (h < m_thresholds[3])
            spark->m_color = m_colors[4];
        else if (h < m_thresholds[2])
            spark->m_color = m_colors[3];
        else if (h < m_thresholds[1])
            spark->m_color = m_colors[2];
        else if (h < m_thresholds[0])
            spark->m_color = m_colors[1];
        // About half the time a puff's spark turns round in x and loses a quarter of its y speed,
        // which makes it flutter. Explosion sparks are left out so that their fans fly straight.
        if (!(m_nKind & kExplosion) && (PellixRand() & 4)) {
            spark->m_vel.x = -spark->m_vel.x;
            spark->m_vel.y = (3 * spark->m_vel.y) >> 2;
        }
        // Always under gravity, whatever the spark's motion field.
        const int32_t vz = spark->m_vel.z - spark->m_nGravity;
        const int32_t z = std::max(0, spark->m_pos.z + vz);
        if (z >= 1) {
            spark->m_pos.x += spark->m_vel.x;
            spark->m_pos.y += spark->m_vel.y;
            spark->m_vel.z = vz;
            spark->m_pos.z = z;
            continue;
        }
        m_sparks.RemoveAt(at);
        delete spark;
        if (m_sparks.IsEmpty()) {
            // The last spark landed: the cluster ends, bursts due or not.
            CGameObject::RemoveFromArea();
            CVasGame* game = GameGetGame();
            if (game && game->m_objectRegistry.Delete(uint32_t(m_id)) == CGameObjectRegistry::kSuccess)
                delete this;
            return;
        }
    }
    // Puffs are added after the walk, so new sparks first move on the next update. The origins
    // repeat after eight bursts, the ninth using the first one again.
    if ((m_nKind & kFountain) && m_nBurstsDone < m_nBursts) {
        const int32_t* offset = kBurstOrigins[m_nBurstsDone % 8];
        ++m_nBurstsDone;
        Puff(CPoint(m_position.x + offset[0], m_position.y + offset[1]), 50, false);
    }
}

void CSparkleCluster::Render()
{
    CGameArea* area = m_area;
    CAppDisplay* app = g_pPellix ? g_pPellix->GetDisplay() : nullptr;
    if (!area || !app || m_sparks.IsEmpty())
        return;
    // An area without its fog map yet is in sight everywhere.
    if (area->m_visibility.GetWidth() != 0 && !(area->m_visibility.GetCellAt(m_position) & kSeenBy))
        return;
    const CAreaView& view = area->m_view;
    const CPoint origin = view.GetViewPosition();
    const CRect shown(origin.x, origin.y, origin.x + view.m_viewRect.Width(), origin.y + view.m_viewRect.Height());
    if (m_bounds.right < shown.left || m_bounds.left > shown.right || m_bounds.bottom < shown.top ||
        m_bounds.top > shown.bottom)
        return;
    const CPoint offset(origin.x - view.m_viewRect.left, origin.y - view.m_viewRect.top);
    for (POSITION pos = m_sparks.GetHeadPosition(); pos;) {
        CParticle* spark = m_sparks.GetNext(pos);
        // Drawn in the display's brightness, kept in the sparks' own.
        const uint32_t own = spark->m_color;
        spark->m_color = (own & 0xFF000000u) | app->m_vid.ApplyBrightnessContrast(own & 0xFFFFFF);
        spark->Render(app->m_vid, offset, view.m_viewRect, CParticle::kRenderDots, 5);
        spark->m_color = own;
    }
}
