#pragma once
// Captures the engine log for the life of the object.

#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    bool Contains(const std::string& text) const;
    size_t Count(const std::string& text) const;
    void Clear() { m_lines.clear(); }

private:
    static void Sink(const char* line, void* self);
    std::vector<std::string> m_lines;
};
