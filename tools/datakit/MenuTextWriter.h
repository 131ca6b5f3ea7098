#pragma once
// Writer of menu-language text: menus, items and options line by line with
// indentation, and a sample text that uses every statement of the language.

#include <string>

namespace datakit {

class MenuTextWriter {
public:
    // Opens "<keyword>" and a brace ("menu", "button", "column" ...).
    MenuTextWriter& Open(const std::string& keyword);
    MenuTextWriter& Close();
    // One option line as written, e.g. "area 0 0 10 10".
    MenuTextWriter& Line(const std::string& text);
    const std::string& Str() const { return m_text; }
    int Lines() const { return m_lines; }

private:
    std::string m_text;
    int m_depth = 0;
    int m_lines = 0;
};

// `copies` menus named "sample<i>", each using every menu option, item kind
// and item option. The text expects the Lua globals `fontcolors` (with "gold"
// and "3"), `styles` (with "title") and `t` to exist.
std::string SampleMenuText(int copies, int* lines = nullptr);

} // namespace datakit
