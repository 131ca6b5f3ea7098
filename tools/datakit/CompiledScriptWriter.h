#pragma once
// Writes compiled script text: sections between two copies of a two-letter
// marker and a line feed ("SC", "CR", "CO", "TR", "RS", "RE", "AC", "OB"),
// numbers in decimal, strings in double quotes.

#include <array>
#include <string>
#include <vector>

namespace datakit {

struct CompiledObject {
    // EA, GENERAL, RACE, CLASS, SPECIFIC, GENDER, ALIGN, special cases 1..5.
    std::array<int, 12> numbers{};
    std::string name;
};

struct CompiledTrigger {
    int id = 0;
    int int1 = 0;
    int flags = 0;
    int int2 = 0;
    int int3 = 0;
    std::string name1;
    std::string name2;
    CompiledObject cause;
};

struct CompiledAction {
    int id = 0;
    CompiledObject actor;
    CompiledObject target;
    CompiledObject target2;
    int int1 = 0;
    int x = 0;
    int y = 0;
    int int2 = 0;
    int int3 = 0;
    std::string name1;
    std::string name2;
};

struct CompiledResponse {
    int weight = 100;
    std::vector<CompiledAction> actions;
};

struct CompiledBlock {
    std::vector<CompiledTrigger> triggers;
    std::vector<CompiledResponse> responses;
};

class CompiledScriptWriter {
public:
    CompiledScriptWriter& Block(const CompiledBlock& block);
    std::string Build() const;

    static std::string Object(const CompiledObject& object);
    static std::string Trigger(const CompiledTrigger& trigger);
    static std::string Action(const CompiledAction& action);
    static std::string Response(const CompiledResponse& response);
    static std::string BlockText(const CompiledBlock& block);

private:
    std::string m_blocks;
};

} // namespace datakit
