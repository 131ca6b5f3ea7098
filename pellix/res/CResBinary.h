#pragma once
// Raw resources read by their users as bytes (sound effect parameters,
// visual effect and projectile records).

#include "pellix/resman/CRes.h"

class CResBinary : public CRes {
public:
    ~CResBinary() override { DropData(); }
    bool Parse(void* pData) override { return pData != nullptr; }
};
