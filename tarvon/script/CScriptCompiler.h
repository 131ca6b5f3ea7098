#pragma once
// The script compiler the game keeps for script actions that compile text
// at run time. So far an empty object the game makes and deletes; the
// compiler itself comes with the script language.

class CScriptCompiler {
public:
    CScriptCompiler() = default;
    CScriptCompiler(const CScriptCompiler&) = delete;
    CScriptCompiler& operator=(const CScriptCompiler&) = delete;
};
