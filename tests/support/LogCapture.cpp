/*
 * Installs itself as the engine's log sink while it lives and copies each line under a mutex,
 * which searches take too.
 */
#include "tests/support/LogCapture.h"

#include "pellix/base/PellixLog.h"

LogCapture::LogCapture()
{
    PellixLogSetSink(&LogCapture::Sink, this);
}

LogCapture::~LogCapture()
{
    PellixLogSetSink(nullptr, nullptr);
}

void LogCapture::Sink(const char* line, void* self)
{
    auto* capture = static_cast<LogCapture*>(self);
    std::lock_guard<std::mutex> lock(capture->m_lock);
    capture->m_lines.emplace_back(line);
}

bool LogCapture::Contains(const std::string& text) const
{
    return Count(text) > 0;
}

size_t LogCapture::Count(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Counts lines, not occurrences: a line holding the text twice adds one.
    size_t n = 0;
    for (const auto& line : m_lines)
        if (line.find(text) != std::string::npos)
            ++n;
    return n;
}
