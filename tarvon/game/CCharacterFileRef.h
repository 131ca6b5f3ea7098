#pragma once
// Holders of a character file (type 1018) and of a biography text (type
// 1022) by name: an equal name changes nothing, and only a name that some
// source supplies is kept.

#include "pellix/res/CResGameFiles.h"
#include "pellix/resman/CResHelper.h"

class CCharacterFileRef : public CResHelper<CResCHR, 1018> {};
class CBiographyFileRef : public CResHelper<CResBIO, 1022> {};
