#pragma once
// The game's own file types that are only recognised by signature and
// version; their users read the located bytes through CResHelper.

#include "pellix/resman/CRes.h"
#include "pellix/resman/CResHelper.h"

#include <cstdint>

// True when the data holds at least eight bytes, the first four equal the
// signature and the next four one of the versions (a null-terminated list).
bool ResHasSignature(const void* pData, int nSize, const char* szSignature, const char* const* ppVersions);
// The refusal of a resource whose data is not the file it should be: one log
// line naming the resource, what was expected (e.g. "STOR V1.0") and the
// first eight bytes found.
void ResLogBadSignature(const CRes& res, const void* pData, const char* szExpected);

class CResCRE : public CRes {
public:
    bool Parse(void* pData) override;
};

class CResCHR : public CRes {
public:
    bool Parse(void* pData) override;
};

class CResArea : public CRes {
public:
    bool Parse(void* pData) override;
};

// Also used outside the table: the game state reads a saved game's header
// through a CResGame on the stack.
class CResGame : public CRes {
public:
    bool Parse(void* pData) override;
};

// Also accepts a store whose fourth signature byte a session client
// spoilt to 'O', so that its data stays readable while a store load takes
// it for no store.
class CResStore : public CRes {
public:
    bool Parse(void* pData) override;
};

// The holder of a store resource, through which the host sends a store.
class CResStoreHelper : public CResHelper<CResStore, 1014> {
public:
    // The demanded data, null without a resource or data.
    const void* GetData() const { return Demand(); }
    int GetDataSize() const { return Demand() ? m_pRes->m_nSize : 0; }
};

class CResDLG : public CRes {
public:
    bool Parse(void* pData) override;
};

class CResWorldMap : public CRes {
public:
    bool Parse(void* pData) override;
};

class CResEffect : public CRes {
public:
    bool Parse(void* pData) override;
};

// Biography text: any data is accepted.
class CResBIO : public CRes {
public:
    bool Parse(void* pData) override { return pData != nullptr; }
    uint8_t m_bText = 0;
};
