#pragma once
// Dialog files ("DLG " "V1.0"): the 52-byte header, then the state table
// (16-byte records), the reply table (32-byte records), the three text
// tables (8-byte offset and length records) and the text blob. Texts are
// added by table and referred to by their index; Image() lays everything
// out and fills the header. Tests damage images by patching the result
// (Patch32 at a header field or record offset).

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

class DialogFileWriter {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    // Header fields, for patching.
    enum : size_t {
        kStateCount = 8, kStateOffset = 12, kReplyCount = 16, kReplyOffset = 20, kStartOffset = 24,
        kStartCount = 28, kConditionOffset = 32, kConditionCount = 36, kActionOffset = 40,
        kActionCount = 44, kFlags = 48,
    };

    struct State {
        uint32_t text = 0;
        uint32_t firstReply = 0;
        uint32_t replyCount = 0;
        uint32_t start = kNone;
    };
    struct Reply {
        uint32_t flags = 0;
        uint32_t text = 0;
        uint32_t journal = 0;
        uint32_t condition = kNone;
        uint32_t action = kNone;
        std::string nextDialog;
        uint32_t nextState = 0;
    };

    DialogFileWriter& Flags(uint32_t flags);
    // Index of the appended record or text.
    uint32_t AddState(const State& state);
    uint32_t AddReply(const Reply& reply);
    uint32_t AddStartCondition(const std::string& text);
    uint32_t AddReplyCondition(const std::string& text);
    uint32_t AddAction(const std::string& text);

    std::string Image() const;
    // Offsets of the tables in Image().
    size_t StateTableOffset() const { return 52; }
    size_t ReplyTableOffset() const { return 52 + m_states.size() * 16; }

private:
    uint32_t m_flags = 0;
    std::vector<State> m_states;
    std::vector<Reply> m_replies;
    std::vector<std::string> m_starts, m_conditions, m_actions;
};

// Sets a little-endian 32-bit field of an image.
void Patch32(std::string& image, size_t at, uint32_t value);

} // namespace datakit
