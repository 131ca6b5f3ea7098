/*
 * Reads an area's spawn rules from an INI and creates creatures by them. The "spawn_main" section
 * names the lists, a list names its entries, and an entry is dropped at load when a key it needs
 * is missing. At run time control goes from file to list to entry: the file checks host and quiet
 * time, the list its control variable, hours and interval, the entry how many creatures are
 * lacking. An entry calls SelectPoint before it creates anything, and the chosen point stays in
 * m_chosen for the creatures that follow. Script variables are looked up again at each run, so
 * scripts can steer spawning while the game goes on.
 */
#include "tarvon/area/CSpawnFile.h"

#include "pellix/base/CResRef.h"
#include "pellix/base/PellixLog.h"
#include "pellix/base/PellixRandom.h"
#include "tarvon/area/AreaSpawnCreatures.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVariableHash.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/ScopedVariables.h"
#include "tarvon/script/CAIScript.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace areaspawn;

namespace {

const CMemINIValue* Key(const CMemINISection* section, const char* key)
{
    return section ? section->FindValue(key) : nullptr;
}

CString Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// Scope before the first "::", name after; without "::" at position 1 or
// later the whole value names a GLOBAL.
CSpawnVariableRef Scoped(const CString& value)
{
    CSpawnVariableRef ref;
    const int at = value.Find("::");
    if (at >= 1) {
        ref.m_scope = value.Left(at);
        ref.m_name = value.Mid(at + 2);
    } else {
        ref.m_scope = "GLOBAL";
        ref.m_name = value;
    }
    ref.m_bSet = true;
    return ref;
}

// Only a value with "::" at position 1 or later names a variable.
bool Split(const CString& value, CSpawnVariableRef& ref)
{
    // On failure ref is left untouched, so callers can fall back to reading a plain number or
    // leave the variable unset.
    const int at = value.Find("::");
    if (at < 1)
        return false;
    ref.m_scope = value.Left(at);
    ref.m_name = value.Mid(at + 2);
    ref.m_bSet = true;
    return true;
}

bool Present(const CMemINISection* section, const char* key)
{
    return Key(section, key) != nullptr;
}

} // namespace

namespace spawnfile {

uint32_t HourMask(const CString& text)
{
    CString value = Trimmed(text);
    value.MakeLower();
    uint32_t mask = 0;
    // Character h switches hour h, so "0011" gives bits 2 and 3, a mask of 12. The limit of 32
    // keeps the shift within the mask's width.
    for (int h = 0; h < value.GetLength() && h < 32; ++h)
        if (value[h] == '1')
            mask |= 1u << h;
    return mask;
}

std::vector<CString> Names(const CString& text, bool trimEach)
{
    std::vector<CString> names;
    const CString value = Trimmed(text);
    CString name;
    for (int i = 0;; ++i) {
        // The end of the text is treated as one more separator, so that the last name is stored
        // too. Empty names are dropped: "a, b..c" gives "a", "b" and "c" with trimEach, and "a", "
        // b" and "c" without it.
        const char c = i < value.GetLength() ? value[i] : '\0';
        if (c == ',' || c == '.' || c == '\0') {
            if (trimEach)
                name = Trimmed(name);
            if (!name.IsEmpty())
                names.push_back(name);
            name = CString();
            if (c == '\0')
                break;
        } else {
            name += c;
        }
    }
    return names;
}

// A bracketed value gives up to seven numbers and anything else is taken as a name, even an empty
// one. Only a bracket that is never closed fails.
bool ReadSpecifier(const CString& text, CAIObjectType& type)
{
    type = CAIObjectType();
    type.m_instance = -1;
    const CString value = Trimmed(text);
    if (value.GetLength() > 0 && value[0] == '[') {
        const int close = value.Find(']');
        if (close < 1)
            return false;
        // Numbers left out stay 0: "[1.0.3]" sets m_ea to 1, m_general to 0, m_race to 3 and the
        // other four to 0. Values are cut to a byte, so 256 becomes 0.
        uint8_t bytes[7] = {};
        int n = 0;
        CString number;
        for (int i = 1; i <= close && n < 7; ++i) {
            const char c = value[i];
            if (c == ',' || c == '.' || c == ']') {
                bytes[n++] = uint8_t(std::atoi(number.GetString()) & 0xFF);
                number = CString();
            } else {
                number += c;
            }
        }
        // Here m_specific comes before m_gender, while the ai_ keys of an entry have the gender
        // first. The two orders must not be swapped for one another.
        type.m_ea = bytes[0];
        type.m_general = bytes[1];
        type.m_race = bytes[2];
        type.m_class = bytes[3];
        type.m_specific = bytes[4];
        type.m_gender = bytes[5];
        type.m_alignment = bytes[6];
        return true;
    }
    type.m_name = value;
    return true;
}

} // namespace spawnfile

// An unset reference gives null, as a failed lookup may, so callers test one pointer for both.
CVariable* CSpawnVariableRef::Find(CGameArea* area) const
{
    return m_bSet ? FindScopedVariable(area, m_scope, m_name) : nullptr;
}

// Takes points written as "[x.y:facing]", with a comma or dot between the numbers and the facing
// optional, and returns how many it added. "[100.200:4]" gives x 100, y 200 and facing 4. A group
// without two parts is skipped and reading goes on after it.
int32_t CSpawnPointArray::Read(const CString& source)
{
    int32_t added = 0;
    CString text = Trimmed(source);
    while (!text.IsEmpty()) {
        const int open = text.Find('['), close = text.Find(']');
        if (open < 0 || close < 0)
            break;
        // A "]" ahead of the next "[" yields an empty group. The text is still cut after that "]",
        // so the loop gets shorter with each turn and ends.
        CString inside = close > open ? text.Mid(open + 1, close - open - 1) : CString();
        int32_t facing = 0;
        const int colon = inside.ReverseFind(':');
        if (colon >= 0) {
            facing = std::atoi(inside.Mid(colon + 1).GetString());
            inside = inside.Left(colon);
        }
        const int comma = inside.FindOneOf(",.");
        if (comma >= 1 && comma < inside.GetLength() - 1) {
            push_back(CSpawnPoint(std::atoi(inside.Left(comma).GetString()),
                                  std::atoi(inside.Mid(comma + 1).GetString()), facing));
            ++added;
        }
        text = text.Mid(close + 1);
    }
    return added;
}

CSpawn::CSpawn(const CString& name, const CMemINISection* section) : m_name(name)
{
    // Read can fail after it has filled some of the lists, so they are emptied here. CSpawnList
    // keeps only entries with m_bValid set.
    m_bValid = Read(section);
    if (!m_bValid) {
        m_creatureFiles.clear();
        m_points.clear();
        m_dialogs.clear();
    }
}

bool CSpawn::Read(const CMemINISection* section)
{
    const CMemINIValue* spec = Key(section, "spec");
    if (spec == nullptr || !spawnfile::ReadSpecifier(spec->m_value, m_spec))
        return false;
    if (const CMemINIValue* v = Key(section, "spec_var")) {
        m_specVar = Scoped(v->m_value);
        m_flags |= kFlagSpecVar;
    }
    if (const CMemINIValue* v = Key(section, "spec_qty")) {
        if (Split(v->m_value, m_specQtyVar))
            m_flags |= kFlagSpecQtyVar;
        else
            m_specQty = std::atoi(v->m_value.GetString());
    }
    // The count of numbers picks how creatures already present are counted. Two or three (x, y and
    // an optional range) count around that point; four switch counting off, so the full quantity
    // is always lacking; any other count leaves the whole area to be searched.
    if (const CMemINIValue* v = Key(section, "spec_area")) {
        const std::vector<CString> numbers = spawnfile::Names(v->m_value, true);
        int32_t values[4] = {};
        for (size_t i = 0; i < numbers.size() && i < 4; ++i)
            values[i] = std::atoi(numbers[i].GetString());
        m_areaX = values[0];
        m_areaY = values[1];
        m_areaRange = int16_t(values[2]);
        if (numbers.size() == 4)
            m_flags |= kFlagAreaNone;
        else if (numbers.size() == 2 || numbers.size() == 3)
            m_flags |= kFlagAreaRange;
    }
    if (const CMemINIValue* v = Key(section, "cre_file"))
        m_creatureFiles = spawnfile::Names(v->m_value, true);
    if (m_creatureFiles.empty())
        return false;
    if (const CMemINIValue* v = Key(section, "create_qty")) {
        if (Split(v->m_value, m_createQtyVar))
            m_flags |= kFlagCreateQtyVar;
        else
            m_createQty = std::atoi(v->m_value.GetString());
    } else {
        // Without "create_qty" a run makes just as many creatures as are lacking.
        m_flags |= kFlagCreateShortfall;
    }
    if (const CMemINIValue* v = Key(section, "script_name"))
        m_scriptName = v->m_value;
    // This order fixes what each index of m_typeBytes means; the pointer array in Run must list
    // its fields in the same order. A 0 there leaves the creature's own value alone.
    static const char* const kTypeKeys[7] = {"ai_ea",       "ai_general",   "ai_race",     "ai_class",
                                             "ai_gender",   "ai_specifics", "ai_alignment"};
    for (int i = 0; i < 7; ++i)
        if (const CMemINIValue* v = Key(section, kTypeKeys[i]))
            m_typeBytes[i] = uint8_t(std::atoi(v->m_value.GetString()));
    // The index into m_scripts is also the index into kScriptLevels in Run, so a key added or
    // moved here needs the same change there.
    static const char* const kScriptKeys[7] = {"script_override", "script_class",   "script_race",
                                               "script_general",  "script_default", "script_area",
                                               "script_specifics"};
    for (int i = 0; i < 7; ++i)
        if (const CMemINIValue* v = Key(section, kScriptKeys[i]))
            m_scripts[i] = Trimmed(v->m_value);
    if (const CMemINIValue* v = Key(section, "dialog"))
        m_dialogs = spawnfile::Names(v->m_value, true);
    static const char* const kModifierKeys[4] = {"good_mod", "law_mod", "lady_mod", "murder_mod"};
    for (int i = 0; i < 4; ++i)
        if (const CMemINIValue* v = Key(section, kModifierKeys[i])) {
            m_modifiers[i] = std::atoi(v->m_value.GetString());
            // The bits run on without a gap: the four modifiers take 0x400 to 0x2000, the three
            // death keys below 0x4000 to 0x10000, and "facing" 0x20000. A longer key table would
            // run into the next group.
            m_flags |= 0x400u << i;
        }
    static const char* const kDeathKeys[3] = {"death_scriptname", "death_faction", "death_team"};
    for (int i = 0; i < 3; ++i)
        if (Present(section, kDeathKeys[i]))
            m_flags |= 0x4000u << i;
    if (const CMemINIValue* v = Key(section, "time_of_day")) {
        m_flags |= kFlagTimeOfDay;
        m_hoursMask = spawnfile::HourMask(v->m_value);
    }
    if (const CMemINIValue* v = Key(section, "facing")) {
        m_flags |= 0x20000;
        m_facing = std::atoi(v->m_value.GetString());
    }

    if (const CMemINIValue* v = Key(section, "point_select")) {
        CString mode = Trimmed(v->m_value);
        mode.MakeLower();
        // Only the first letter counts. An empty value or an unknown letter means random.
        const char letter = mode.IsEmpty() ? 'r' : mode[0];
        m_mode = letter == 'i' ? kIndexed : letter == 's' ? kSequential : letter == 'e' ? kFromVariable : kRandom;
    }
    // The mode must be known by now, because it decides which key is required: a variable that
    // holds the point, or a list with at least one readable point.
    if (m_mode == kFromVariable) {
        const CMemINIValue* v = Key(section, "spawn_point_global");
        if (v == nullptr)
            return false;
        m_pointVar = Scoped(v->m_value);
    } else {
        const CMemINIValue* v = Key(section, "spawn_point");
        if (v == nullptr || m_points.Read(v->m_value) == 0)
            return false;
    }
    if (const CMemINIValue* v = Key(section, "spawn_facing_global"))
        Split(v->m_value, m_facingVar);
    if (const CMemINIValue* v = Key(section, "Save_selected_point"))
        m_savePointVar = Scoped(v->m_value);
    if (const CMemINIValue* v = Key(section, "save_selected_facing"))
        Split(v->m_value, m_saveFacingVar);
    if (Present(section, "inc_spawn_point_index"))
        m_flags |= kFlagIncIndex;
    if (Present(section, "hold_selected_point_key"))
        m_flags |= kFlagHoldPoint;
    if (const CMemINIValue* v = Key(section, "point_select_var")) {
        const int at = v->m_value.Find("::");
        if (at >= 0) {
            m_indexVar.m_scope = v->m_value.Left(at);
            m_indexVar.m_name = v->m_value.Mid(at + 2);
        } else {
            m_indexVar.m_name = v->m_value.Mid(1);
        }
        m_indexVar.m_bSet = true;
    } else if (m_mode == kIndexed) {
        // Indexed mode cannot pick a point without its variable, so the entry is rejected. The
        // other modes never read that variable.
        return false;
    }
    if (Present(section, "ignore_can_see"))
        m_flags |= kFlagIgnoreCanSee;
    if (Present(section, "check_by_view_port"))
        m_flags |= 0x80000;
    if (Present(section, "check_crowd"))
        m_flags |= 0x100000;
    if (Present(section, "find_safest_point"))
        m_flags |= kFlagFindSafest;
    if (Present(section, "do_not_spawn"))
        m_flags |= kFlagDoNotSpawn;
    return true;
}

// Leaves the pick in m_chosen and returns true, or returns false and leaves m_chosen as it was.
// Calls have side effects: they can move the sequence or the index variable on, even when no point
// is accepted afterwards.
bool CSpawn::SelectPoint(CGameArea* area)
{
    if (m_mode == kFromVariable) {
        const CVariable* point = m_pointVar.Find(area);
        // The variable packs x in the high 16 bits and y in the low 16, as Run saves it: 19661000
        // is 300 * 65536 + 200, so x 300 and y 200. A missing variable gives point 0, 0. Points
        // from a variable are not tested for being seen.
        const uint32_t value = point ? uint32_t(point->m_intValue) : 0;
        m_chosen = CSpawnPoint(int32_t(value >> 16), int32_t(value & 0xFFFF), 0);
        if (m_facingVar.IsSet())
            if (const CVariable* facing = m_facingVar.Find(area))
                m_chosen.m_facing = facing->m_intValue & 15;
        return true;
    }
    const int32_t count = int32_t(m_points.size());
    if (count == 0)
        return false;
    int32_t start = 0;
    if (m_mode == kRandom) {
        start = RollBelow(count);
    } else if (m_mode == kSequential) {
        // The sequence moves on from the starting point, not from the point finally accepted, so
        // points passed over for being in view do not shift it.
        start = m_nSequence % count;
        m_nSequence = (start + 1) % count;
    } else {
        CVariable* index = m_indexVar.Find(area);
        const int32_t value = index ? index->m_intValue : 0;
        // A negative index counts from the end instead of before the array.
        start = ((value % count) + count) % count;
        if ((m_flags & kFlagIncIndex) && index)
            index->m_intValue = value + 1;
    }
    const CRect screen = area->m_view.m_screenRect;
    const CPoint origin = area->m_view.GetViewPosition();
    auto seen = [&](const CSpawnPoint& p) { return IsPointSeen(area, CPoint(p.m_x, p.m_y)); };
    auto onScreen = [&](const CSpawnPoint& p) {
        // The left and top edges belong to the screen, the right and bottom ones do not.
        return p.m_x >= origin.x && p.m_y >= origin.y && p.m_x < origin.x + screen.Width() &&
               p.m_y < origin.y + screen.Height();
    };
    // The stricter pass comes first and wants a point that is neither seen nor on screen. If there
    // is none, the pass below still accepts a point that is only one of the two, or any point with
    // kFlagIgnoreCanSee.
    if (m_flags & kFlagFindSafest) {
        for (int32_t i = 0, at = start; i < count; ++i, at = (at + 1) % count)
            if (!seen(m_points[size_t(at)]) && !onScreen(m_points[size_t(at)])) {
                m_chosen = m_points[size_t(at)];
                return true;
            }
    }
    for (int32_t i = 0, at = start; i < count; ++i) {
        const CSpawnPoint& p = m_points[size_t(at)];
        if (!(seen(p) && onScreen(p)) || (m_flags & kFlagIgnoreCanSee)) {
            m_chosen = p;
            return true;
        }
        // After the last point the search goes on from the second.
        at = at + 1 < count ? at + 1 : (count > 1 ? 1 : 0);
    }
    return false;
}

// Returns the number of creatures made. The cheap checks come first, and SelectPoint only runs
// once creatures are known to be lacking, so a satisfied entry does not use up sequence or index
// steps.
int32_t CSpawn::Run(CGameArea* area)
{
    if (m_flags & kFlagSpecVar) {
        const CVariable* v = m_specVar.Find(area);
        // A missing variable counts as 0 and switches the entry off.
        if (v == nullptr || v->m_intValue == 0)
            return 0;
    }
    int32_t wanted = m_specQty;
    if (m_flags & kFlagSpecQtyVar) {
        const CVariable* v = m_specQtyVar.Find(area);
        if (v == nullptr || v->m_intValue <= 0)
            return 0;
        wanted = v->m_intValue;
    }
    int32_t present = 0;
    if (m_flags & kFlagAreaRange) {
        CPtrList found;
        area->GetObjectsInRange(CPoint(m_areaX, m_areaY), m_spec, m_areaRange, nullptr, found, 0, 0);
        present = found.GetCount();
    } else if (!(m_flags & kFlagAreaNone)) {
        CPtrList found;
        area->GetObjectsMatching(m_spec, found, 0);
        present = found.GetCount();
    }
    // The shortfall decides whether to create at all, but only sets the number when "create_qty"
    // is absent. With 5 wanted and 4 present, a "create_qty" of 3 still makes 3.
    const int32_t shortfall = wanted - present;
    if (shortfall <= 0)
        return 0;
    int32_t toCreate = m_createQty;
    if (m_flags & kFlagCreateShortfall) {
        toCreate = shortfall;
    } else if (m_flags & kFlagCreateQtyVar) {
        const CVariable* v = m_createQtyVar.Find(area);
        if (v == nullptr || v->m_intValue <= 0)
            return 0;
        toCreate = v->m_intValue;
    }
    // The count comes from the file or a script variable: bounded, so that
    // one run cannot make creatures without end.
    if (toCreate > kMaxCreatedPerRun) {
        PellixLog("Spawn entry %s: %d creatures asked for; %d made", m_name.GetString(), toCreate,
                  kMaxCreatedPerRun);
        toCreate = kMaxCreatedPerRun;
    }
    if (!SelectPoint(area))
        return 0;
    // The point is packed the way kFromVariable mode unpacks it, so another entry can spawn at the
    // point saved here. Masking y keeps a negative one from overwriting x.
    if (CVariable* saved = m_savePointVar.Find(area))
        saved->m_intValue = int32_t(uint32_t(m_chosen.m_x) << 16 | (uint32_t(m_chosen.m_y) & 0xFFFF));
    // This check has to follow the selection and the save: an entry with "do_not_spawn" exists for
    // those effects alone.
    if (m_flags & kFlagDoNotSpawn)
        return 0;

    // Script slots in the order of kScriptKeys in Read: override goes to 0, class to 4, race to 5,
    // general to 6, default to 7, area to 1 and specifics to 2.
    static const int kScriptLevels[7] = {0, 4, 5, 6, 7, 1, 2};
    m_nSequence = 0;
    int32_t made = 0;
    for (int32_t i = 0; i < toCreate; ++i) {
        const size_t file = m_creatureFiles.size() == 1 ? 0 : size_t(RollBelow(int32_t(m_creatureFiles.size())));
        // Without "time_of_day" bits 0 to 30 are set, which covers the 24 hours of a day.
        const uint32_t hours = (m_flags & kFlagTimeOfDay) ? m_hoursMask : 0x7FFFFFFF;
        const CPoint point(m_chosen.m_x, m_chosen.m_y);
        CGameSprite* creature = MakeCreature(CResRef(m_creatureFiles[file].GetString()), 0, -1, 0, 0, hours, point,
                                             int16_t(m_chosen.m_facing));
        // A creature that could not be made is neither counted nor tried again, so the result can
        // be below toCreate.
        if (creature != nullptr) {
            // The type is changed in a local copy and takes effect through SetAITypeAll below,
            // after the name has been put in as well.
            CAIObjectType type = creature->GetAIType();
            uint8_t* bytes[7] = {&type.m_ea,     &type.m_general,  &type.m_race,     &type.m_class,
                                 &type.m_gender, &type.m_specific, &type.m_alignment};
            for (int b = 0; b < 7; ++b)
                if (m_typeBytes[b] != 0)
                    *bytes[b] = m_typeBytes[b];
            if (!m_scriptName.IsEmpty()) {
                type.m_name = m_scriptName;
                // At most 31 characters are copied into the cleared array, so the name ends in a
                // zero byte as long as the array has 32 or more. type.m_name keeps the full name.
                std::memset(creature->m_scriptName, 0, sizeof creature->m_scriptName);
                std::strncpy(creature->m_scriptName, m_scriptName.GetString(), 31);
            }
            creature->SetAITypeAll(type);
            for (int s = 0; s < 7; ++s)
                if (!m_scripts[s].IsEmpty())
                    creature->SetScript(kScriptLevels[s], new CAIScript(CResRef(m_scripts[s].GetString()), false));
            if (m_dialogs.size() == 1)
                creature->m_dialog = CResRef(m_dialogs[0].GetString());
            else if (m_dialogs.size() > 1)
                creature->m_dialog = CResRef(m_dialogs[size_t(RollBelow(int32_t(m_dialogs.size())))].GetString());
            // Creatures that start out dead go on the back draw list, the others on the front one.
            const bool lying = (creature->m_derivedState & CGameSprite::kStateDead) != 0;
            creature->AddToArea(area, point, 0, lying ? DRAW_LIST_BACK : DRAW_LIST_FRONT);
            // The creature's own field is tested, not the entry's, so a name it already had is
            // registered too.
            if (creature->m_scriptName[0] != '\0')
                area->AddScriptingName(creature->m_scriptName, creature->m_id);
            creature->JumpToPoint(point, 1);
            ++made;
        }
        // The next creature gets a new point unless "hold_selected_point_key" is set. When the
        // selection fails, m_chosen still holds the previous point and is used again. The point
        // variable was written before the loop and keeps the first point of the run.
        if (!(m_flags & kFlagHoldPoint))
            SelectPoint(area);
    }
    return made;
}

CSpawnList::CSpawnList(const CString& name, CMemINI* ini, const CMemINISection* section) : m_name(name)
{
    if (const CMemINIValue* v = Key(section, "critters"))
        for (const CString& entry : spawnfile::Names(v->m_value, true)) {
            const CMemINISection* entrySection = ini->FindSection(entry.GetString());
            // Names without a section, or with an empty one, are skipped, so one bad name does not
            // cost the list its other entries.
            if (entrySection == nullptr || entrySection->GetCount() == 0)
                continue;
            auto spawn = std::make_unique<CSpawn>(entry, entrySection);
            if (spawn->m_bValid)
                m_entries.push_back(std::move(spawn));
        }
    if (const CMemINIValue* v = Key(section, "interval")) {
        m_interval = uint32_t(std::atoi(v->m_value.GetString()));
        // Values from 0 to 14 are raised to 15, so a list never runs on each frame.
        if (m_interval <= 14)
            m_interval = 15;
    }
    if (const CMemINIValue* v = Key(section, "control_var")) {
        const int at = v->m_value.Find("::");
        // The name must have at least two characters: "GLOBAL::AB" is taken, "GLOBAL::A" is
        // ignored and leaves the list without a control variable.
        if (at >= 1 && v->m_value.GetLength() - (at + 2) >= 2)
            Split(v->m_value, m_controlVar);
    }
    if (const CMemINIValue* v = Key(section, "spawn_time_of_day")) {
        m_bHourMask = true;
        m_hourMask = spawnfile::HourMask(v->m_value);
    }
}

// A forced run skips the interval, but the control variable and the hours still hold it back.
int32_t CSpawnList::Run(CGameArea* area, bool forced)
{
    if (m_entries.empty())
        return 0;
    if (m_controlVar.IsSet()) {
        const CVariable* v = m_controlVar.Find(area);
        if (v == nullptr || v->m_intValue == 0)
            return 0;
    }
    const uint32_t now = GameTime();
    // A day is 108000 ticks and an hour 4500, so the shift is 0 to 23. At time 121500 the
    // remainder is 13500, which is hour 3 and tests bit 3.
    if (m_bHourMask && !((m_hourMask >> ((now % 108000) / 4500)) & 1))
        return 0;
    // The first unforced call that gets past the checks above only starts the clock, so creatures
    // come one interval later. The unsigned subtraction below stays right when the time wraps
    // around.
    if (!m_bStarted) {
        m_bStarted = true;
        m_lastRun = int32_t(now);
        if (!forced)
            return 0;
    } else if (!forced && now - uint32_t(m_lastRun) < m_interval) {
        return 0;
    }
    m_lastRun = int32_t(now);
    int32_t made = 0;
    for (auto& entry : m_entries)
        made += entry->Run(area);
    return made;
}

CSpawnFile::CSpawnFile(std::unique_ptr<CMemINI> ini) : m_ini(std::move(ini))
{
    const CMemINISection* main = m_ini ? m_ini->FindSection("spawn_main") : nullptr;
    // Without a usable "spawn_main" section there are no lists, and the run methods return 0.
    if (main == nullptr || main->GetCount() == 0)
        return;
    // The whole value is trimmed, the names in it are not: a space after a
    // separator stays part of the next name.
    if (const CMemINIValue* v = Key(main, "events"))
        m_eventLists = spawnfile::Names(v->m_value, false);
    for (const CString& name : m_eventLists) {
        const CMemINISection* section = m_ini->FindSection(name.GetString());
        if (section == nullptr || section->GetCount() == 0)
            continue;
        auto list = std::make_unique<CSpawnList>(name, m_ini.get(), section);
        if (list->GetCount() > 0)
            m_lists.push_back(std::move(list));
    }
    // An absent key leaves the name at its initial value, which is then looked up all the same.
    // Unlike the event lists, this one is kept even when it has no valid entry; its Run then
    // returns 0.
    auto single = [&](const char* key, CString& name, std::unique_ptr<CSpawnList>& list) {
        if (const CMemINIValue* v = Key(main, key))
            name = Trimmed(v->m_value);
        const CMemINISection* section = name.IsEmpty() ? nullptr : m_ini->FindSection(name.GetString());
        if (section != nullptr && section->GetCount() > 0)
            list = std::make_unique<CSpawnList>(name, m_ini.get(), section);
    };
    single("exit", m_exitList, m_exit);
    single("enter", m_enterList, m_enter);
}

int32_t CSpawnFile::Run(CGameArea* area)
{
    // In a session only the host spawns; the other machines return before any list state changes.
    if (GameInSession() && !GameIsHost())
        return 0;
    const uint32_t now = GameTime();
    // Skips the walk through the lists while none of them can be due. A span of 0 never skips.
    if (now - m_quietFrom < m_quietSpan)
        return 0;
    int32_t made = 0;
    for (auto& list : m_lists)
        made += list->Run(area, false);
    KeepQuietTimes(now);
    return made;
}

// Must run after the lists, since it works from their new m_lastRun. With intervals 100 and 300,
// last runs at 1000 and 950 and now at 1040, 60 and 210 ticks remain; the span is 60 and the next
// look comes at 1100.
void CSpawnFile::KeepQuietTimes(uint32_t now)
{
    // A list that has not had its first offer, or whose interval has
    // passed (its control variable or hours held it back), may run on the
    // next frame. A list without entries never does anything.
    uint32_t span = UINT32_MAX;
    for (const auto& list : m_lists) {
        if (list->m_entries.empty())
            continue;
        const uint32_t since = now - uint32_t(list->m_lastRun);
        if (!list->m_bStarted || since >= list->m_interval) {
            span = 0;
            break;
        }
        span = std::min(span, list->m_interval - since);
    }
    m_quietFrom = now;
    m_quietSpan = span;
}

// Forced, so entering does not wait for the interval. The enter and exit lists are objects apart
// from m_lists, so running them does not upset the quiet time.
int32_t CSpawnFile::RunEnter(CGameArea* area)
{
    if ((GameInSession() && !GameIsHost()) || !m_enter)
        return 0;
    return m_enter->Run(area, true);
}

int32_t CSpawnFile::RunExit(CGameArea* area)
{
    if ((GameInSession() && !GameIsHost()) || !m_exit)
        return 0;
    return m_exit->Run(area, true);
}
