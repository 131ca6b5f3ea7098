#pragma once
// The spawn lists an area reads from its spawn INI (the INI resource of the
// area's name): periodic lists offered every frame, the list run when the
// party enters and the one run when it leaves. Each list names its entries;
// an entry says which creatures to make, how many, where, with which
// scripts and side, and under which conditions. The area owns the file from
// its load until it is destroyed; nothing of it is saved.

#include "pellix/base/CString.h"
#include "pellix/res/CMemINI.h"
#include "tarvon/script/CAIObjectType.h"

#include <memory>
#include <vector>

class CGameArea;
struct CVariable;

// A scope and a name of a script variable; unset when the key was absent or
// refused.
struct CSpawnVariableRef {
    bool IsSet() const { return m_bSet; }
    // The variable through the area's scopes (GLOBAL, MYAREA, an area's
    // name); null when unset or not found.
    CVariable* Find(CGameArea* area) const;
    CString m_scope;
    CString m_name;
    bool m_bSet = false;
};

class CSpawnPoint {
public:
    CSpawnPoint() = default;
    CSpawnPoint(int32_t x, int32_t y, int32_t facing) : m_x(x), m_y(y), m_facing(facing) {}
    virtual ~CSpawnPoint() = default;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_facing = 0;
};

class CSpawnPointArray : public std::vector<CSpawnPoint> {
public:
    // Appends the "[x,y:facing]" groups of the text; the number appended.
    int32_t Read(const CString& text);
};

class CSpawn {
public:
    // Entry flags.
    static constexpr uint32_t kFlagSpecVar = 0x1;
    static constexpr uint32_t kFlagSpecQtyVar = 0x2;
    static constexpr uint32_t kFlagAreaNone = 0x4;
    static constexpr uint32_t kFlagAreaRange = 0x8;
    static constexpr uint32_t kFlagCreateQtyVar = 0x10;
    static constexpr uint32_t kFlagCreateShortfall = 0x40;
    static constexpr uint32_t kFlagIgnoreCanSee = 0x40000;
    static constexpr uint32_t kFlagFindSafest = 0x200000;
    static constexpr uint32_t kFlagIncIndex = 0x400000;
    static constexpr uint32_t kFlagHoldPoint = 0x800000;
    static constexpr uint32_t kFlagDoNotSpawn = 0x1000000;
    static constexpr uint32_t kFlagTimeOfDay = 0x2000000;
    enum { kRandom = 0, kSequential = 1, kIndexed = 2, kFromVariable = 3 };
    // The most creatures one run makes.
    static constexpr int32_t kMaxCreatedPerRun = 100;

    CSpawn(const CString& name, const CMemINISection* section);
    virtual ~CSpawn() = default;

    // The creatures made by one run of the entry.
    int32_t Run(CGameArea* area);
    // Chooses the entry's point; false when no point is acceptable.
    bool SelectPoint(CGameArea* area);

    CString m_name;
    uint32_t m_flags = 0;
    bool m_bValid = false;
    CAIObjectType m_spec;
    CSpawnVariableRef m_specVar;
    int32_t m_specQty = 1;
    CSpawnVariableRef m_specQtyVar;
    int32_t m_areaX = 0;
    int32_t m_areaY = 0;
    int16_t m_areaRange = 0;
    std::vector<CString> m_creatureFiles;
    int32_t m_createQty = 0;
    CSpawnVariableRef m_createQtyVar;
    CString m_scriptName;
    // EA, GENERAL, RACE, CLASS, GENDER, SPECIFIC, ALIGNMENT; 0 keeps the
    // creature's own.
    uint8_t m_typeBytes[7] = {};
    // override, class, race, general, default, area, specifics.
    CString m_scripts[7];
    std::vector<CString> m_dialogs;
    int32_t m_modifiers[4] = {};
    int32_t m_facing = 0;
    CSpawnPointArray m_points;
    CSpawnPoint m_chosen;
    int32_t m_mode = kRandom;
    CSpawnVariableRef m_indexVar;
    CSpawnVariableRef m_pointVar;
    CSpawnVariableRef m_facingVar;
    CSpawnVariableRef m_savePointVar;
    CSpawnVariableRef m_saveFacingVar;
    int32_t m_nSequence = 0;
    uint32_t m_hoursMask = 0x7FFFFFFF;

private:
    bool Read(const CMemINISection* section);
};

class CSpawnList {
public:
    CSpawnList(const CString& name, CMemINI* ini, const CMemINISection* section);
    virtual ~CSpawnList() = default;

    // The creatures made; forced runs ignore the interval and first offer.
    int32_t Run(CGameArea* area, bool forced);
    int32_t GetCount() const { return int32_t(m_entries.size()); }

    std::vector<std::unique_ptr<CSpawn>> m_entries;
    CString m_name;
    bool m_bStarted = false;
    int32_t m_lastRun = 0;
    bool m_bHourMask = false;
    uint32_t m_hourMask = 0;
    uint32_t m_interval = 0x7FFFFFFF;
    CSpawnVariableRef m_controlVar;
};

class CSpawnFile {
public:
    CSpawnFile() = default;
    // Takes the INI over and builds the lists its "spawn_main" names.
    explicit CSpawnFile(std::unique_ptr<CMemINI> ini);
    virtual ~CSpawnFile() = default;

    // The periodic lists, every frame; the enter and exit lists at once.
    // Each returns the number of creatures made; a session member that is
    // not the host runs nothing.
    int32_t Run(CGameArea* area);
    int32_t RunEnter(CGameArea* area);
    int32_t RunExit(CGameArea* area);

    std::unique_ptr<CMemINI> m_ini;
    // The names "spawn_main" gives.
    std::vector<CString> m_eventLists;
    CString m_enterList;
    CString m_exitList;
    // The lists built from them.
    std::vector<std::unique_ptr<CSpawnList>> m_lists;
    std::unique_ptr<CSpawnList> m_enter;
    std::unique_ptr<CSpawnList> m_exit;
    // The game times from quietFrom on, for quietSpan ticks, in which no
    // periodic list can come due: a list only comes due when its interval
    // has passed, and only its own runs move that later. The frames
    // between the lists' runs then cost one compare, not a pass over them.
    uint32_t m_quietFrom = 0;
    uint32_t m_quietSpan = 0;

private:
    void KeepQuietTimes(uint32_t now);
};

// Spawn-file value forms, shared with their tests.
namespace spawnfile {
// The hour mask of a text: character h (of the first 32, lower-cased)
// being "1" allows hour h.
uint32_t HourMask(const CString& text);
// "[ea.general.race.class.specific.gender.alignment]" or a plain name;
// false for a "[" without a closing "]".
bool ReadSpecifier(const CString& text, CAIObjectType& type);
// The names of a list, split at "," and ".", trimmed or not.
std::vector<CString> Names(const CString& text, bool trimEach);
} // namespace spawnfile
