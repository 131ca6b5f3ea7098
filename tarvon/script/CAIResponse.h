#pragma once
// A response is a list of actions with a weight; a response set holds the
// weighted responses of one script block, of which one is chosen. Both own
// copies of what is added to them.

#include "pellix/base/CPtrList.h"
#include "tarvon/script/CAIAction.h"

#include <cstdint>

class CGameAIBase;

class CAIResponse {
public:
    CAIResponse() = default;
    ~CAIResponse();
    CAIResponse(const CAIResponse&) = delete;
    // Takes the other's weight only (the other three numbers stay) and
    // copies of its actions in place of this response's.
    CAIResponse& operator=(const CAIResponse& other);

    void AddAction(const CAIAction& action);
    // Reads a compiled response: its weight, then its action sections.
    void Read(const CString& text, const CString& scriptName);
    // Appends copies of the other's actions and takes each of its four
    // numbers that is -1 here.
    void Merge(const CAIResponse& other);
    // Whether the last action has that id.
    bool HasAction(int16_t actionId) const;
    void RemoveAllActions();

    int16_t m_weight = -1;
    int16_t m_responseNo = -1;  // 1-based position in its set, once chosen
    int16_t m_blockNo = -1;     // 1-based script block that chose it
    int16_t m_spare = -1;
    CTypedPtrList<CPtrList, CAIAction*> m_actions;
};

class CAIResponseSet {
public:
    CAIResponseSet() = default;
    ~CAIResponseSet();
    CAIResponseSet(const CAIResponseSet&) = delete;
    CAIResponseSet& operator=(const CAIResponseSet&) = delete;

    void AddResponse(const CAIResponse& response);
    // Appends the responses of a compiled response set.
    void Read(const CString& text, const CString& scriptName);
    // Takes the other's total weight and appends copies of its responses.
    void Copy(const CAIResponseSet& other);
    // One of this set's own responses, or none: the caller's forced response
    // when it has one (the value is reset), otherwise a weighted draw.
    CAIResponse* ChooseResponse(CGameAIBase* caller);

    CTypedPtrList<CPtrList, CAIResponse*> m_responses;
    int32_t m_totalWeight = 0;
};
