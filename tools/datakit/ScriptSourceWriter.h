#pragma once
// Writes script source text: blocks of "IF", trigger lines, "THEN", then
// for each response "RESPONSE #weight" and its action lines, and "END".

#include <string>
#include <vector>

namespace datakit {

class ScriptSourceWriter {
public:
    struct Response {
        int weight = 100;
        std::vector<std::string> actions;
    };

    ScriptSourceWriter& Block(const std::vector<std::string>& triggers, const std::vector<Response>& responses);
    // A line as it stands (comments, stray keywords, broken statements).
    ScriptSourceWriter& Line(const std::string& text);
    std::string Build() const;

private:
    std::string m_text;
};

} // namespace datakit
