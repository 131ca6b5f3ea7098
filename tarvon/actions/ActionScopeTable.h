#pragma once
// The variable table a script action's scope names for its actor.

class CGameAIBase;
class CString;
class CVariableHash;

// The table of "GLOBAL", "LOCALS" (creatures only), "MYAREA" (the actor's
// area) or a loaded area's name, and the scope text other machines are told
// (the area's own name for "MYAREA"); null for a scope that has none here.
CVariableHash* ActionScopeTable(CGameAIBase& actor, const CString& scope, CString& messageScope);
