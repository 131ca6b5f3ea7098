// Object resolution: turning a script's indirect object names (a script
// name, a chain of special-case functions relative to the caller) into one
// live object, and finding that object.
#include "tarvon/area/CGameArea.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIBase.h"
#include "tarvon/script/CAIObjectType.h"

namespace {

// Door searches pass over open, locked and hidden doors.
constexpr uint32_t kDoorSearchMask = 0x83;

CGameObject* LookUp(int32_t id)
{
    CVasGame* game = GameGetGame();
    CGameObject* object = nullptr;
    // -1 is the "no object" id and is stopped before the cast to unsigned would turn it into a
    // large id.
    if (game == nullptr || id == -1 || game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
        return nullptr;
    return object;
}

// AnyObject with the EA of the other side of e, or of its own side; false
// for the neutral range 31 to 199, which has neither.
bool SideOf(uint8_t e, bool opposing, CAIObjectType& out)
{
    // On failure out is left untouched.
    if (e > 30 && e < 200)
        return false;
    // Everything but the EA is reset, so identifiers, name and instance gathered by earlier steps
    // no longer filter the search. The caller may pass its own specifier as out, because e was
    // taken by value.
    out = CAIObjectType::AnyObject;
    const bool good = e <= 30;
    // An EA of 2 gives 200 when opposing and 30 otherwise; 255 gives 30 when opposing and 200
    // otherwise.
    out.m_ea = good == opposing ? 200 : 30;
    return true;
}

// One run of a special-case chain: cur is the specifier being built, O the
// current object.
class CResolution {
public:
    CResolution(CGameAIBase* caller, CGameObject* current, CAIObjectType cur)
        : m_caller(caller), m_current(current), m_cur(static_cast<CAIObjectType&&>(cur))
    {
    }

    bool Apply(uint8_t function);
    const CAIObjectType& Result() const { return m_cur; }

private:
    // cur becomes the object's live type with its id; O the object.
    bool Take(CGameObject* object)
    {
        if (object == nullptr)
            return false;
        // Both halves of the state move together: m_cur is what the next search starts from,
        // m_current is whose memory the next step reads.
        m_current = object;
        const int32_t id = object->m_id;
        m_cur = object->GetAIType();
        // The id is set after the copy, which overwrites m_instance with the live type's own
        // value.
        m_cur.m_instance = id;
        return true;
    }
    bool ById(int32_t id)
    {
        m_cur = CAIObjectType::AnyObject;
        m_cur.m_instance = id;
        // -1 has to stop here, because FindObject takes a negative instance as a request to search
        // the area and would return some nearby object.
        if (id == -1)
            return false;
        return Take(m_cur.FindObjectOfType(m_caller, 1, 0));
    }
    bool Memory(int slot)
    {
        // Reads the memory of the object reached so far, not the caller's, which is what makes
        // chains work: functions 10 then 13 take slot 0 of the starting object, then slot 1 of the
        // object found there.
        CGameAIBase* scripted = dynamic_cast<CGameAIBase*>(m_current);
        if (scripted == nullptr)
            return false;
        m_cur = scripted->LastObject(slot);
        return Take(m_cur.FindObjectOfType(m_caller, 1, 0));
    }
    // The n-th nearest match of cur around the caller; with none, the
    // nearest match (FindObject's own search).
    bool AreaSearch(int32_t n, bool checked = false)
    {
        // Whatever object the chain has reached, distance, sight and area are those of the caller.
        CGameArea* area = m_caller->m_area;
        if (area == nullptr)
            return false;
        const int32_t range = m_caller->GetVisibleDistance();
        const uint8_t* terrain = m_caller->GetVisibleTerrainTable();
        const int32_t seeInvisible = m_caller->CanSeeInvisible();
        if (checked)
            m_cur.m_instance =
                area->GetNearestObjectChecked(m_caller->m_id, m_cur, range, terrain, 1, seeInvisible, 0, n);
        else if (m_caller->GetListType() == DRAW_LIST_FRONT)
            m_cur.m_instance = area->GetNearestObject(m_caller->m_id, m_cur, range, terrain, 1, seeInvisible, 0, n);
        else
            m_cur.m_instance =
                area->GetNearestObjectToPoint(m_caller->m_position, m_cur, range, terrain, 1, seeInvisible, n);
        // If the search stored -1, the negative instance makes FindObject search again for the
        // nearest match, so asking for a higher n than there are matches can still succeed.
        return Take(m_cur.FindObjectOfType(m_caller, 1, 1));
    }
    // The argument is evaluated first, so m_cur is already the found object's live type when its
    // GENERAL is tested.
    bool RefuseGeneral3(bool found) { return found && m_cur.m_general != 3; }
    bool Side(bool opposing) { return SideOf(m_cur.m_ea, opposing, m_cur); }
    CVasGame* Game() const { return GameGetGame(); }

    CGameAIBase* m_caller;
    CGameObject* m_current;
    CAIObjectType m_cur;
};

// Runs one function of the chain on m_cur and m_current. False means the step found nothing or
// does not apply, and Decode then gives up the whole chain. Search functions pass a rank counted
// from 0, the nearest.
bool CResolution::Apply(uint8_t f)
{
    CVasGame* game = Game();
    if (f == 1) {
        m_cur = m_caller->GetAIType();
        m_cur.m_instance = m_caller->m_id;
        return true;
    }
    if (f == 3 || f == 14 || f >= 115) {
        m_cur = m_caller->GetAIType();
        return true;
    }
    if (f == 2)
        return ById(game ? game->GetCharacterSlotId(0) : -1);
    // Functions 4 to 7, 28, 47 and 48 form one series, passing 1 to 7 to PickPartyMember.
    if (f >= 4 && f <= 7)
        return ById(game ? game->PickPartyMember(f - 3) : -1);
    if (f == 28)
        return ById(game ? game->PickPartyMember(5) : -1);
    if (f == 47 || f == 48)
        return ById(game ? game->PickPartyMember(f - 41) : -1);
    // Together with 15 to 20 below, which give slots 5 to 10, these cases cover memory slots 0 to
    // 12 once each.
    switch (f) {
    case 8: return Memory(2);
    case 9: return Memory(3);
    case 10: return Memory(0);
    case 11: return Memory(4);
    case 13: return Memory(1);
    case 49: return Memory(11);
    case 94: return Memory(12);
    default: break;
    }
    if (f >= 15 && f <= 20)
        return Memory(f - 10);
    if (f >= 21 && f <= 26)
        return ById(game ? game->GetCharacterSlotId(f - 21) : -1);
    if (f == 27)
        return ById(game ? game->GetPartyLeaderId() : -1);
    if (f == 12) {
        // The side comes from m_cur, so the preceding step decides whose enemies are sought:
        // function 1 followed by 12, for a caller with EA 2, looks for EA 200.
        if (!Side(true))
            return false;
        return RefuseGeneral3(Take(m_cur.FindObjectOfType(m_caller, 1, 1)));
    }
    if (f >= 29 && f <= 37)
        return Side(true) && RefuseGeneral3(AreaSearch(f - 28));
    if (f >= 38 && f <= 46) {
        // Matches recognises the empty specifier only with instance -1; with the caller's id still
        // in it, plain objects would no longer be passed over.
        m_cur.m_instance = -1;
        return AreaSearch(f - 37);
    }
    if (f >= 50 && f <= 59) {
        const uint8_t own = m_caller->GetAIType().m_ea;
        // Only the EA byte changes in this range, so the specifier's other identifiers still
        // filter the search. A caller with EA 2 or 4 seeks exactly 255, one with EA 5 the group
        // 200, one with 255 the group 30, and a neutral caller fails.
        if (own == 2 || own == 4) {
            m_cur.m_ea = 255;
        } else {
            CAIObjectType side;
            if (!SideOf(own, true, side))
                return false;
            m_cur.m_ea = side.m_ea;
        }
        return AreaSearch(f - 50);
    }
    if (f >= 60 && f <= 69) {
        m_cur.m_specific = m_caller->GetAIType().m_specific;
        return AreaSearch(f - 60);
    }
    if (f >= 70 && f <= 75) {
        // Counts occupied slots only. For function 71 wanted is 2: with slot ids 5, -1 and 9 the
        // empty slot is skipped and 9 is chosen.
        int wanted = f - 69;
        for (int slot = 0; game != nullptr && slot < CVasGame::kPartySlots; ++slot) {
            const int32_t id = game->GetCharacterSlotId(slot);
            if (id != -1 && --wanted == 0)
                return ById(id);
        }
        return false;
    }
    if (f >= 76 && f <= 85) {
        CGameArea* area = m_caller->m_area;
        if (area == nullptr)
            return false;
        // Stores just the id; unlike Take, this leaves m_current and the identifiers in m_cur as
        // they were.
        m_cur.m_instance = area->GetNearestDoor(m_caller->m_id, m_caller->GetVisibleDistance(),
                                                m_caller->GetVisibleTerrainTable(), kDoorSearchMask, f - 76, 0);
        return true;
    }
    if (f >= 86 && f <= 91) {
        const int slot = f - 86;
        if (game == nullptr || slot >= game->m_nCharacters)
            return false;
        return ById(game->m_characterPortraits[slot]);
    }
    if (f == 92 || f == 93) {
        if (game == nullptr || game->m_group.GetCount() == 0)
            return false;
        const int32_t id = f == 92 ? game->m_group.GetGroupLeader()
                                   : game->GetCharacterSlotId(game->m_nFamiliarSummonerSlot);
        // Looked up directly rather than through ById, so the odd type number required there is
        // not asked for here.
        return Take(LookUp(id));
    }
    if (f >= 95 && f <= 104)
        return Side(false) && AreaSearch(f - 95);
    if (f >= 105 && f <= 114)
        return Side(true) && RefuseGeneral3(AreaSearch(f - 105, true));
    // Only 0 gets this far, and Decode ends the chain before passing it.
    return false;
}

} // namespace

// Works in two stages: the script name is resolved to an object first, then the special-case
// functions run with that object, or the caller, as their starting point. On failure the specifier
// becomes NoObject, so a later FindObject yields null instead of searching by the leftover
// identifiers.
void CAIObjectType::Decode(CGameAIBase* caller)
{
    CGameObject* named = nullptr;
    CString upperName;
    if (!m_name.IsEmpty() && m_instance == -1) {
        upperName = m_name;
        upperName.MakeUpper();
        CVasGame* game = GameGetGame();
        const CVariable* entry = nullptr;
        // Names of the caller's area win over the game-wide ones. Both are looked up in upper
        // case.
        if (caller != nullptr && caller->m_area != nullptr)
            entry = caller->m_area->m_scriptingNames.Find(upperName);
        if (entry == nullptr && game != nullptr)
            entry = game->m_namedCreatures.Find(upperName);
        if (entry == nullptr) {
            *this = NoObject;
            return;
        }
        // A name registered without an object resolves as no name at all.
        if (entry->m_intValue >= 0) {
            named = LookUp(entry->m_intValue);
            if (named == nullptr) {
                *this = NoObject;
                return;
            }
        }
    }
    if (m_specialCase[0] == 0) {
        if (named != nullptr) {
            *this = named->GetAIType();
            // The assignment above replaced the name with the live type's, so the name that was
            // asked for is put back, in upper case.
            m_name = upperName;
            m_instance = named->m_id;
        }
        return;
    }
    // The chain runs relative to the caller, which must still exist.
    if (caller == nullptr || (named == nullptr && LookUp(caller->m_id) != caller)) {
        *this = NoObject;
        return;
    }
    if (m_instance >= 0)
        return;

    // The chain starts with this specifier's identifiers and name, which filter an area search
    // until a step replaces them. The special cases are cleared so that a result still built on
    // this copy holds no chain to decode again.
    CAIObjectType start(*this);
    start.m_instance = caller->m_id;
    const uint8_t none[kSpecialCaseCount] = {};
    start.SetSpecialCase(none);
    CResolution resolution(caller, named != nullptr ? named : caller, start);
    for (int step = 0; step < kSpecialCaseCount; ++step) {
        // Functions run from index 0 and the first 0 ends them; only then is the result taken
        // over, so *this still holds the chain while it is being read.
        if (m_specialCase[step] == 0) {
            *this = resolution.Result();
            return;
        }
        if (!resolution.Apply(m_specialCase[step])) {
            *this = NoObject;
            return;
        }
    }
    // Five functions without an end: the chain is not taken.
}

CGameObject* CAIObjectType::FindObject(CGameAIBase* caller, int anyMatch) const
{
    // NoObject has instance -1 and would otherwise start an area search below.
    if (SameIdentity(NoObject))
        return nullptr;
    int32_t id = m_instance;
    if (id < 0 && caller != nullptr && caller->m_area != nullptr) {
        CGameArea* area = caller->m_area;
        const int32_t range = caller->GetVisibleDistance();
        const uint8_t* terrain = caller->GetVisibleTerrainTable();
        const int32_t seeInvisible = caller->CanSeeInvisible();
        if (caller->GetListType() == DRAW_LIST_FRONT)
            id = area->GetNearestObject(caller->m_id, *this, range, terrain, 1, seeInvisible, 0, 0);
        else
            id = area->GetNearestObjectToPoint(caller->m_position, *this, range, terrain, 1, seeInvisible, 0);
        if (id == -1 && anyMatch) {
            CPtrList found;
            area->GetBackObjectsInRange(caller->m_position, *this, range, terrain, found, 1, 0, 0);
            // The list carries ids stored as pointer values, not objects, so nothing in it may be
            // dereferenced or deleted.
            if (!found.IsEmpty())
                id = int32_t(reinterpret_cast<intptr_t>(found.GetHead()));
        }
    }
    CGameObject* object = LookUp(id);
    if (object == nullptr)
        return nullptr;
    // Applies to an object found by a stored id as well, where no search has compared the GENERAL.
    if (m_general != 0 && m_general != object->GetAIType().m_general)
        return nullptr;
    return object;
}

CGameObject* CAIObjectType::FindObjectOfType(CGameAIBase* caller, int type, int anyMatch) const
{
    // The type is tested only on the one object found: if the nearest match has the wrong type the
    // result is null, and no further match is tried.
    CGameObject* object = FindObject(caller, anyMatch);
    if (object == nullptr)
        return nullptr;
    const uint8_t objectType = object->GetObjectType();
    if (type == 1 ? (objectType & 1) == 0 : type != 0 && type != objectType)
        return nullptr;
    return object;
}
