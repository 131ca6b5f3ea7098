// Scripts bring creatures into an area: at a point of the actor's own area,
// next to a target object, at an offset from it, or out of sight on the
// edge of the view. The creature is made from its creature file, placed on
// free ground of the search map, added to the area and entered in the
// area's name index under its script name.

#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/effects/CGameEffect.h"
#include "tarvon/effects/CItemEffectRecord.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/messages/CMessageAppearance.h"
#include "tarvon/messages/CMessageMovement.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/projectiles/CVisualEffect.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kCreatureResourceType = 1009;
constexpr const char* kSummonFlash = "SPDIMNDR";
constexpr uint16_t kOpcodeSummonDisable = 271;
constexpr uint16_t kTimingAbsolute = 0x1000;
constexpr uint32_t kSummonDisableTicks = 45;
constexpr uint32_t kSchedulesAllHours = 0x7FFFFFFF;
// Creatures a container's "ACT" script calls up leave after six hours.
constexpr int32_t kActExpiryTicks = 6 * 36000;
constexpr uint32_t kFlagLiesDown = 0x800;
// Action 238 looks again every this many steps.
constexpr int16_t kEdgeTryInterval = 20;
// Candidate spots along the view's edges are this far apart.
constexpr int32_t kEdgeStep = 10;
// Any of the low fifteen bits marks a visibility cell as seen; the top bit does not count.
constexpr uint16_t kSeenBits = 0x7FFF;

uint32_t CreationGameTime()
{
    CVasGame* game = GameGetGame();
    return game != nullptr ? game->GetWorldTimer()->GetCurrentTime() : 0;
}

// A search cell's world point: its top-left corner.
CPoint CellWorldPoint(const CPoint& cell)
{
    // Cells are 16 wide and 12 high, so cell (10, 5) gives (160, 60).
    return CPoint(cell.x * 16, cell.y * 12);
}

// The creature of the resource at the point with the facing, scripts
// loaded, active at all hours and without expiry; null when it cannot be
// made.
CGameSprite* BuildCreature(const CResRef& name, const CPoint& point, int32_t facing)
{
    CResHelper<CResCRE, kCreatureResourceType> resource;
    resource.SetResRef(name);
    const void* image = resource.Demand();
    // The size is read from the resource further down, so a failed load has to leave here first.
    if (image == nullptr)
        return nullptr;
    // The facing fills the low 16 bits and a 1 sits in bit 32: facing 5 gives 0x100000005. The
    // cast to uint16_t keeps a negative facing from spreading its sign bits over the upper half.
    const uint64_t facingAndScripts = (uint64_t(1) << 32) | uint16_t(facing);
    CGameSprite* creature = CGameSprite::Create(image, uint32_t(resource.GetRes()->m_nSize), 0, -1, 0, 0,
                                                kSchedulesAllHours, point, facingAndScripts);
    if (creature == nullptr)
        return nullptr;
    creature->SetResRef(name);
    return creature;
}

// The draw list AddToArea gets. It depends on the animation, so it must be asked after TakeLooks
// has replaced that. Without an animation the front list is used, and the flag alone does not send
// a creature to the back: its animation must be able to lie down too.
uint8_t ListTypeOf(const CGameSprite& creature)
{
    const CGameAnimationType* animation = creature.m_pAnimation;
    if (animation == nullptr)
        return DRAW_LIST_FRONT;
    if ((creature.m_baseStats.m_flags & kFlagLiesDown) != 0 && animation->CanLieDown())
        return DRAW_LIST_BACK;
    return animation->GetListType();
}

void AddToNameIndex(CGameArea& area, const CGameSprite& creature)
{
    // A script name may fill all 32 bytes without a terminator; the 33rd byte, zeroed here, ends
    // the string.
    char name[33] = {};
    memcpy(name, creature.m_scriptName, 32);
    area.AddScriptingName(name, creature.m_id);
}

// The summoning disable a flashing creation carries: 45 ticks of not
// acting, as an absolute end time.
void AddSummonDisable(CGameSprite& creature)
{
    CItemEffectRecord record;
    record.InitForOpcode(kOpcodeSummonDisable);
    record.m_durationType = kTimingAbsolute;
    // An end time, not a length: created at tick 1000, the creature is held until 1045.
    record.m_duration = CreationGameTime() + kSummonDisableTicks;
    CGameEffect* effect = CGameEffect::CreateFromItemEffect(&record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    // Without the effect the creature is still created, merely without the delay.
    if (effect == nullptr)
        return;
    effect->m_dWFlags = 1;
    effect->m_sourceId = creature.m_id;
    creature.AddEffect(effect, 1, 1, 1);
}

// The actor's visual at a point, announced to the others when it started
// (always for the summoning flash).
void FlashVisual(CGameAIBase& actor, CGameArea& area, const CResRef& visual, const CPoint& point, bool announceAlways)
{
    const int32_t started = CVisualEffect::StartByResRef(visual, &area, point, actor.m_id, point, 0, 0, 0);
    // A start result of -1 means no visual began here, and then the others are told only if the
    // caller insists.
    if (started != -1 || announceAlways)
        GamePostMessage(new CMessageStartVEF(visual, area.m_resourceName.GetResRefStr(), point, 0, actor.m_id,
                                             actor.m_id));
}

// A container whose trap script is "ACT" and two digits.
bool IsActContainer(const CGameAIBase& actor)
{
    // The type test must come first, as it is what makes the cast to a container below valid.
    if (actor.GetObjectType() != CGameObject::kTypeContainer)
        return false;
    const CString script = static_cast<const CGameContainer&>(actor).m_trapScript.GetResRefStr();
    const char* text = script.GetString();
    // The length test guards the reads of text[3] and text[4]. Only the first five characters are
    // compared, so "ACT07X" passes while "ACT7" does not.
    return script.GetLength() >= 5 && strncmp(text, "ACT", 3) == 0 && text[3] >= '0' && text[3] <= '9'
        && text[4] >= '0' && text[4] <= '9';
}

// The new creature in the guise of another: its animation with the
// other's colours and facing, and its name.
void TakeLooks(CGameSprite& creature, const CGameSprite& model)
{
    // Equipment comes off before the change and goes back on at the end, so EquipAll works with
    // the new animation and colours.
    creature.UnequipAll(0);
    const uint16_t animationId = model.m_animationId;
    creature.m_animationId = animationId;
    CGameAnimationType* animation =
        CGameAnimationType::CreateAnimationType(animationId, model.m_baseStats.m_colors, model.m_nDirection);
    // The old animation is deleted only when its replacement exists, so a failed creation does not
    // leave the creature with a dangling pointer.
    if (animation != nullptr) {
        delete creature.m_pAnimation;
        creature.m_pAnimation = animation;
    }
    memcpy(creature.m_baseStats.m_colors, model.m_baseStats.m_colors, sizeof creature.m_baseStats.m_colors);
    creature.m_sName = model.GetName();
    creature.m_baseStats.m_name = model.m_baseStats.m_name;
    creature.m_baseStats.m_apparentName = model.m_baseStats.m_name;
    creature.EquipAll(0);
}

} // namespace

CPoint CGameAIBase::GetCreationLaunchPoint() const
{
    // Projectiles leave a creature from its own position until launch
    // offsets by animation come with the projectile code.
    return m_position;
}

int16_t CGameAIBase::CreateCreature()
{
    const CAIAction& action = m_curAction;
    const int16_t id = action.m_actionId;
    if (m_area == nullptr)
        return STEP_FAILED;
    CPoint point = action.m_point;
    CResRef name(action.m_name1);
    // Action 246 takes its point from a script variable. The first six characters of m_name1 are
    // the scope, the rest is the variable's name, and the creature's name moves to m_name2.
    if (id == 246) {
        name = CResRef(action.m_name2);
        const CString scope = action.m_name1.Left(6);
        const CString variableName = action.m_name1.Mid(6);
        const CVariable* variable = FindScriptVariable(scope, variableName);
        const int32_t value = variable != nullptr ? variable->m_intValue : 0;
        // x is the high half and y the low half: 13107300, or 0x00C80064, is the point (200, 100).
        // A variable that is not found counts as 0 and gives (0, 0). As y is masked it is never
        // -1, so 246 never falls back to the actor's position below.
        point = CPoint(value >> 16, value & 0xFFFF);
    }
    if (point == CPoint(-1, -1))
        point = GetCreationLaunchPoint();
    if (id == 231) {
        // Limits the flash to the first step, should the action run for more than one.
        if (m_nActionStepCount == 0)
            FlashVisual(*this, *m_area, CResRef(kSummonFlash), point, true);
    } else if (id != 246 && !action.m_name2.IsEmpty()) {
        FlashVisual(*this, *m_area, CResRef(action.m_name2), point, false);
    }
    if (!dimmResExists(name.GetResRefStr().GetString(), kCreatureResourceType))
        return STEP_FAILED;
    CGameSprite* creature = BuildCreature(name, point, action.m_int1);
    if (creature == nullptr)
        return STEP_FAILED;
    CAreaSearchMap& map = m_area->m_searchMap;
    const int32_t space = creature->GetFootprintSize();
    CPoint cell = SearchCellOfPoint(point);
    // Three ways to place: 228 keeps the asked cell unless its cost is 255, which means blocked
    // for this footprint; 323 keeps it without looking; the others take whatever
    // FindNearestOpenCell returns.
    if (id == 228) {
        if (map.GetOccupiedCost(cell, GetTerrainTable(), space, 1) == 255)
            cell = map.FindNearestOpenCell(cell, GetTerrainTable(), space, -1);
    } else if (id != 323) {
        cell = map.FindNearestOpenCell(cell, GetTerrainTable(), space, -1);
    }
    if (id == 231)
        AddSummonDisable(*creature);
    creature->AddToArea(m_area, CellWorldPoint(cell), 0, ListTypeOf(*creature));
    AddToNameIndex(*m_area, *creature);
    if (IsActContainer(*this))
        creature->m_expiryTime = int32_t(CreationGameTime()) + kActExpiryTicks;
    return STEP_FINISHED;
}

// Looks for an unseen, free spot on the border of the view, from a random offset and side. On
// false, spot is left as it was, so the caller must look at the result before using it.
bool CGameAIBase::FindEdgeSpot(CGameArea& area, const CPoint& target, int32_t space, bool needPath, CPoint& spot)
{
    const CAreaView& view = area.m_view;
    const CPoint viewAt = view.GetViewPosition();
    const int32_t x0 = std::max(viewAt.x, 0) + view.m_screenRect.left;
    const int32_t y0 = std::max(viewAt.y, 0) + view.m_screenRect.top;
    const int32_t w = view.m_screenRect.right - view.m_screenRect.left;
    const int32_t h = view.m_screenRect.bottom - view.m_screenRect.top;
    const int32_t longest = std::max(w, h);
    // The target must lie inside the view, with the right and bottom borders excluded. The test
    // for a positive length also protects the modulo in the search below.
    if (longest <= 0 || target.x < x0 || target.x >= x0 + w || target.y < y0 || target.y >= y0 + h)
        return false;
    // Scales 15 random bits to an offset from 0 to longest - 1: 16384 with a length of 800 gives
    // 400. The product is formed in 64 bits so it cannot overflow.
    const int32_t r = int32_t((int64_t(PellixRand() & 0x7FFF) * longest) >> 15);
    int32_t side = (PellixRand() >> 13) & 3;
    const CAreaVisibilityMap& seen = area.m_visibility;
    const uint8_t* terrain = GetTerrainTable();
    // Tries one offset on the four sides in turn: 0 top, 1 bottom, 2 left, 3 right. The side moves
    // on before any test can skip the rest, and after four misses it is back at its start.
    auto tryOffset = [&](int32_t o) {
        for (int n = 0; n < 4; ++n) {
            const int32_t s = side;
            side = (side + 1) & 3;
            CPoint q;
            // The offset runs up to the longer dimension, so the shorter sides drop out towards
            // the end: in a view of 800 by 600, offset 700 fits only top and bottom.
            if (s == 0 && o < w)
                q = CPoint(x0 + o, y0);
            else if (s == 1 && o < w)
                q = CPoint(x0 + o, y0 + h);
            else if (s == 2 && o < h)
                q = CPoint(x0, y0 + o);
            else if (s == 3 && o < h)
                q = CPoint(x0 + w, y0 + o);
            else
                continue;
            // Visibility cells measure 32 by 32 and are stored row by row: point (100, 70) in a
            // map 40 cells wide is 3 + 40 * 2 = 83.
            const int16_t index = int16_t(q.x / 32 + seen.GetWidth() * (q.y / 32));
            if (index >= 0 && index < seen.GetCellCount() && (seen.GetCellAtIndex(index) & kSeenBits) != 0)
                continue;
            // A cost of 255 means the footprint does not fit there.
            if (area.m_searchMap.GetCellCostWithFootprint(SearchCellOfPoint(q), terrain, space, nullptr, 1) == 255)
                continue;
            // Left until last, after the tests of the spot itself, and asked only for action 233:
            // the creature must have a clear straight line to the target.
            if (needPath && !area.IsStraightPathClear(q, target, GetVisibleTerrainTable(), space, 0))
                continue;
            spot = q;
            return true;
        }
        return false;
    };
    // Goes once round from the random offset, wrapping at the end. With length 800 and r 405 it
    // tries 405 to 795 and then 5 to 395.
    for (int32_t k = 0; k < longest; k += kEdgeStep)
        if (tryOffset((k + r) % longest))
            return true;
    // Adds the offsets counted from 0, which differ from those above when r is no multiple of the
    // step: in the same example 0, 10 and so on up to 400.
    for (int32_t o = 0; o < r; o += kEdgeStep)
        if (tryOffset(o))
            return true;
    return false;
}

int16_t CGameAIBase::CreateCreatureAtObject(CGameObject* target)
{
    CAIAction& action = m_curAction;
    const int16_t id = action.m_actionId;
    CGameArea* area = nullptr;
    CPoint point;
    if (id == 238) {
        // Searches on steps 0, 20, 40 and so on; the steps between return before touching the
        // area.
        if (m_nActionStepCount % kEdgeTryInterval != 0)
            return 0;
        CVasGame* game = GameGetGame();
        area = game != nullptr ? game->GetVisibleArea() : nullptr;
        if (area == nullptr)
            return STEP_FAILED;
        const CRect& screen = area->m_view.m_screenRect;
        // Action 238 needs no target object: the middle of the view stands in for it, which for a
        // view of 800 by 600 is its corner plus (400, 300).
        point = area->m_view.GetViewPosition()
            + CPoint((screen.right - screen.left) / 2, (screen.bottom - screen.top) / 2);
    } else {
        if (target == nullptr || target->m_area == nullptr)
            return STEP_FAILED;
        // The creature goes into the target's area, which need not be the actor's own.
        area = target->m_area;
        point = target->m_position;
    }
    if (point == CPoint(-1, -1))
        point = GetCreationLaunchPoint();
    // 295 uses the action's point as it stands, 252 adds it to the target's position: target (500,
    // 400) with (30, -20) gives (530, 380).
    if (id == 295)
        point = action.m_point;
    else if (id == 252)
        point = point + action.m_point;
    const CResRef name(action.m_name1);
    if (id == 233 || id == 238) {
        // m_int2 keeps the footprint in the action itself, so later tries of 238 need no new
        // sample. A nonzero value already there is used unmeasured.
        if (action.m_int2 == 0) {
            if (!dimmResExists(name.GetResRefStr().GetString(), kCreatureResourceType))
                return STEP_FAILED;
            // Measured on a creature that is never placed: registered by
            // its construction, so unregistered and deleted again at once.
            CGameSprite* sample = BuildCreature(name, CPoint(-1, -1), 0);
            if (sample == nullptr)
                return STEP_FAILED;
            action.m_int2 = sample->GetFootprintSize();
            // The registry entry is found by the sample's own m_id, so it must go before the
            // delete.
            if (CVasGame* game = GameGetGame())
                game->m_objectRegistry.Delete(uint32_t(sample->m_id));
            delete sample;
        }
        CPoint spot;
        // Without a spot, 238 creates nothing on this step, while 233 goes on and uses the
        // target's position.
        if (FindEdgeSpot(*area, point, action.m_int2, id == 233, spot))
            point = spot;
        else if (id == 238)
            return 1;
    }
    if (id == 232 && m_nActionStepCount == 0 && m_area != nullptr) {
        // The flash comes before the creature is built, so its cell is sought with a fixed
        // footprint of 3 and in the actor's area.
        const CPoint flashCell = m_area->m_searchMap.FindNearestOpenCell(SearchCellOfPoint(point), GetTerrainTable(), 3, -1);
        FlashVisual(*this, *m_area, CResRef(kSummonFlash), CellWorldPoint(flashCell), true);
    }
    if (!dimmResExists(name.GetResRefStr().GetString(), kCreatureResourceType))
        return STEP_FAILED;
    CGameSprite* creature = BuildCreature(name, point, action.m_int1);
    if (creature == nullptr)
        return STEP_FAILED;
    // Only 250 and 295 copy looks, and only from a creature; with any other target the new
    // creature keeps its own.
    CGameSprite* model = (id == 250 || id == 295) && target != nullptr && target->GetObjectType() == kTypeCreature
                             ? static_cast<CGameSprite*>(target)
                             : nullptr;
    if (model != nullptr)
        TakeLooks(*creature, *model);
    // Follows TakeLooks, so that footprint and draw list are asked of the creature in its final
    // shape.
    const CPoint cell = area->m_searchMap.FindNearestOpenCell(SearchCellOfPoint(point), GetTerrainTable(),
                                                              creature->GetFootprintSize(), -1);
    if (id == 232)
        AddSummonDisable(*creature);
    creature->AddToArea(area, CellWorldPoint(cell), 0, ListTypeOf(*creature));
    // The copied looks were set on this creature directly, so in a session messages carry the
    // animation and colours under its id.
    if (model != nullptr && GameInSession()) {
        GamePostMessage(new CMessageAnimationChange(creature->m_animationId, m_id, creature->m_id));
        GamePostMessage(new CMessageColorChange(model->m_baseStats.m_colors, 1, m_id, creature->m_id));
    }
    // Plays at the cell where the creature was really put, which can differ from the point asked
    // for.
    if (!action.m_name2.IsEmpty())
        CVisualEffect::StartByResRef(CResRef(action.m_name2), area, CellWorldPoint(cell), -1, CPoint(-1, -1), 0, 0, 0);
    AddToNameIndex(*area, *creature);
    return STEP_FINISHED;
}
