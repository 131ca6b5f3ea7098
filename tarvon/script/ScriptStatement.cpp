/*
 * Splits a statement at its first parenthesis and hands out its argument text piece by piece.
 * NextParameter shortens the caller's text, so parameters have to be taken from left to right, and
 * LastParameter then reads what is left. The pieces go on to the integer and string readers.
 */
#include "tarvon/script/ScriptStatement.h"

#include "tarvon/script/CScriptCompiler.h"
#include "tarvon/script/ScriptStrings.h"

void SplitStatementHead(const CString& statement, CString& name, CString& arguments)
{
    name = StringBeforeChar(statement, '(');
    arguments = StringAfterChar(statement, '(');
}

void WarnParameterCount(CScriptCompiler& compiler, int32_t count, const CString& statement)
{
    if (count == -1)
        return;
    int32_t commas = 0;
    for (int i = 0; i < statement.GetLength(); ++i)
        commas += statement[i] == ',';
    // n parameters need n - 1 commas: with a count of 3, two commas fit, three are too many and
    // one is too few. Commas are counted over the entire statement.
    if ((count > 0 && commas >= count) || (count == 0 && commas > 0))
        compiler.AddError(CString("Warning: Too many parameters:") + statement);
    else if (count > 0 && commas < count - 1)
        compiler.AddError(CString("Warning: Too few parameters:") + statement);
}

CString NextParameter(CString& arguments)
{
    const int comma = arguments.Find(',');
    if (comma < 0) {
        CString all = arguments;
        arguments.Empty();
        return all;
    }
    CString parameter = arguments.Left(comma);
    arguments = arguments.Mid(comma + 1);
    return parameter;
}

CString LastParameter(const CString& arguments)
{
    return arguments.IsEmpty() ? arguments : arguments.Left(arguments.GetLength() - 1);
}

int32_t ReadIntegerParameter(CScriptCompiler& compiler, const CString& text, const CString& prototype, int p)
{
    return compiler.GetIdValue(text, StringAfterChar(GetParameter(p, prototype), '*'));
}

CString ReadStringParameter(const CString& text)
{
    return StringBeforeChar(text.IsEmpty() ? text : text.Mid(1), '"');
}
