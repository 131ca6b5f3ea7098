/*
 * Collects states, replies and three kinds of text in insertion order and turns them into one
 * dialog image on demand. Each Add method returns the position of what it appended, and callers
 * store these numbers in State and Reply fields to link records; the links go out as given.
 * Image() changes no member, so more can be added and a new image taken, while Patch32 works on a
 * finished image.
 */
#include "tools/datakit/DialogFileWriter.h"

namespace datakit {

namespace {

void Put32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

} // namespace

void Patch32(std::string& image, size_t at, uint32_t value)
{
    // A field past the end grows the image with zeros: patching at 12 in a 10-byte image makes it
    // 16 bytes long.
    if (image.size() < at + 4)
        image.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i)
        image[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

DialogFileWriter& DialogFileWriter::Flags(uint32_t flags)
{
    m_flags = flags;
    return *this;
}

uint32_t DialogFileWriter::AddState(const State& state)
{
    m_states.push_back(state);
    return uint32_t(m_states.size() - 1);
}

uint32_t DialogFileWriter::AddReply(const Reply& reply)
{
    m_replies.push_back(reply);
    return uint32_t(m_replies.size() - 1);
}

uint32_t DialogFileWriter::AddStartCondition(const std::string& text)
{
    m_starts.push_back(text);
    return uint32_t(m_starts.size() - 1);
}

uint32_t DialogFileWriter::AddReplyCondition(const std::string& text)
{
    m_conditions.push_back(text);
    return uint32_t(m_conditions.size() - 1);
}

uint32_t DialogFileWriter::AddAction(const std::string& text)
{
    m_actions.push_back(text);
    return uint32_t(m_actions.size() - 1);
}

std::string DialogFileWriter::Image() const
{
    const uint32_t stateOffset = 52;
    // Each table starts where the one before it ends, so this order must match the writes below.
    // Two states and one reply give 52, 84 and 116.
    const uint32_t replyOffset = stateOffset + uint32_t(m_states.size()) * 16;
    const uint32_t startOffset = replyOffset + uint32_t(m_replies.size()) * 32;
    const uint32_t conditionOffset = startOffset + uint32_t(m_starts.size()) * 8;
    const uint32_t actionOffset = conditionOffset + uint32_t(m_conditions.size()) * 8;
    uint32_t blob = actionOffset + uint32_t(m_actions.size()) * 8;

    std::string out = "DLG V1.0";
    for (uint32_t v : {uint32_t(m_states.size()), stateOffset, uint32_t(m_replies.size()), replyOffset,
                       startOffset, uint32_t(m_starts.size()), conditionOffset, uint32_t(m_conditions.size()),
                       actionOffset, uint32_t(m_actions.size()), m_flags})
        Put32(out, v);
    for (const State& s : m_states)
        for (uint32_t v : {s.text, s.firstReply, s.replyCount, s.start})
            Put32(out, v);
    for (const Reply& r : m_replies) {
        for (uint32_t v : {r.flags, r.text, r.journal, r.condition, r.action})
            Put32(out, v);
        // Cut and padded to eight bytes so that the reply record stays 32 bytes long.
        std::string name = r.nextDialog.substr(0, 8);
        name.resize(8, '\0');
        out += name;
        Put32(out, r.nextState);
    }
    std::string texts;
    for (const auto* table : {&m_starts, &m_conditions, &m_actions})
        for (const std::string& text : *table) {
            // The size of texts before the append is this text's place in the blob.
            Put32(out, blob + uint32_t(texts.size()));
            Put32(out, uint32_t(text.size()));
            texts += text;
        }
    return out + texts;
}

} // namespace datakit
