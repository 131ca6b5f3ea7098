#pragma once
// The engine's script model as the data kit's plain records, written in the
// compiled format: lets tests and benchmarks produce compiled scripts from
// whatever the compiler built.

#include "tarvon/script/CAIScript.h"

#include <string>

std::string CompiledScriptText(const CAIScript& script);
