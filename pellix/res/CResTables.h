#pragma once
// Game files whose tables are reached by index: tile layouts (WED), panel
// layouts (CHUI), items and spells. Parse keeps pointers into the located
// bytes; every accessor returns null (or the stated value) when the
// resource is not parsed, the index is out of range or the record would
// lie outside the data.

#include "pellix/resman/CRes.h"

#include <cstdint>

class CResWED : public CRes {
public:
    bool Parse(void* pData) override;
    void ReleaseParsedData() override;

    const uint8_t* GetOverlay(int n) const;
    const uint8_t* GetTileMapEntry(int nOverlay, int x, int y) const;
    const uint8_t* GetTileMapEntryByIndex(int nOverlay, int nIndex) const;
    const uint8_t* GetTileLookup(int nOverlay) const;
    // One 16-bit entry of a layer's tile lookup, -1 when it lies outside
    // the data.
    int GetTileLookupEntry(int nOverlay, int nIndex) const;
    int GetDoorCount() const;
    const uint8_t* GetDoors() const;
    const uint8_t* GetDoor(int n) const;
    const uint8_t* GetDoorTileCells() const;
    const uint8_t* GetPolygonIndexTable() const;
    const uint8_t* GetWallGroups() const { return m_pWallGroups; }
    const uint8_t* GetWallPolygons() const { return m_pWallPolygons; }
    const uint8_t* GetVertices() const { return m_pVertices; }
    // The wall tables through bounded reads: each gives false, -1 or null
    // when the asked record lies outside the data, so that a damaged file
    // can never make the wall masks read past it.
    // Wall group n (one 640 x 480 block): start and count in the polygon
    // lookup.
    bool GetWallGroup(int n, int& nStart, int& nCount) const;
    // Entry i of the polygon lookup: a wall polygon index.
    int GetPolygonLookupEntry(int i) const;
    // The 18-byte record of wall polygon n.
    const uint8_t* GetWallPolygon(int n) const;
    // nCount vertices (x, y: 16 bits each) from nFirst on; null when any of
    // them lies outside the data or nCount is 0.
    const uint8_t* GetWallVertices(uint32_t nFirst, uint32_t nCount) const;

    const uint8_t* m_pHeader = nullptr;
    const uint8_t* m_pOverlays = nullptr;
    const uint8_t* m_pSecondaryHeader = nullptr;
    const uint8_t* m_pWallGroups = nullptr;
    const uint8_t* m_pWallPolygons = nullptr;
    const uint8_t* m_pVertices = nullptr;

private:
    bool m_bValid = false;
    const uint8_t* TileMapEntry(int nOverlay, int64_t nIndex) const;
    bool CheckTables() const;
};

class CResUI : public CRes {
public:
    bool Parse(void* pData) override;
    void ReleaseParsedData() override;

    const uint8_t* m_pHeader = nullptr;
    const uint8_t* m_pPanels = nullptr;
    const uint8_t* m_pControls = nullptr;
};

// Items and spells share one layout: abilities at the u32 at 100 (u16 count
// at 104), effects at the u32 at 106, the u16 count of the file's own
// effects (equipping or casting) at 112; each ability names its effects by
// a count at 30 and a first index at 32.
class CResAbilityFile : public CRes {
public:
    bool Parse(void* pData) override;
    void ReleaseParsedData() override;

    const uint8_t* GetAbility(int n) const;
    const uint8_t* GetAbilityEffect(int nAbility, int i) const;
    int GetAbilityEffectCount(int nAbility) const;
    // Whether the data was demanded and accepted.
    bool IsParsed() const { return m_bValid; }

    const uint8_t* m_pHeader = nullptr;
    const uint8_t* m_pAbilities = nullptr;
    const uint8_t* m_pEffects = nullptr;

protected:
    CResAbilityFile(const char* szSignature, int nAbilitySize)
        : m_szSignature(szSignature), m_nAbilitySize(nAbilitySize)
    {
    }
    // The file's own effects, the first records of the effect table.
    const uint8_t* GetOwnEffect(int i) const;
    int GetOwnEffectCount() const;

private:
    bool m_bValid = false;
    const char* m_szSignature;
    int m_nAbilitySize;
};

class CResItem : public CResAbilityFile {
public:
    CResItem() : CResAbilityFile("ITM ", 56) {}
    const uint8_t* GetEquipEffect(int i) const { return GetOwnEffect(i); }
    // -1 when not parsed.
    int GetEquipEffectCount() const { return GetOwnEffectCount(); }
};

class CResSpell : public CResAbilityFile {
public:
    CResSpell() : CResAbilityFile("SPL ", 40) {}
    const uint8_t* GetCastEffect(int i) const { return GetOwnEffect(i); }
    int GetCastEffectCount() const { return GetOwnEffectCount(); }
};
