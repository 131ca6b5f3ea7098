#pragma once
// Reading one statement of script source, shared by the trigger and the
// action parser: the head, the parameter-count warning, parameter texts,
// integers, strings and the joined name and area.

#include "pellix/base/CString.h"

#include <cstdint>

class CScriptCompiler;

// The name before the first "(" and the argument text after it (empty
// without a "(").
void SplitStatementHead(const CString& statement, CString& name, CString& arguments);
// Warns when the commas of the statement do not fit the class's count (-1:
// nothing is tested).
void WarnParameterCount(CScriptCompiler& compiler, int32_t count, const CString& statement);
// The text before the next comma; the arguments go on after it. Without a
// comma the whole rest, and the arguments become empty.
CString NextParameter(CString& arguments);
// The last parameter as the trigger parser reads it: the rest without its
// final character (the closing parenthesis).
CString LastParameter(const CString& arguments);
// An integer at prototype position p: a name of the list the prototype
// gives after "*", or a decimal number.
int32_t ReadIntegerParameter(CScriptCompiler& compiler, const CString& text, const CString& prototype, int p);
// The text without its first character (the opening quote), cut before the
// next double quote.
CString ReadStringParameter(const CString& text);
