// The cone sprays: the turning table, the hit triangle, the colour spray,
// burning hands, the cone of cold with its fan of segments, and the
// segments themselves.
#include "tarvon/projectiles/CProjectileCones.h"

#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageEffects.h"
#include "tarvon/projectiles/CProjectileKinds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kConeCell = "SPBRNHND";
constexpr int16_t kSprayGranularity = 5;
constexpr int32_t kFireHandsRow = 67;
// The fan's lattice: 14 pixels to each side and 32 forward a row.
constexpr int32_t kFanSide = 14;
constexpr int32_t kFanForward = 32;
constexpr int32_t kRowLength = 32;
// The cone of cold starts this far out of the hand towards its target.
constexpr int32_t kConeStep = 10;
// Resistance bit of a cone of cold's copies: no protection by power level.
constexpr uint32_t kFlagAreaDelivery = 0x4;

// Cosines in thousandths for 16 directions, 22.5 degrees apart: entry 2 is 707 for 45 degrees,
// entry 4 is 0 for 90.
constexpr int32_t kCos[16] = {1000, 924, 707, 383, 0, -383, -707, -924, -1000, -924, -707, -383, 0, 383, 707, 924};

// The settings every spray shares.
void SprayStandsStill(CProjectileCell& cell)
{
    cell.m_cell->SequenceSet(0);
    cell.m_bAreaLighting = 0;
    cell.m_bLightSpot = 0;
    cell.m_bShadow = 0;
    // This granularity makes Render mirror directions 5 to 11 vertically. With shadow and light
    // spot off, the whole frame is moved up by the height.
    cell.m_faceGranularity = kSprayGranularity;
    cell.m_travelSound = CResRef();
    cell.m_visualEffectName = CString();
    cell.m_parentId = -1;
}

int32_t Truncated(int64_t dx, int64_t dy)
{
    return int32_t(std::sqrt(double(dx * dx + dy * dy)));
}

CGameObject* Shared(CVasGame* game, int32_t id)
{
    // Null stands for no game, for id -1 and for an id that does not resolve.
    CGameObject* object = nullptr;
    if (game == nullptr || id == -1
        || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

bool ImmuneCreature(const CGameObject& object, uint16_t projectileType)
{
    if (object.GetObjectType() != OBJECT_CREATURE)
        return false;
    const auto* creature = dynamic_cast<const CGameSprite*>(&object);
    return creature != nullptr && creature->m_derivedStats.m_projectileImmunities.Contains(projectileType);
}

// Follows the target: the spray faces it and its caster turns to it.
// False when the target does not resolve (or, when asked, stands in
// another area).
bool FaceTarget(CProjectileCell& spray, bool bSameArea)
{
    CVasGame* game = GameGetGame();
    CGameObject* target = Shared(game, spray.m_targetId);
    if (target == nullptr || (bSameArea && target->m_area != spray.m_area))
        return false;
    spray.m_destination = target->m_position;
    spray.m_direction = CProjectileCell::FlightDirection(spray.m_position, spray.m_destination);
    CGameObject* source = nullptr;
    // Exclusive access, because turning the caster changes it. A caster that is gone does not stop
    // the spray from following its target.
    if (game->m_objectRegistry.GetExclusive(uint32_t(spray.m_sourceId), &source) == CGameObjectRegistry::kSuccess) {
        if (source->GetObjectType() == OBJECT_CREATURE)
            if (auto* creature = dynamic_cast<CGameSprite*>(source))
                creature->SetTargetDirection(spray.m_direction);
        spray.m_sound.SetPosition(spray.m_position.x, spray.m_position.y, spray.m_height);
    }
    return true;
}

// One tick of a cone's life; true when it ended the projectile.
bool LivedOut(CProjectileCell& cone, int16_t& life, int16_t last)
{
    // Lowered before the test: with last at 1, a life of 3 goes 2, 1, 0 and ends on the third
    // call. After a true result the caller must leave the projectile alone.
    --life;
    if (cone.m_cell != nullptr)
        cone.m_cell->FrameAdvance();
    if (life < last) {
        ProjectileEnd(&cone);
        return true;
    }
    return false;
}

} // namespace

int32_t ConeGeometry::Cos(int32_t direction)
{
    // The mask wraps a direction into the table: 17 reads entry 1 and -1 reads entry 15.
    return kCos[direction & 15];
}

int32_t ConeGeometry::Sin(int32_t direction)
{
    // Adding 12 is the same as stepping back 4, a quarter turn: direction 4 reads entry 0, which
    // is 1000.
    return kCos[((direction & 15) + 12) % 16];
}

// Turns a step of a sideways and b forward into the direction and scales it by u. Direction 0
// points to +y, so (-14, 32) stays as it is with u 1; in direction 4 it becomes (-32, -14).
// Dividing last keeps the fractions until the end.
CPoint ConeGeometry::Offset(int32_t a, int32_t b, int32_t direction, int32_t u)
{
    const int64_t c = Cos(direction);
    const int64_t s = Sin(direction);
    return CPoint(int32_t((a * c - b * s) * u / 1000), int32_t((a * s + b * c) * u / 1000));
}

// Spans a triangle from start that grows in whole rows of 32 pixels. With width and length 0,
// start (100, 100), direction 0 and a reach of 160 to 191, u is 5 and the other corners are (30,
// 260) and (170, 260). Below 32 pixels u is 0 and all three corners fall on start.
ConeGeometry::Triangle ConeGeometry::HitTriangle(const CPoint& start, const CPoint& far, int32_t direction,
                                                 int32_t width, int32_t length)
{
    Triangle triangle;
    const int32_t reach = Truncated(int64_t(far.x) - start.x, int64_t(far.y) - start.y);
    const int32_t u = int16_t(reach / kRowLength);
    triangle.u = u;
    const CPoint left = Offset(-kFanSide, kFanForward, direction, u) + Offset(-width, length, direction, u);
    const CPoint right = Offset(kFanSide, kFanForward, direction, u) + Offset(width, length, direction, u);
    triangle.corners[0] = start;
    triangle.corners[1] = start + left;
    triangle.corners[2] = start + right;
    CRect& b = triangle.bounds;
    b = CRect(start.x, start.y, start.x, start.y);
    for (const CPoint& corner : triangle.corners) {
        b.left = std::min(b.left, corner.x);
        b.top = std::min(b.top, corner.y);
        b.right = std::max(b.right, corner.x);
        b.bottom = std::max(b.bottom, corner.y);
    }
    return triangle;
}

// Hands out ids, not objects, so callers have to resolve each one before use. Without an area the
// list comes back empty.
void ConeGeometry::Candidates(CGameArea* area, const Triangle& triangle, std::vector<int32_t>& out)
{
    out.clear();
    if (area == nullptr)
        return;
    CPtrList found{10};
    area->GetObjectsInPolygon(triangle.bounds, triangle.corners, 3, found);
    area->GetObjectsInPolygon2(triangle.bounds, triangle.corners, 3, found);
    for (POSITION at = found.GetHeadPosition(); at != nullptr;)
        out.push_back(int32_t(reinterpret_cast<intptr_t>(found.GetNext(at))));
}

CProjectileColorSpray::CProjectileColorSpray() : CProjectileCell("COLRSPRY") { SprayStandsStill(*this); }

// Strikes once, at launch; the ticks that follow only animate the spray and turn it. StartFlight
// comes first because the triangle is built from the projectile's own position, destination and
// direction.
void CProjectileColorSpray::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                                 int32_t height, int32_t flag)
{
    (void)height, (void)flag;
    if (!StartFlight(area, sourceId, targetId, target))
        return;
    CVasGame* game = GameGetGame();
    const ConeGeometry::Triangle triangle =
        ConeGeometry::HitTriangle(m_position, m_destination, m_direction, m_coneWidth, m_coneLength);
    std::vector<int32_t> candidates;
    ConeGeometry::Candidates(m_area, triangle, candidates);
    bool bFirst = true;
    bool bTargetStruck = false;
    for (const int32_t id : candidates) {
        // The caster stands near the tip of the triangle and is passed over before bFirst is used
        // up.
        if (id == m_sourceId)
            continue;
        CGameObject* object = Shared(game, id);
        if (object == nullptr)
            continue;
        // Whatever the first resolved candidate is, the caster's own
        // effects go out with it or not at all.
        const bool bMark = bFirst;
        bFirst = false;
        if ((object->GetObjectType() & OBJECT_SCRIPTED) == 0 || ImmuneCreature(*object, GetProjectileType()))
            continue;
        // Copies are posted and the originals stay, for the next candidate and for DeliverEffects
        // below.
        for (POSITION e = m_effects.GetHeadPosition(); e != nullptr;) {
            const CGameEffect* effect = m_effects.GetNext(e);
            if (effect->m_targetType != kTargetKindCaster)
                GamePostMessage(new CMessageAddEffect(effect->Copy(), 0, m_sourceId, id));
            else if (bMark)
                GamePostMessage(new CMessageAddEffect(effect->Copy(), 0, m_sourceId, m_sourceId));
        }
        bTargetStruck = bTargetStruck || id == m_targetId;
    }
    // A target already struck inside the triangle gets each effect once.
    if (bTargetStruck)
        ClearEffects();
    else
        DeliverEffects();
}

void CProjectileColorSpray::AIUpdate()
{
    if (m_area == nullptr || ProjectileTimeStopped(*this))
        return;
    if (LivedOut(*this, m_life, 1))
        return;
    // Unlike burning hands, this spray ends early when its target is gone or in another area.
    if (!FaceTarget(*this, true))
        Destroy();
}

CProjectileFireHands::CProjectileFireHands() : CProjectileCell(kConeCell)
{
    SprayStandsStill(*this);
    SetPaletteRange(0, kFireHandsRow);
}

void CProjectileFireHands::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                                int32_t height, int32_t flag)
{
    (void)height, (void)flag;
    // No triangle is searched here; the effects go out through DeliverEffects alone, and only
    // after a successful start.
    if (StartFlight(area, sourceId, targetId, target))
        DeliverEffects();
}

void CProjectileFireHands::AIUpdate()
{
    if (m_area == nullptr || ProjectileTimeStopped(*this))
        return;
    if (LivedOut(*this, m_life, 1))
        return;
    // Burning hands stays its time even when its target has gone.
    FaceTarget(*this, false);
}

CProjectileConeOfCold::CProjectileConeOfCold() : CProjectileCell(kConeCell)
{
    SprayStandsStill(*this);
    SetPaletteRange(0, kDefaultRow);
}

// Does its own launch instead of calling StartFlight, because the starting point is moved first.
// It then lays the visible fan and strikes the triangle once; the segments are given no effects.
void CProjectileConeOfCold::Fire(CGameArea* area, int32_t sourceId, int32_t targetId, const CPoint& target,
                                 int32_t height, int32_t flag)
{
    (void)flag;
    CVasGame* game = GameGetGame();
    m_sourceId = sourceId;
    m_targetId = targetId;
    CPoint start;
    // Nobody holds a cone that cannot start: it goes, effects and all.
    if (game == nullptr || area == nullptr || GetAimPoint(sourceId, start, true) == -1) {
        delete this;
        return;
    }
    const int32_t dx = target.x - start.x;
    const int32_t dy = target.y - start.y;
    // Each axis moves 10 pixels only when the target is more than 10 away on it, so the start does
    // not pass the target: a distance of 25 moves it by 10, 10 not at all, -11 by -10.
    if (dx <= -(kConeStep + 1))
        start.x -= kConeStep;
    else if (dx > kConeStep)
        start.x += kConeStep;
    if (dy <= -(kConeStep + 1))
        start.y -= kConeStep;
    else if (dy > kConeStep)
        start.y += kConeStep;

    uint32_t id = 0;
    if (game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess) {
        delete this;
        return;
    }
    m_id = int32_t(id);
    AddToArea(area, start, height, m_drawList);
    PlaySound(m_travelSound, m_bTravelSoundLoops, 0);
    m_fixedPosition = FixedOf(start);
    m_position = start;
    m_destination = target;
    m_direction = FlightDirection(start, target);

    // Measured from the moved start: 200 pixels make 6 full rows, if kMaxRows allows as many. The
    // cap matters because the number of segments grows with the square of the rows.
    const int32_t rows = std::min(Truncated(int64_t(target.x) - start.x, int64_t(target.y) - start.y) / kRowLength,
                                  kMaxRows);
    Lay(area, start, rows, false);

    const ConeGeometry::Triangle triangle =
        ConeGeometry::HitTriangle(start, target, m_direction, m_coneWidth, m_coneLength);
    std::vector<int32_t> candidates;
    ConeGeometry::Candidates(area, triangle, candidates);
    // Here bFirst falls only after an object has been struck, unlike in the colour spray. The
    // caster and immune creatures are not passed over.
    bool bFirst = true;
    bool bTargetStruck = false;
    for (const int32_t candidate : candidates) {
        CGameObject* object = Shared(game, candidate);
        if (object == nullptr || (object->GetObjectType() & OBJECT_SCRIPTED) == 0)
            continue;
        for (POSITION e = m_effects.GetHeadPosition(); e != nullptr;) {
            const CGameEffect* effect = m_effects.GetNext(e);
            if (effect->m_targetType == kTargetKindCaster) {
                if (bFirst)
                    GamePostMessage(new CMessageAddEffect(effect->Copy(), 0, m_sourceId, m_sourceId));
                continue;
            }
            CGameEffect* copy = effect->Copy();
            // Set on the copy alone; the originals kept for DeliverEffects do not get it here.
            copy->m_flags |= kFlagAreaDelivery;
            GamePostMessage(new CMessageAddEffect(copy, 0, m_sourceId, candidate));
        }
        bFirst = false;
        bTargetStruck = bTargetStruck || candidate == m_targetId;
    }
    if (bTargetStruck)
        ClearEffects();
    else
        DeliverEffects();
}

// Lays the next row from a point and goes on from there. The right point of one position is the
// left point of its neighbour, so the left branch (bRight true) lays just its left one and no
// place is filled twice. Three rows give 2 + 3 + 4 = 9 segments; 0 or 1 give the first row of two.
void CProjectileConeOfCold::Lay(CGameArea* area, const CPoint& point, int32_t rows, bool bRight)
{
    const CPoint left = point + ConeGeometry::Offset(-kFanSide, kFanForward, m_direction, 1);
    const CPoint right = point + ConeGeometry::Offset(kFanSide, kFanForward, m_direction, 1);
    auto layAt = [&](const CPoint& at) {
        // The segment starts with the cone's life. StartAt puts it into the area or deletes it, so
        // it must not be touched after that call.
        auto* segment = new CProjectileSegment(kConeCell, m_palette, m_direction, m_life);
        segment->m_bLaunchHeight = m_bLaunchHeight;
        segment->StartAt(area, at, m_height);
    };
    layAt(left);
    if (!bRight)
        layAt(right);
    if (rows >= 2) {
        Lay(area, left, rows - 1, true);
        if (!bRight)
            Lay(area, right, rows - 1, false);
    }
}

void CProjectileConeOfCold::AIUpdate()
{
    if (m_area == nullptr || ProjectileTimeStopped(*this))
        return;
    // The fan was laid for the direction at launch, so the cone does not turn after its target.
    LivedOut(*this, m_life, 1);
}

CProjectileSegment::CProjectileSegment(const char* cellName, const CVidColorPalette& palette, int16_t direction,
                                       int16_t life)
    : CProjectileCell(cellName), m_life(life)
{
    m_bAreaLighting = 0;
    m_bLightSpot = 0;
    m_bShadow = 0;
    m_faceGranularity = kSprayGranularity;
    m_direction = direction;
    UpdateFacingSequence(nullptr);
    // A type 0 palette with a negative count is taken as unset, and the cell keeps its own
    // colours. Otherwise the segment fills its own m_palette, so it does not lean on the cone's.
    if (palette.m_nType != 0 || palette.m_nCount >= 0) {
        m_palette.CopyFrom(palette);
        m_cell->SetPalette(m_palette);
    }
}

void CProjectileSegment::StartAt(CGameArea* area, const CPoint& point, int32_t height)
{
    CVasGame* game = GameGetGame();
    uint32_t id = 0;
    if (area == nullptr || game == nullptr || game->m_objectRegistry.Add(&id, this, 0) != CGameObjectRegistry::kSuccess) {
        delete this;
        return;
    }
    m_id = int32_t(id);
    AddToArea(area, point, height, m_drawList);
    m_fixedPosition = FixedOf(point);
    m_destination = point;
}

void CProjectileSegment::AIUpdate()
{
    if (m_area == nullptr || ProjectileTimeStopped(*this))
        return;
    // Each segment counts its own copy of the life and ends without the cone's help.
    LivedOut(*this, m_life, 1);
}
