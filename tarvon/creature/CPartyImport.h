#pragma once
// The party of another saved game, brought into a new campaign: its game
// file read (party and stored-creature entries with their creature
// images, the global variables, gold and reputation), its characters
// listed by name, creatures built from the entries and the variables a
// rule table names copied into the running game.

#include "pellix/base/CPtrArray.h"
#include "pellix/base/CPtrList.h"
#include "pellix/base/CString.h"
#include "tarvon/game/CVariableHash.h"

#include <cstdint>
#include <vector>

class CFile;
class CVasGame;

class CPartyImport {
public:
    CPartyImport() = default;
    ~CPartyImport();
    CPartyImport(const CPartyImport&) = delete;
    CPartyImport& operator=(const CPartyImport&) = delete;

    // 1 when the folder's game file was read; 0 for a missing file, another
    // signature or version, a short header, an empty party, or an entry,
    // image or variable table that lies outside the file.
    int32_t ReadGame(const CString& folder);
    // The party's names sorted ascending (equal names in entry order); with
    // the fall-back flag an entry without a name gives its resource name,
    // without it such entries and those whose names are the creature's own
    // are left out. Null when there is no name; the caller deletes the list.
    CStringList* GetCharacterNames(int32_t bFallBack) const;
    // A creature built from the entry of that index, registered; -1 for an
    // index outside the list or an image the creature reader refuses.
    int32_t ImportPartyMember(int32_t index);
    int32_t ImportStoredCreature(int32_t index);
    // The party member at that position of the sorted names (with the
    // fall-back), imported; -1 outside the list or for a refused image.
    int32_t GetCharacterId(int32_t index);
    // The first party entry named exactly so, imported; -1 when none is.
    int32_t ImportPartyMemberByName(const CString& name);
    // Copies into the game's globals the imported variables that the rows
    // of "VARIMPRT" name (their integer value only); with bKeepStored the
    // stored creatures come too, those flagged to stay made global, the
    // others deleted.
    void ImportVariables(CVasGame& game, int32_t bKeepStored);

    uint8_t m_bDead = 0;
    uint8_t m_nVersion = 0;
    int32_t m_nPartyGold = 0;
    int32_t m_nReputation = 0;
    int32_t m_nVariables = 0;
    CPtrArray m_partyEntries;
    CPtrArray m_storedEntries;
    CPtrArray m_partyImages;
    CPtrArray m_storedImages;
    std::vector<CVariable> m_variables;

private:
    int32_t ReadGameData(CFile& file);
    int32_t ImportEntry(const CPtrArray& entries, const CPtrArray& images, int32_t index);
    void ClearEntries();
};
