/*
 * Manages the owned action and response lists and picks one response of a set. Whatever is added
 * is copied to the heap, and the destructors delete it, so a pointer into a list lives only as
 * long as its owner. Each added response raises the set's total weight, which ChooseResponse
 * scales a random number by before walking the responses in list order.
 */
#include "tarvon/script/CAIResponse.h"

#include "pellix/base/PellixRandom.h"
#include "tarvon/objects/CGameAIBase.h"

CAIResponse::~CAIResponse()
{
    RemoveAllActions();
}

void CAIResponse::RemoveAllActions()
{
    while (!m_actions.IsEmpty())
        delete m_actions.RemoveHead();
}

CAIResponse& CAIResponse::operator=(const CAIResponse& other)
{
    // Without this test, assigning a response to itself would delete the actions it is about to
    // copy.
    if (&other == this)
        return *this;
    RemoveAllActions();
    m_weight = other.m_weight;
    for (POSITION pos = other.m_actions.GetHeadPosition(); pos != nullptr;)
        AddAction(*other.m_actions.GetNext(pos));
    return *this;
}

void CAIResponse::AddAction(const CAIAction& action)
{
    m_actions.AddTail(new CAIAction(action));
}

void CAIResponse::Merge(const CAIResponse& other)
{
    // Walk a fixed count: merging a response into itself must not chase
    // the copies it appends.
    POSITION pos = other.m_actions.GetHeadPosition();
    for (int n = other.m_actions.GetCount(); n > 0; --n)
        AddAction(*other.m_actions.GetNext(pos));
    // -1 stands for "not set", so a number already present here wins over the other's.
    if (m_weight == -1)
        m_weight = other.m_weight;
    if (m_responseNo == -1)
        m_responseNo = other.m_responseNo;
    if (m_blockNo == -1)
        m_blockNo = other.m_blockNo;
    if (m_spare == -1)
        m_spare = other.m_spare;
}

bool CAIResponse::HasAction(int16_t actionId) const
{
    // Looks at the tail alone; an action with that id earlier in the list does not count.
    return !m_actions.IsEmpty() && m_actions.GetTail()->m_actionId == actionId;
}

CAIResponseSet::~CAIResponseSet()
{
    while (!m_responses.IsEmpty())
        delete m_responses.RemoveHead();
}

void CAIResponseSet::AddResponse(const CAIResponse& response)
{
    // Filled by assignment, which carries over weight and actions only, so the copy's other three
    // numbers start at -1.
    CAIResponse* copy = new CAIResponse;
    *copy = response;
    m_responses.AddTail(copy);
    m_totalWeight += response.m_weight;
}

void CAIResponseSet::Copy(const CAIResponseSet& other)
{
    if (&other == this)
        return;
    m_totalWeight = other.m_totalWeight;
    for (POSITION pos = other.m_responses.GetHeadPosition(); pos != nullptr;) {
        CAIResponse* copy = new CAIResponse;
        *copy = *other.m_responses.GetNext(pos);
        m_responses.AddTail(copy);
    }
}

CAIResponse* CAIResponseSet::ChooseResponse(CGameAIBase* caller)
{
    // Drawn on every call, forced or not, so the random sequence does not
    // depend on how the choice is made.
    const int32_t random = PellixRand();
    if (caller != nullptr) {
        const int32_t forced = caller->m_nForcedResponse;
        // Reset before the search, so a forced value serves for one call even if nothing matches
        // it.
        caller->m_nForcedResponse = -1;
        if (forced >= 0) {
            int16_t position = 0;
            for (POSITION pos = m_responses.GetHeadPosition(); pos != nullptr;) {
                CAIResponse* response = m_responses.GetNext(pos);
                ++position;
                // The forced value is compared with weights, not positions. The first response of
                // that weight is taken, and if there is none the set yields null rather than
                // falling back to the draw.
                if (response->m_weight == forced) {
                    response->m_responseNo = position;
                    return response;
                }
            }
            return nullptr;
        }
    }
    // A 64-bit product: a set may weigh more than 16 bits' worth.
    const int64_t target = (int64_t(random & 0x7FFF) * m_totalWeight) >> 15;
    int64_t sum = 0;
    int16_t position = 0;
    for (POSITION pos = m_responses.GetHeadPosition(); pos != nullptr;) {
        CAIResponse* response = m_responses.GetNext(pos);
        ++position;
        sum += response->m_weight;
        // Example: weights 30 and 70 with a random value of 16384 give target 50; the sum is 30
        // after the first response and 100 after the second, so the second is chosen and gets
        // number 2. A target of 0 takes the first response even if its weight is 0.
        if (sum >= target) {
            response->m_responseNo = position;
            return response;
        }
    }
    return nullptr;
}
