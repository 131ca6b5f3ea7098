// Formations: where each member of the selection stands around a
// destination and which way it faces, turned to the direction of travel.
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/script/CSelectionGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The two constants the headings and rotations use for 2 pi and pi; kept as
// written so that every machine turns a formation alike.
constexpr double kTwoPi = 6.283185307;
constexpr double kPi = 3.1415926535;

struct CFormationSlot {
    int32_t x, y;
    int16_t facing;
};

// Types 1 to 11 (type 0 shares the places of type 1), seven slots each, in
// cells: positive y behind the destination, positive x to its right.
constexpr CFormationSlot kFormations[12][CSelectionGroup::kFormationSlots] = {
    {{0, 0, 8}, {4, 0, 8}, {-4, 0, 8}, {0, 4, 8}, {0, 7, 8}, {0, 10, 8}, {0, 13, 8}},
    {{0, 0, 8}, {4, 0, 8}, {-4, 0, 8}, {0, 4, 8}, {0, 7, 8}, {0, 10, 8}, {0, 13, 8}},
    {{0, -3, 8}, {3, -2, 10}, {-3, -2, 6}, {3, 2, 14}, {-3, 2, 2}, {0, 3, 0}, {3, 4, 8}},
    {{-1, 6, 8}, {1, 0, 8}, {-1, 2, 8}, {1, 4, 8}, {1, 8, 8}, {-1, 10, 8}, {1, 12, 8}},
    {{0, 0, 8}, {4, 0, 8}, {-4, 0, 8}, {0, 4, 8}, {4, 4, 8}, {-4, 4, 8}, {0, 8, 8}},
    {{0, 0, 8}, {0, -3, 8}, {-4, 0, 6}, {4, 0, 10}, {-2, 4, 2}, {2, 4, 14}, {0, 2, 8}},
    {{-2, 0, 8}, {2, 0, 8}, {-2, 4, 8}, {2, 4, 8}, {-2, 7, 8}, {2, 7, 8}, {-2, 10, 8}},
    {{-2, 0, 8}, {2, 0, 8}, {-6, 0, 8}, {6, 0, 8}, {-10, 0, 8}, {10, 0, 8}, {-14, 0, 8}},
    {{0, 6, 8}, {0, 0, 8}, {-2, 3, 8}, {2, 3, 8}, {-4, 6, 8}, {4, 6, 8}, {0, 9, 8}},
    {{0, 0, 8}, {4, 3, 8}, {-4, 3, 8}, {-8, 6, 8}, {8, 6, 8}, {0, 6, 8}, {0, 9, 8}},
    {{1, 0, 8}, {-1, 2, 8}, {1, 4, 8}, {-1, 6, 8}, {1, 8, 8}, {-1, 10, 8}, {1, 12, 8}},
    {{0, 0, 8}, {0, 3, 8}, {0, 6, 8}, {0, 9, 8}, {0, 12, 8}, {0, 15, 8}, {0, 18, 8}},
};

// The angle of (x, y) in radians, 0 along +x and growing toward +y, from the
// arc cosine of |x| over the whole length; 0 for a zero vector.
double AngleOf(int64_t x, int64_t y, int64_t* length)
{
    *length = int64_t(std::sqrt(double(x * x + y * y)));
    double a = *length == 0 ? 0.0 : std::acos(double(std::llabs(x)) / double(*length));
    if (x >= 0 && y < 0)
        a = kTwoPi - a;
    else if (x < 0 && y < 0)
        a = a + kPi;
    else if (x < 0 && y >= 0)
        a = kPi - a;
    return a;
}

CGameSprite* MemberAt(void* element)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    if (game == nullptr
        || game->m_objectRegistry.GetShared(uint32_t(int32_t(reinterpret_cast<intptr_t>(element))), &object)
               != CGameObjectRegistry::kSuccess
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return nullptr;
    return static_cast<CGameSprite*>(object);
}

} // namespace

int32_t CSelectionGroup::GetHeading(int32_t dx, int32_t dy)
{
    int64_t length = 0;
    const double a = AngleOf(dx, dy, &length);
    return (int32_t(a * 360.0 / kTwoPi) + 90) % 360;
}

void RotatePoints(CPoint* points, int32_t count, int32_t angle)
{
    const double turn = double(angle) * 2.0 * kPi / 360.0;
    for (int32_t i = 0; i < count; ++i) {
        int64_t r = 0;
        const double theta = AngleOf(points[i].x, points[i].y, &r);
        if (r == 0)
            continue;
        points[i].x = int32_t(double(r) * std::cos(theta + turn));
        points[i].y = int32_t(double(r) * std::sin(theta + turn));
    }
}

CPoint* CSelectionGroup::GetFormationOffsets(int32_t type, int32_t heading, int32_t atLeastSeven) const
{
    const int32_t count = m_memberIds.GetCount();
    const int32_t n = std::max(count, atLeastSeven ? kFormationSlots : 1);
    CPoint* offsets = new CPoint[size_t(n)];
    if (n == 1)
        return offsets;

    CPoint leaderPosition;
    int32_t leaderFacing = 0;
    if (count > 0) {
        const CGameSprite* leader = MemberAt(m_memberIds.GetHead());
        if (leader == nullptr)
            return offsets;
        leaderPosition = leader->m_position;
        leaderFacing = leader->m_nDirection;
    } else if (type == kFormationKeepLayout) {
        return offsets;
    }
    const int32_t angle =
        type == kFormationKeepLayout ? (heading + leaderFacing * 360 / 16 + 180) % 360 : heading;

    POSITION pos = m_memberIds.GetHeadPosition();
    for (int32_t i = 0; i < n; ++i) {
        void* element = pos != nullptr ? m_memberIds.GetNext(pos) : nullptr;
        if (i >= kFormationSlots || type == kFormationKeepLayout) {
            // Beyond the table, and for the kept layout, a member keeps its
            // present place relative to the leader.
            if (const CGameSprite* member = element != nullptr ? MemberAt(element) : nullptr)
                offsets[i] = CPoint((member->m_position.x - leaderPosition.x) / 16 * 1000,
                                    (member->m_position.y - leaderPosition.y) / 12 * 1000);
        } else if (type >= 0 && type < kFormationKeepLayout) {
            offsets[i] = CPoint(kFormations[type][i].x * 1000, kFormations[type][i].y * 1000);
        }
    }
    RotatePoints(offsets, n, angle);
    return offsets;
}

int16_t* CSelectionGroup::GetFormationFacings(int32_t type, int32_t heading) const
{
    const int32_t count = m_memberIds.GetCount();
    int16_t* facings = new int16_t[size_t(count)]();
    if (count == 0 || MemberAt(m_memberIds.GetHead()) == nullptr)
        return facings;
    const int32_t c = heading * 16 / 360;
    POSITION pos = m_memberIds.GetHeadPosition();
    for (int32_t i = 0; i < count; ++i) {
        void* element = m_memberIds.GetNext(pos);
        if (i < kFormationSlots && type >= 1 && type < kFormationKeepLayout) {
            facings[i] = int16_t((c + kFormations[type][i].facing) % 16);
        } else if (i < kFormationSlots && type != kFormationKeepLayout) {
            facings[i] = int16_t(c % 16);
        } else if (const CGameSprite* member = MemberAt(element)) {
            facings[i] = int16_t((c + member->m_nDirection) % 16);
        }
    }
    return facings;
}
