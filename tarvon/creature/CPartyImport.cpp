/*
 * Loads the party, the stored creatures and the variables of a saved game into memory and builds
 * live creatures from them on request. ReadGame checks the signature and version; ReadGameData
 * then checks the tables against the file's length and copies them into buffers this object owns.
 * The import calls work from those buffers alone, so they need a ReadGame that returned 1. An
 * entry and its image share one index in two parallel arrays, and ImportEntry relies on that.
 * Creatures come back as object ids, with -1 for a failure.
 */
#include "tarvon/creature/CPartyImport.h"

#include "pellix/base/CFile.h"
#include "pellix/base/PellixLog.h"
#include "pellix/res/C2DATable.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kEntrySize = CGameSprite::kPartyEntrySize;
constexpr uint32_t kHeaderRest = 172;   // the game file's bytes 0x08..0xB3
constexpr uint32_t kVariableSize = sizeof(CVariable);
// Offsets in the game file, less the 8 bytes of signature and version.
constexpr size_t kGold = 0x18 - 8;
constexpr size_t kParty = 0x20 - 8;
constexpr size_t kStored = 0x30 - 8;
constexpr size_t kVariables = 0x38 - 8;
constexpr size_t kReputation = 0x54 - 8;
// In a creature entry.
constexpr size_t kEntryFlags = 0x000;
constexpr size_t kEntryImageOffset = 0x004;
constexpr size_t kEntryImageSize = 0x008;
constexpr size_t kEntryResRef = 0x00C;
constexpr size_t kEntryQuickSlots = 0x08C;
constexpr size_t kEntryName = 0x0C0;
constexpr size_t kEntryNameLength = 32;
// The entry's name is the creature's own and is not listed.
constexpr uint16_t kEntryOwnName = 0x800;
constexpr uint32_t kCreatureStaysGlobal = 0x8000;

uint32_t Get32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// A name that fills all 32 bytes has no terminator of its own; the extra zero byte supplies it.
CString EntryName(const uint8_t* entry)
{
    char text[kEntryNameLength + 1] = {};
    std::memcpy(text, entry + kEntryName, kEntryNameLength);
    return CString(text);
}

// Reads count bytes at an offset the file itself gave, only when they lie
// inside the file.
bool ReadAt(CFile& file, uint64_t length, uint32_t offset, void* out, uint32_t count)
{
    // The sum is made in 64 bits: in 32 bits 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass the
    // test.
    if (uint64_t(offset) + count > length)
        return false;
    file.Seek(int32_t(offset), CFile::begin);
    return file.Read(out, count) == count;
}

void DeleteBuffers(CPtrArray& array)
{
    for (int i = 0; i < array.GetSize(); ++i)
        delete[] static_cast<uint8_t*>(array.GetAt(i));
    array.RemoveAll();
}

} // namespace

CPartyImport::~CPartyImport()
{
    ClearEntries();
}

void CPartyImport::ClearEntries()
{
    DeleteBuffers(m_partyEntries);
    DeleteBuffers(m_storedEntries);
    DeleteBuffers(m_partyImages);
    DeleteBuffers(m_storedImages);
    m_variables.clear();
    m_nVariables = 0;
}

int32_t CPartyImport::ReadGame(const CString& folder)
{
    const CString path = folder + "/TARVON.gam";
    CFile file;
    if (!file.Open(path.GetString(), CFile::modeRead))
        return 0;
    char signature[4] = {}, version[4] = {};
    if (file.Read(signature, 4) != 4 || strncasecmp(signature, "GAME", 4) != 0 || file.Read(version, 4) != 4) {
        PellixLog("Party import: %s is not a game file; not read", path.GetString());
        return 0;
    }
    // Folds the digits of a version such as V2.0 into one byte, the major one in the high half: 50
    // * 16 + 48 - 48 = 800, which cut to a byte is 32. V1.1 gives 17. The second and fourth
    // characters alone are looked at.
    const uint8_t code = uint8_t(version[1] * 16 + version[3] - 48);
    if (code != 16 && code != 17 && code != 32 && code != 33) {
        PellixLog("Party import: %s has a game file version this game does not read (%.4s)", path.GetString(),
                  version);
        return 0;
    }
    m_nVersion = code;
    const int32_t result = ReadGameData(file);
    file.Close();
    return result;
}

int32_t CPartyImport::ReadGameData(CFile& file)
{
    const uint64_t length = file.GetLength();
    uint8_t header[kHeaderRest];
    if (file.Read(header, kHeaderRest) != kHeaderRest) {
        PellixLog("Party import: the game file is shorter than its header; nothing imported");
        return 0;
    }
    // A table is described by two 32-bit values, its offset in the file and, 4 bytes on, its
    // count; this tests the party's count.
    if (Get32(header + kParty + 4) == 0) {
        PellixLog("Party import: the saved game has no party members; nothing imported");
        return 0;
    }
    m_nPartyGold = int32_t(Get32(header + kGold));
    m_nReputation = int32_t(Get32(header + kReputation));
    ClearEntries();

    // Every entry and image lies inside the file, and the images of all
    // entries together are no larger than the file (each entry's creature
    // has its own bytes), so no count or size the file gives can ask for
    // more than the file holds. The party has its six slots and the stored
    // creatures the game's budget for one file; a count past that is cut.
    uint64_t imageBytes = 0;
    bool refusalLogged = false;
    auto readEntries = [&](size_t field, uint32_t most, const char* what, CPtrArray& entries, CPtrArray& images) {
        const uint32_t offset = Get32(header + field);
        uint32_t count = Get32(header + field + 4);
        // The count is tested as the file gives it, before the cut, so a table running past the
        // end is refused even when its first entries would fit.
        if (uint64_t(offset) + uint64_t(count) * kEntrySize > length)
            return false;
        if (count > most) {
            PellixLog("Party import: %u %s, only the first %u are read", count, what, most);
            count = most;
        }
        for (uint32_t i = 0; i < count; ++i) {
            auto* entry = new uint8_t[kEntrySize];
            // Handed to the array before it is filled, so that ClearEntries frees it if a read
            // below fails.
            entries.Add(entry);
            if (!ReadAt(file, length, uint32_t(offset + i * kEntrySize), entry, kEntrySize))
                return false;
            const uint32_t size = Get32(entry + kEntryImageSize);
            if (uint64_t(Get32(entry + kEntryImageOffset)) + size > length)
                return false;
            // The sum runs on across both calls of this lambda. In a file of 1000 bytes, two
            // entries naming the same 600-byte image each pass the range test, but 1200 exceeds
            // 1000 and the import is refused.
            imageBytes += size;
            if (imageBytes > length) {
                PellixLog("Party import: the creature images of its entries add up to more than the game file holds; "
                          "nothing imported");
                refusalLogged = true;
                return false;
            }
            // An empty image still takes a place, with one byte allocated, so that image i keeps
            // belonging to entry i.
            auto* image = new uint8_t[size == 0 ? 1 : size];
            images.Add(image);
            if (!ReadAt(file, length, Get32(entry + kEntryImageOffset), image, size))
                return false;
        }
        return true;
    };
    bool ok = readEntries(kParty, uint32_t(CVasGame::kPartySlots), "party entries", m_partyEntries, m_partyImages) &&
              readEntries(kStored, uint32_t(CSourceBudget::kObjects), "stored creatures", m_storedEntries,
                          m_storedImages);

    m_bDead = 0;
    const uint32_t variablesAt = Get32(header + kVariables), variables = Get32(header + kVariables + 4);
    if (ok && variables != 0) {
        if (uint64_t(variablesAt) + uint64_t(variables) * kVariableSize > length) {
            ok = false;
        } else {
            // Sized only after the range test, so the count cannot ask for more records than the
            // file holds. They are read straight into CVariable, whose memory layout must
            // therefore match the file's.
            m_variables.resize(variables);
            ok = ReadAt(file, length, variablesAt, m_variables.data(), variables * kVariableSize);
            m_nVariables = int32_t(variables);
        }
    }
    if (!ok) {
        if (!refusalLogged)
            PellixLog("Party import: a creature entry, creature image or the variable table lies outside the game "
                      "file; nothing imported");
        ClearEntries();
        return 0;
    }
    // The first variable of this name decides, and a nonzero value in any of its three value
    // fields counts.
    for (const CVariable& variable : m_variables) {
        if (strncasecmp(variable.m_name, "SPRITE_IS_DEADZHERRO", CVariable::kNameLength) != 0)
            continue;
        m_bDead = variable.m_dwValue != 0 || variable.m_floatValue != 0.0 || variable.m_intValue != 0 ? 1 : 0;
        break;
    }
    return 1;
}

// Returns a sorted list the caller must delete, or null when there is nothing to list. With
// bFallBack a nameless entry appears under its resource name; without it, nameless entries and
// those flagged kEntryOwnName are left out.
CStringList* CPartyImport::GetCharacterNames(int32_t bFallBack) const
{
    if (m_partyEntries.GetSize() == 0)
        return nullptr;
    auto* names = new CStringList;
    for (int i = 0; i < m_partyEntries.GetSize(); ++i) {
        const auto* entry = static_cast<const uint8_t*>(m_partyEntries.GetAt(i));
        CString name = EntryName(entry);
        uint16_t flags;
        std::memcpy(&flags, entry + kEntryFlags, 2);
        if (bFallBack) {
            if (name.IsEmpty()) {
                char resRef[9] = {};
                std::memcpy(resRef, entry + kEntryResRef, 8);
                name = resRef;
            }
        } else if (name.IsEmpty() || (flags & kEntryOwnName)) {
            continue;
        }
        // Before the first greater name, so that equal names keep the order
        // of their entries.
        POSITION greater = nullptr;
        // GetNext moves the position on, so the place of the name just compared is kept apart.
        // Adding a second B to A, B, C stops at C and goes in before it.
        for (POSITION at = names->GetHeadPosition(); at != nullptr && greater == nullptr;) {
            POSITION here = at;
            if (std::strcmp(names->GetNext(at).GetString(), name.GetString()) > 0)
                greater = here;
        }
        if (greater != nullptr)
            names->InsertBefore(greater, name);
        else
            names->AddTail(name);
    }
    if (names->IsEmpty()) {
        delete names;
        return nullptr;
    }
    return names;
}

// Each call builds a new creature, even for an index imported before. The result is -1 for an
// index out of range or when no creature could be created.
int32_t CPartyImport::ImportEntry(const CPtrArray& entries, const CPtrArray& images, int32_t index)
{
    if (index < 0 || index >= entries.GetSize())
        return -1;
    const auto* entry = static_cast<const uint8_t*>(entries.GetAt(index));
    const auto* image = static_cast<const uint8_t*>(images.GetAt(index));
    CGameSprite* creature = CGameSprite::Create(image, Get32(entry + kEntryImageSize), 0, -1, 0, 0, 0xFFFFFF,
                                                CPoint(0, 0), 0);
    if (creature == nullptr)
        return -1;
    char resRef[9] = {};
    std::memcpy(resRef, entry + kEntryResRef, 8);
    creature->SetResRef(CResRef(resRef));
    creature->RemoveItemsOfType36();
    const CString name = EntryName(entry);
    if (!name.IsEmpty())
        creature->m_sName = name;
    creature->ReadQuickSlots(entry + kEntryQuickSlots);
    // Only what the game keeps for good comes along.
    creature->m_timedEffectList.RemoveAllButExported(creature);
    return creature->m_id;
}

int32_t CPartyImport::ImportPartyMember(int32_t index)
{
    return ImportEntry(m_partyEntries, m_partyImages, index);
}

int32_t CPartyImport::ImportStoredCreature(int32_t index)
{
    return ImportEntry(m_storedEntries, m_storedImages, index);
}

// This imports and does not merely look up: the id belongs to a newly built creature. The index
// counts in the list GetCharacterNames gives with bFallBack set; without it, entries left out
// would shift the positions.
int32_t CPartyImport::GetCharacterId(int32_t index)
{
    const int count = m_partyEntries.GetSize();
    if (index < 0 || index >= count)
        return -1;
    // The order GetCharacterNames lists them in: by name, equal names in
    // entry order.
    std::vector<CString> names;
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        const auto* entry = static_cast<const uint8_t*>(m_partyEntries.GetAt(i));
        CString name = EntryName(entry);
        if (name.IsEmpty()) {
            char resRef[9] = {};
            std::memcpy(resRef, entry + kEntryResRef, 8);
            name = resRef;
        }
        names.push_back(name);
        order.push_back(i);
    }
    // Sorts entry numbers, not names, so the result leads back to the entry. Entries named B, A, B
    // give 1, 0, 2, so index 1 imports entry 0.
    std::stable_sort(order.begin(), order.end(), [&names](int a, int b) {
        return std::strcmp(names[size_t(a)].GetString(), names[size_t(b)].GetString()) < 0;
    });
    return ImportPartyMember(order[size_t(index)]);
}

// The match is exact, case included, and the first entry wins. Only the entry's name field is
// compared, so an entry listed under its resource name is not found by it.
int32_t CPartyImport::ImportPartyMemberByName(const CString& name)
{
    for (int i = 0; i < m_partyEntries.GetSize(); ++i)
        if (std::strcmp(EntryName(static_cast<const uint8_t*>(m_partyEntries.GetAt(i))).GetString(),
                        name.GetString()) == 0)
            return ImportPartyMember(i);
    return -1;
}

// A variable goes over when its name stands in column 0 of the table, case included. There are at
// most as many copies as rows, so an empty table copies none.
void CPartyImport::ImportVariables(CVasGame& game, int32_t bKeepStored)
{
    C2DATable table;
    table.Load(CResRef("VARIMPRT"));
    const int rows = table.GetRowCount();
    int copied = 0;
    for (const CVariable& variable : m_variables) {
        if (copied >= rows)
            break;
        char name[CVariable::kNameLength + 1] = {};
        std::memcpy(name, variable.m_name, CVariable::kNameLength);
        for (int row = 0; row < rows; ++row) {
            if (std::strcmp(table.GetAtPosition(0, row).GetString(), name) != 0)
                continue;
            CVariable copy;
            // Everything but the name and the integer value goes over as zero.
            std::memset(&copy, 0, sizeof(copy));
            std::memcpy(copy.m_name, variable.m_name, CVariable::kNameLength);
            copy.m_intValue = variable.m_intValue;
            game.m_variables.Add(copy);
            ++copied;
            break;
        }
    }
    if (!bKeepStored)
        return;
    for (int i = 0; i < m_storedEntries.GetSize(); ++i) {
        // The flag that decides is a field of the creature, so each one is built first and dropped
        // again if the flag is not set.
        const int32_t id = ImportStoredCreature(i);
        if (id == -1)
            continue;
        CGameObject* object = nullptr;
        if (game.m_objectRegistry.GetExclusive(uint32_t(id), &object) != CGameObjectRegistry::kSuccess ||
            object == nullptr)
            continue;
        auto* creature = static_cast<CGameSprite*>(object);
        if (creature->m_creatureFlags & kCreatureStaysGlobal) {
            creature->MakeGlobal(1);
        } else {
            // Out of the registry first, so that the id can no longer lead to freed memory.
            game.m_objectRegistry.Delete(uint32_t(id));
            delete creature;
        }
    }
}
