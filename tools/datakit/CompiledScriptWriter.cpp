/*
 * Builds script text from the inside out: objects go into triggers and actions, those into
 * conditions and responses, and these into blocks. Block appends each finished block in call
 * order, and Build wraps the collected text without clearing it, so it can be called again after
 * more blocks.
 */
#include "tools/datakit/CompiledScriptWriter.h"

namespace datakit {

namespace {

std::string Section(const char* marker, const std::string& body)
{
    // The closing marker follows the body directly, so a body that must end its line brings its
    // own line feed.
    const std::string m = std::string(marker) + "\n";
    return m + body + m;
}

std::string Quoted(const std::string& text)
{
    // Nothing is escaped, so the text must not contain a double quote.
    return "\"" + text + "\"";
}

} // namespace

std::string CompiledScriptWriter::Object(const CompiledObject& object)
{
    std::string body;
    for (int n : object.numbers)
        body += std::to_string(n) + " ";
    // No line feed is added here, so the closing marker sits right behind the quoted name:
    // "name"OB.
    return Section("OB", body + Quoted(object.name));
}

std::string CompiledScriptWriter::Trigger(const CompiledTrigger& t)
{
    const std::string body = std::to_string(t.id) + " " + std::to_string(t.int1) + " " + std::to_string(t.flags) +
                             " " + std::to_string(t.int2) + " " + std::to_string(t.int3) + " " + Quoted(t.name1) +
                             " " + Quoted(t.name2) + " " + Object(t.cause);
    return Section("TR", body + "\n");
}

std::string CompiledScriptWriter::Action(const CompiledAction& a)
{
    // No space separates the id from the first object, giving 1OB for id 1.
    const std::string body = std::to_string(a.id) + Object(a.actor) + Object(a.target) + Object(a.target2) +
                             std::to_string(a.int1) + " " + std::to_string(a.x) + " " + std::to_string(a.y) + " " +
                             std::to_string(a.int2) + " " + std::to_string(a.int3) + " " + Quoted(a.name1) + " " +
                             Quoted(a.name2);
    return Section("AC", body + "\n");
}

std::string CompiledScriptWriter::Response(const CompiledResponse& response)
{
    std::string body = std::to_string(response.weight);
    for (const CompiledAction& action : response.actions)
        body += Action(action);
    return Section("RE", body);
}

std::string CompiledScriptWriter::BlockText(const CompiledBlock& block)
{
    std::string condition;
    for (const CompiledTrigger& trigger : block.triggers)
        condition += Trigger(trigger);
    std::string responses;
    for (const CompiledResponse& response : block.responses)
        responses += Response(response);
    // Empty sections are still written: a block without triggers or responses gives CR, CO, CO,
    // RS, RS, CR, one per line.
    return Section("CR", Section("CO", condition) + Section("RS", responses));
}

CompiledScriptWriter& CompiledScriptWriter::Block(const CompiledBlock& block)
{
    m_blocks += BlockText(block);
    return *this;
}

std::string CompiledScriptWriter::Build() const
{
    return Section("SC", m_blocks);
}

} // namespace datakit
