#pragma once
// Captures the engine log for the life of the object.

#include <mutex>
#include <string>
#include <vector>

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines so far (read on the test's thread while no other logs).
    const std::vector<std::string>& Lines() const { return m_lines; }
    // Safe while other threads log.
    bool Contains(const std::string& text) const;
    size_t Count(const std::string& text) const;
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lines.clear();
    }

private:
    static void Sink(const char* line, void* self);
    std::vector<std::string> m_lines;
    mutable std::mutex m_lock;
};
