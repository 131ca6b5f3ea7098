#pragma once
// Resource type numbers and their file extensions.

// Resource type numbers the engine itself refers to.
enum : int {
    RESTYPE_BMP = 1,
    RESTYPE_WAV = 4,
    RESTYPE_WFX = 5,
    RESTYPE_CEV = 1000,
    RESTYPE_TIS = 1003,
    RESTYPE_MOS = 1004,
    RESTYPE_WBM = 1023,
    RESTYPE_PVRZ = 1028,
    RESTYPE_MENU = 1032,
    RESTYPE_LUA = 1033,
    RESTYPE_TTF = 1034,
    RESTYPE_INI = 2050,
};

// The extension (lower case, no dot) of a type; "" for an unknown number.
const char* dimmTypeToExtension(int nType);
// The type of an extension, compared without case on its first four
// characters; 0 when unknown.
int dimmExtensionToType(const char* szExtension);

// Every known type number in ascending order (for tests and tools).
int dimmTypeCount();
int dimmTypeAt(int nIndex);
