#pragma once
// A script: blocks of a condition and a response set, evaluated in order.
// Every container owns copies of what is added to it.

#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"
#include "tarvon/script/CAICondition.h"
#include "tarvon/script/CAIResponse.h"

class CGameAIBase;

class CAIConditionResponse {
public:
    CAIConditionResponse() = default;
    CAIConditionResponse(const CAICondition& condition, const CAIResponseSet& responseSet);
    CAIConditionResponse(const CAIConditionResponse&) = delete;
    CAIConditionResponse& operator=(const CAIConditionResponse&) = delete;

    // Reads a compiled block: its condition, then its response set.
    void Read(const CString& text, const CString& scriptName);

    CAICondition m_condition;
    CAIResponseSet m_responseSet;
};

class CAIScript {
public:
    CAIScript() = default;
    // The script of that resource: copied from the shared cache when held
    // there, else read (and a copy added to the cache). An empty name gives
    // an empty script without touching the cache.
    CAIScript(const CResRef& name, bool playerScript);
    ~CAIScript();
    CAIScript(const CAIScript&) = delete;
    CAIScript& operator=(const CAIScript&) = delete;

    void AddBlock(const CAICondition& condition, const CAIResponseSet& responseSet);
    // Replaces this script's blocks by copies of the other's.
    void Copy(const CAIScript& other);
    void RemoveAllBlocks();
    // Replaces the blocks by those of a compiled script text ("SC\n"
    // sections). Damaged text is read as far as it goes, with one log line.
    void ReadText(const CString& text);
    // Reads the compiled resource of that name: with playerScript type 1017
    // is tried before 1007, else only 1007. No resource leaves it empty.
    void Read(const CResRef& name, bool playerScript);

    // The actions of the first block whose condition holds and that
    // chooses a response; a chosen response ending in "continue" (36) lets
    // later blocks add theirs. The caller owns the result, which is empty
    // (numbers -1) when nothing was chosen.
    CAIResponse* Evaluate(CAITriggerList& pending, CGameAIBase* caller);

    CResRef m_resRef;
    CTypedPtrList<CPtrList, CAIConditionResponse*> m_blocks;
};
