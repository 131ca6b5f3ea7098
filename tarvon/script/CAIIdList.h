#pragma once
// Identifier lists: text resources (type 1008) pairing numbers with symbolic
// names, one "<number> <word>" per line after a header line. The script
// compiler, the script writer and the rule tables look names up by number
// and numbers up by name.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"
#include "pellix/base/CString.h"
#include "pellix/res/CResText.h"
#include "pellix/resman/CResHelper.h"

#include <cstddef>
#include <cstdint>

// One line of a list.
class CAIId {
public:
    int32_t m_id = 0;
    CString m_idName;   // the word as read, trimmed
    CString m_head;     // the word before its first "(", trimmed
};

class CAIIdList : public CResHelper<CResText, 1008> {
public:
    // The direct index covers 16-bit ids only: the indexed lists hold action
    // and trigger ids, and no file may demand a larger table.
    static constexpr int32_t kMaxIndexedId = 65535;

    CAIIdList();
    // Binds the list to the resource and reads it without the index.
    explicit CAIIdList(const CResRef& name);
    ~CAIIdList();
    CAIIdList(const CAIIdList&) = delete;
    CAIIdList& operator=(const CAIIdList&) = delete;

    // Binds the list to another resource and reads it, with the direct index
    // when bIndex is set and no id is negative. An equal name changes
    // nothing; an empty name, or one no source supplies, leaves it empty.
    void LoadList(const CResRef& name, int bIndex);
    // Reads list text directly (replacing the entries); the same rules.
    void LoadText(const char* text, size_t size, int bIndex);

    // With the index, ids 1 .. largest give their slot and all others none;
    // without it, the first entry in file order.
    CAIId* Find(int32_t id) const;
    // Trims the caller's text in place and compares it with each entry's
    // head in file order; with bCaseSensitive 0 the text is upper-cased in
    // place and the heads are compared without regard to case.
    CAIId* FindByName(CString& text, int bCaseSensitive) const;

    const CTypedPtrList<CPtrList, CAIId*>& GetEntries() const { return m_entries; }
    bool HasIndex() const { return m_hasIndex != 0; }
    int32_t GetIndexSize() const { return m_indexSize; }

    CTypedPtrList<CPtrList, CAIId*> m_entries;
    int32_t m_hasIndex = 0;
    CAIId** m_index = nullptr;
    int32_t m_indexSize = 0;

private:
    void Clear();
    void BuildIndex(int32_t largestId);
    CString ListName() const;
};
