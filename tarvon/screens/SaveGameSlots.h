#pragma once
// The saved games a save or load screen lists for its menu: the slots the
// screen owns (each a description read from a save folder), the Lua table
// gameSaves the menus read, and the checks on the folder names the menus
// hand back.

#include "tarvon/game/CSaveGameInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

struct lua_State;

// One saved game as the screens list it.
using CSaveGameSlot = CSaveGameInfo;

class CSaveGameSlots {
public:
    int GetCount() const { return int(m_slots.size()); }
    // The slot at the index; null outside the list.
    CSaveGameSlot* Get(int index) const;
    // Takes the slot over (a new save's empty slot included).
    void Add(CSaveGameSlot* slot) { m_slots.emplace_back(slot); }
    // Frees every slot with its pictures. The menus' table gameSaves, when
    // this list built it, loses its entries too: they point at the freed
    // pictures.
    void Free();

private:
    std::vector<std::unique_ptr<CSaveGameSlot>> m_slots;
};

// A folder name's leading decimal number (0 without one); digits receives
// how many figures it has. Figures past the ninth are read no further.
int32_t SaveFolderNumber(const CString& name, int* digits = nullptr);

// Whether a folder name that came from the menus may name a folder inside
// a save folder: not empty, no path separator, not "." or "..", no control
// character and at most kMaxSaveFolderName bytes. A refused name is logged
// with the operation that was asked.
constexpr int kMaxSaveFolderName = 128;
bool IsSafeSaveFolderName(const CString& name, const char* operation);

// Builds gameSaves while a screen reads its folders: Begin makes the table
// and its files array, Add appends a slot's entry with its 0-based index,
// Finish stores the table in the global and runs the menus' sortSaves().
// Between Begin and Finish the table sits on the Lua stack; without a Lua
// state nothing is built.
class CGameSavesTable {
public:
    // The table is marked as the owner's, so that freeing the owner's slots
    // empties it.
    explicit CGameSavesTable(const CSaveGameSlots& owner);
    ~CGameSavesTable();
    CGameSavesTable(const CGameSavesTable&) = delete;
    CGameSavesTable& operator=(const CGameSavesTable&) = delete;

    void Add(CSaveGameSlot& slot, int index);
    void SetNumber(const char* key, double value);
    // A sub-table of text fields.
    void SetTexts(const char* key, const char* const* names, const CString* texts, int count);
    void Finish();

private:
    lua_State* m_L = nullptr;
    int m_nTop = 0;
    int m_nFiles = 0;
};
