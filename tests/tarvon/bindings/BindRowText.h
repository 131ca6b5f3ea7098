#pragma once
// A registered row written as the tests' expected lists write it:
// "Name(int, text, boolean=) -> number", "static Name() -> text", "new",
// "m_field: unsigned", "NAME = 5"; an argument that refuses nil is marked
// "(not nil)", one that may be left out ends in "=".

#include "tarvon/bindings/BindTable.h"

#include <cstdint>
#include <string>

inline std::string ArgumentText(const BindArgument& argument)
{
    std::string text;
    switch (argument.kind) {
    case EBindArg::kInt: text = "int"; break;
    case EBindArg::kUnsigned: text = "unsigned"; break;
    case EBindArg::kShort: text = "16-bit"; break;
    case EBindArg::kText: text = "text"; break;
    case EBindArg::kString: text = "CString"; break;
    case EBindArg::kResRef: text = "CResRef"; break;
    case EBindArg::kBoolean: text = "boolean"; break;
    case EBindArg::kObject: text = argument.className; break;
    case EBindArg::kValue: text = "value"; break;
    case EBindArg::kInt64: text = "int64"; break;
    }
    if (argument.refusesNil)
        text += " (not nil)";
    return argument.optional ? text + "=" : text;
}

inline std::string ResultText(const BindRow& row)
{
    switch (row.result) {
    case EBindResult::kNone: return "none";
    case EBindResult::kNumber: return "number";
    case EBindResult::kBoolean: return "boolean";
    case EBindResult::kText: return "text";
    case EBindResult::kObject: return row.resultClass;
    }
    return "?";
}

// A row as the lists below write it.
inline std::string RowText(const BindRow& row)
{
    std::string arguments;
    for (int i = 0; i < row.argumentCount; ++i)
        arguments += (i ? ", " : "") + ArgumentText(row.arguments[i]);
    const std::string value = std::to_string(int64_t(row.value));
    switch (row.kind) {
    case EBindRow::kMethod: return std::string(row.name) + "(" + arguments + ") -> " + ResultText(row);
    case EBindRow::kStatic: return "static " + std::string(row.name) + "(" + arguments + ") -> " + ResultText(row);
    case EBindRow::kConstructor: return "new";
    case EBindRow::kVariable: return std::string(row.name) + ": " + arguments;
    case EBindRow::kConstant:
    case EBindRow::kModuleConstant: return std::string(row.name) + " = " + value;
    case EBindRow::kModuleVariable: return std::string(row.name) + ": " + arguments;
    }
    return "?";
}
