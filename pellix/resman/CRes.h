#pragma once
// A resource: data named by an eight-character name and a type number,
// found on first demand and parsed once. Resource objects live in the one
// resource table for the whole run; only their data and parsed forms are
// ever dropped.

#include <cstdint>
#include <string>

class CResRef;

// The memory-mapped window that holds a resource's bytes when they come from
// a mapped file: the mapping, where the data starts inside it, how much was
// mapped, and the data size.
struct CResView {
    void* m_pMapping = nullptr;
    uint32_t m_nOffset = 0;
    uint32_t m_nMappedLength = 0;
    uint32_t m_nSize = 0;
};

class CRes {
public:
    CRes();

    // Builds the class's parsed form from freshly located data.
    virtual bool Parse(void* pData);
    // Undoes what Parse built.
    virtual void ReleaseParsedData();
    // The name as an eight-character resource name.
    virtual CResRef GetResRef();
    // Resources are never destroyed while the program runs; the destructor
    // exists so that a test may clear the table between cases.
    virtual ~CRes();

    // Locates and parses on first call; null when the data cannot be found or
    // does not parse.
    void* Demand();
    // The same for what a lookup returned, found or not (null gives null).
    static void* Demand(CRes* pRes);
    // Finds the data (archive member, override folder or key locator); does
    // nothing when data is already present.
    void Locate();
    // Replaces the data with a heap block (copied when bCopy, else adopted;
    // an adopted block must come from malloc).
    void SetData(void* pData, int nSize, bool bTagSaveSet, bool bCopy);
    // Back to "known": parsed form released, data freed or unmapped.
    void DropData();
    // Reads a whole file (roots resolved) as the new data; false (old data
    // kept) when it cannot be opened or read.
    bool LoadFromFile(const char* szPath, int nFolderIndex, bool bTagSaveSet);
    uint32_t GetLocator() const { return m_nLocator; }
    // "NAME.ext" for log lines that say which resource was refused
    // ("(unnamed)" for data parsed outside the table).
    std::string GetLabel() const;
    // Writes the current data (or the given bytes) as folder/NAME.ext.
    bool WriteToFolder(const char* szFolder);
    bool WriteDataToFolder(const char* szFolder, const void* pData, int nSize);

    const char* m_pName;  // interned, upper case, at most 8 characters
    int m_nType;
    CResView m_view;
    uint32_t m_nLocator;   // key locator, 0 when no key names it
    int m_nMemberIndex;    // content-archive member, -1 for none
    int m_nFolderIndex;    // override folder, -1 for none
    void* m_pData;         // null while not located
    int m_nSize;           // bytes (one tile for a tile set)
    int m_nCount;          // tiles in a tile set, else 1
    uint8_t m_bOwned;      // data is a heap block this resource frees
    uint8_t m_bParsed;     // Parse succeeded on the current data
    uint8_t m_bFromKey;    // a key file names it (locator 0 is a real locator then)
    uint8_t m_bParseFailed; // Parse refused the current data; not retried until it changes
};
