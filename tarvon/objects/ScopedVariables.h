#pragma once
// Script variables by scope as seen from an area: "GLOBAL" the game's,
// "MYAREA" the area's own, any other scope the loaded area of that name.

#include "pellix/base/CString.h"

class CGameArea;
struct CVariable;

// Null when the scope or the variable does not exist.
CVariable* FindScopedVariable(CGameArea* area, const CString& scope, const CString& name);
