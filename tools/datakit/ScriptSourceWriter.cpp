/*
 * Appends script text to one growing string, with Block and Line returning the writer so that
 * calls can be chained in output order.
 */
#include "tools/datakit/ScriptSourceWriter.h"

namespace datakit {

ScriptSourceWriter& ScriptSourceWriter::Block(const std::vector<std::string>& triggers,
                                              const std::vector<Response>& responses)
{
    // Empty lists are accepted: without triggers THEN follows IF directly, and without responses
    // END follows THEN.
    m_text += "IF\n";
    for (const std::string& t : triggers)
        m_text += "  " + t + "\n";
    m_text += "THEN\n";
    for (const Response& r : responses) {
        m_text += "  RESPONSE #" + std::to_string(r.weight) + "\n";
        for (const std::string& a : r.actions)
            m_text += "    " + a + "\n";
    }
    m_text += "END\n\n";
    return *this;
}

ScriptSourceWriter& ScriptSourceWriter::Line(const std::string& text)
{
    m_text += text + "\n";
    return *this;
}

std::string ScriptSourceWriter::Build() const
{
    // Returns a copy, so more blocks can be added afterwards.
    return m_text;
}

} // namespace datakit
