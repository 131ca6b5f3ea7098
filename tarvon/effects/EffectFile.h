#pragma once
// Effect files (resource type 1016): "EFF " "V2.0" and one 264-byte effect
// record. Scripts, doors, containers and effects apply them by name.

#include "pellix/base/CResRef.h"
#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"

#include <cstdint>

class CGameEffect;

constexpr int32_t kEffectFileType = 1016;
constexpr uint32_t kEffectRecordSize = 264;
constexpr uint32_t kEffectFileSize = 8 + kEffectRecordSize;

// Holds the effect file of a name: setting the name it holds changes
// nothing; a new name releases the old file first; an empty name, or one no
// effect file has, leaves the holder empty.
class CEffectFileRef : public CResHelper<CResEffect, kEffectFileType> {
public:
    CEffectFileRef() = default;
    explicit CEffectFileRef(const CResRef& name) { SetResRef(name); }
};

// The effect of the held file, owned by the caller: of its record's class,
// its names upper-cased and its first-call flag set. Null, with one log line,
// when the holder is empty, the file is not a whole "EFF " "V2.0" file, or
// its opcode has no class.
CGameEffect* CreateEffectFromResource(const CEffectFileRef& file);
// The same for a name, saying in the log line which name was refused.
CGameEffect* CreateEffectFromResource(const CResRef& name);
