#pragma once
// Effect files (resource type 1016): "EFF " "V2.0" and one 264-byte effect
// record. Scripts, doors and containers apply them by name.

#include "pellix/base/CResRef.h"

#include <cstdint>

class CGameEffect;

constexpr uint32_t kEffectRecordSize = 264;
constexpr uint32_t kEffectFileSize = 8 + kEffectRecordSize;

// The effect of a 264-byte record (opcode, parameters, timing, duration,
// resources, points, source fields and levels), owned by the caller; null
// when fewer than 264 bytes are given.
CGameEffect* EffectFromRecord(const uint8_t* pRecord, uint32_t nSize);
// The 264-byte record of an effect, with the fields EffectFromRecord reads
// back; every other byte is zero.
void EffectToRecord(const CGameEffect& effect, uint8_t* pRecord);
// The effect of the named file, or null (one log line) when it is missing,
// not signed "EFF " "V2.0" or shorter than 272 bytes.
CGameEffect* CreateEffectFromResource(const CResRef& name);
