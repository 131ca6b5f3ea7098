/*
 * Builds, copies and frees a script's heap-allocated blocks; Copy goes through RemoveAllBlocks and
 * AddBlock, so two scripts never share a block.
 */
#include "tarvon/script/CAIScript.h"

CAIConditionResponse::CAIConditionResponse(const CAICondition& condition, const CAIResponseSet& responseSet)
{
    m_condition.Copy(condition);
    m_responseSet.Copy(responseSet);
}

CAIScript::~CAIScript()
{
    RemoveAllBlocks();
}

void CAIScript::RemoveAllBlocks()
{
    while (!m_blocks.IsEmpty())
        delete m_blocks.RemoveHead();
}

void CAIScript::AddBlock(const CAICondition& condition, const CAIResponseSet& responseSet)
{
    m_blocks.AddTail(new CAIConditionResponse(condition, responseSet));
}

void CAIScript::Copy(const CAIScript& other)
{
    // Without this test a script copied onto itself would delete its own blocks before reading
    // them.
    if (&other == this)
        return;
    RemoveAllBlocks();
    for (POSITION pos = other.m_blocks.GetHeadPosition(); pos != nullptr;) {
        const CAIConditionResponse* block = other.m_blocks.GetNext(pos);
        AddBlock(block->m_condition, block->m_responseSet);
    }
}
