/*
 * Keeps replacement texts by strref in a Lua global table and converts between that table and a
 * packed block stored as a resource. Set, Add and Remove change the live table and Fetch reads it,
 * so changes made by scripts count at once. They reach the resource when Save packs the table.
 * Load goes the other way and replaces the whole table; until it has run once, Fetch finds
 * nothing. The counter that numbers added texts is reset by Load and then raised from the strrefs
 * found in a version-2 block.
 */
#include "pellix/res/CStringOverrides.h"

#include "pellix/base/PellixLog.h"
#include "pellix/lua/PellixLua.h"
#include "pellix/res/ResBytes.h"
#include "pellix/res/ResText.h"
#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <string>
#include <cstring>
#include <set>

namespace {

constexpr const char* kTable = "OverrideStrings";
// A piece is 8 bytes, then 512 of text, then the 4-byte offset of the next piece at 520.
constexpr size_t kPieceSize = 524;
constexpr size_t kPieceText = 512;

// Pushes OverrideStrings (or nothing, returning false, when it is no table).
bool PushTable(lua_State* L)
{
    if (!L)
        return false;
    lua_getglobal(L, kTable);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

// A null text stores nil, which in Lua deletes the entry. The Lua stack ends as deep as it began.
void SetEntry(lua_State* L, int32_t strref, const char* text, size_t length)
{
    if (!L)
        return;
    if (!PushTable(L)) {
        // Set before any load: start the table rather than lose the text.
        lua_newtable(L);
        // lua_setglobal pops one reference, so a second is pushed to leave the table on the stack
        // for the store below.
        lua_pushvalue(L, -1);
        lua_setglobal(L, kTable);
    }
    if (text)
        lua_pushlstring(L, text, length);
    else
        lua_pushnil(L);
    lua_rawseti(L, -2, strref);
    lua_pop(L, 1);
}

std::string CString0(const uint8_t* p, size_t room)
{
    // Without a NUL the text ends at `room`, so an unterminated one is not read past its data.
    const void* nul = std::memchr(p, 0, room);
    return std::string(reinterpret_cast<const char*>(p), nul ? size_t(static_cast<const uint8_t*>(nul) - p) : room);
}

// A version-1 text: 512-byte pieces joined along their chain. The chain ends
// when a piece names itself, 0xFFFFFFFF, a piece seen before or one outside
// the data.
std::string JoinPieces(const uint8_t* pieces, size_t size, uint32_t first)
{
    std::string joined;
    std::set<uint32_t> seen;
    for (uint32_t at = first; at != 0xFFFFFFFFu && ResFits(size, at, kPieceSize);) {
        if (!seen.insert(at).second) {
            PellixLog("Override text: default.tot: piece chain loops at %u, cut there", at);
            break;
        }
        // The full 512 bytes are joined, and the cut at the first NUL comes after the loop. Two
        // pieces with the first NUL at byte 88 of the second give 600 characters.
        joined.append(reinterpret_cast<const char*>(pieces + at + 8), kPieceText);
        uint32_t next = ResU32(pieces + at + 520);
        // A piece naming itself is a normal end, so it leaves here before the loop test above
        // would log it.
        if (next == at)
            break;
        at = next;
    }
    return ResTrimRight(CString0(reinterpret_cast<const uint8_t*>(joined.data()), joined.size()));
}

// The data of a resource "default" (null, size 0 when there is none).
const uint8_t* DemandDefault(int nType, size_t& size)
{
    CRes* res = dimmGetResByName("default", nType, 0);
    const void* data = CRes::Demand(res);
    size = data && res->m_nSize > 0 ? size_t(res->m_nSize) : 0;
    return static_cast<const uint8_t*>(data);
}

} // namespace

bool CStringOverrides::Fetch(uint32_t strref, CString& text) const
{
    lua_State* L = PellixGetLua();
    if (!m_nEnabled || !PushTable(L))
        return false;
    // The cast gives the same signed key that SetEntry stores, also for strrefs above 0x7FFFFFFF.
    lua_rawgeti(L, -1, int32_t(strref));
    // lua_isstring would accept numbers too; testing the type makes a numeric entry count as not
    // found.
    bool found = lua_type(L, -1) == LUA_TSTRING;
    if (found) {
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        // Taken while the value is still on the Lua stack, since Lua may free the string once it
        // is popped.
        text = CString(s, int(std::min<size_t>(n, INT_MAX)));
    }
    lua_pop(L, 2);
    return found;
}

void CStringOverrides::Set(int32_t strref, const char* text)
{
    // The strref -1 is ignored. A null text becomes an empty override, which still hides the talk
    // table's text; Remove is what uncovers it.
    if (strref != -1)
        SetEntry(PellixGetLua(), strref, text ? text : "", text ? std::strlen(text) : 0);
}

void CStringOverrides::Remove(int32_t strref)
{
    if (strref != -1)
        SetEntry(PellixGetLua(), strref, nullptr, 0);
}

int32_t CStringOverrides::Add(const char* text)
{
    // After loading an empty table the first text gets 3000000 and the next 3000001.
    int32_t strref = kFirstAdded + m_nNextAdded;
    Set(strref, text);
    ++m_nNextAdded;
    return strref;
}

void CStringOverrides::Track(int32_t strref)
{
    // Moves the counter just past a strref in use: 3000004 gives 5, so the next Add returns
    // 3000005. Strrefs from 0xF0000D up, compared unsigned so that negatives belong here, add one
    // instead; those below kFirstAdded change nothing.
    if (strref >= kFirstAdded && strref <= 0xF0000C)
        m_nNextAdded = std::max(m_nNextAdded, strref - (kFirstAdded - 1));
    else if (uint32_t(strref) >= 0xF0000D)
        ++m_nNextAdded;
}

void CStringOverrides::Load()
{
    size_t size = 0, piecesSize = 0;
    const uint8_t* block = DemandDefault(RESTYPE_OVERRIDE_TABLE, size);
    const uint8_t* pieces = nullptr;
    // The pieces are requested only when the header is present and names version 0 or 1.
    if (ResHasTag(block, size, 0, "TLK ") && size >= 8 && ResU32(block + 4) <= 1)
        pieces = DemandDefault(RESTYPE_OVERRIDE_TEXTS, piecesSize);
    Load(block, size, pieces, piecesSize);
}

void CStringOverrides::Load(const uint8_t* block, size_t size, const uint8_t* pieces, size_t piecesSize)
{
    // Counter, table and enabled flag are set before the block is examined, so a refused block
    // leaves the overrides enabled and empty.
    m_nNextAdded = 0;
    lua_State* L = PellixGetLua();
    if (L) {
        lua_newtable(L);
        lua_setglobal(L, kTable);
    }
    m_nEnabled = 1;
    if (!block)
        return;
    if (!ResHasTag(block, size, 0, "TLK ") || size < 20) {
        PellixLog("Override strings: default.toh refused: no block header (%zu bytes)", size);
        return;
    }
    // Versions 0 and 1 keep their texts in pieces, version 2 in the block.
    const int32_t version = ResI32(block + 4);
    if (version < 0 || version > 2) {
        PellixLog("Override strings: default.toh refused: unknown version %d", version);
        return;
    }
    uint64_t count = ResU32(block + 12);
    const uint64_t entrySize = version > 1 ? 8 : 28;
    if (!ResFits(size, 20, count * entrySize)) {
        PellixLog("Override strings: default.toh: %llu entries past the end (%zu bytes), the rest kept",
                  (unsigned long long)count, size);
        // Keeps the entries that fit whole: 100 bytes hold (100 - 20) / 8 = 10 of version 2, or 2
        // of the older 28-byte kind. The size was checked to be at least 20.
        count = (size - 20) / entrySize;
    }
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* e = block + 20 + i * entrySize;
        int32_t strref = ResI32(e);
        std::string text;
        if (version > 1) {
            // Text offsets count from the end of the 20-byte header, as Pack writes them.
            uint64_t at = 20 + uint64_t(ResU32(e + 4));
            if (at >= size) {
                PellixLog("Override strings: default.toh: text of %d past the end, skipped", strref);
                continue;
            }
            text = CString0(block + at, size - size_t(at));
            Track(strref);
        } else {
            if (!pieces)
                continue;
            text = JoinPieces(pieces, piecesSize, ResU32(e + 24));
        }
        SetEntry(L, strref, text.data(), text.size());
    }
}

std::vector<uint8_t> CStringOverrides::Pack() const
{
    std::vector<std::pair<int32_t, std::string>> entries;
    lua_State* L = PellixGetLua();
    if (PushTable(L)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            // Checking both types first keeps lua_tolstring from converting a value in place, and
            // skips entries that are not number to string.
            if (lua_type(L, -2) == LUA_TNUMBER && lua_type(L, -1) == LUA_TSTRING) {
                size_t n = 0;
                const char* s = lua_tolstring(L, -1, &n);
                entries.emplace_back(int32_t(lua_tointeger(L, -2)), std::string(s, n));
            }
            // Pops the value but leaves the key, which lua_next needs to find the following entry.
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    // Header and entry table are sized up front and zeroed; the texts are appended behind them.
    std::vector<uint8_t> out(20 + 8 * entries.size());
    std::memcpy(out.data(), "TLK ", 4);
    ResPutU32(out.data() + 4, 2);
    ResPutU32(out.data() + 12, uint32_t(entries.size()));
    ResPutU32(out.data() + 16, 20);
    for (size_t i = 0; i < entries.size(); ++i) {
        ResPutU32(out.data() + 20 + 8 * i, uint32_t(entries[i].first));
        // The offset is taken before the text is appended. With two entries and "Hi" first, the
        // offsets are 16 and 19. out.data() is asked for anew because appending can move the
        // buffer.
        ResPutU32(out.data() + 24 + 8 * i, uint32_t(out.size() - 20));
        // Texts are cut at an embedded NUL: the block stores them terminated.
        const std::string& t = entries[i].second;
        out.insert(out.end(), t.begin(), std::find(t.begin(), t.end(), '\0'));
        out.push_back(0);
    }
    return out;
}

namespace {
// Stores a block as the data of "default" (1031), as part of the saved game.
void StoreBlock(const uint8_t* data, size_t size)
{
    CRes* res = dimmGetResByName("default", RESTYPE_OVERRIDE_TABLE, DIMM_CREATE);
    if (!res || size > size_t(INT_MAX)) {
        PellixLog("Override strings: block of %zu bytes not stored", size);
        return;
    }
    res->SetData(const_cast<uint8_t*>(data), int(size), true, true);
}
} // namespace

void CStringOverrides::Save()
{
    const std::vector<uint8_t> block = Pack();
    StoreBlock(block.data(), block.size());
}

size_t CStringOverrides::GetPackedSize()
{
    // Saving first makes the size match the current table. CopyPacked does not save, so it should
    // follow this call; changes made in between are not in its copy.
    Save();
    size_t size = 0;
    DemandDefault(RESTYPE_OVERRIDE_TABLE, size);
    return size;
}

size_t CStringOverrides::CopyPacked(uint8_t* buffer, size_t size) const
{
    size_t stored = 0;
    const uint8_t* block = DemandDefault(RESTYPE_OVERRIDE_TABLE, stored);
    const size_t n = std::min(size, stored);
    if (buffer && n)
        std::memcpy(buffer, block, n);
    return n;
}

void CStringOverrides::SetPacked(const uint8_t* data, size_t size)
{
    // Null data counts as zero bytes whatever `size` says, and the load that follows then leaves
    // the overrides empty.
    if (!data)
        size = 0;
    StoreBlock(data ? data : reinterpret_cast<const uint8_t*>(""), size);
    Load();
}
