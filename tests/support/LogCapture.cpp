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
    static_cast<LogCapture*>(self)->m_lines.emplace_back(line);
}

bool LogCapture::Contains(const std::string& text) const
{
    return Count(text) > 0;
}

size_t LogCapture::Count(const std::string& text) const
{
    size_t n = 0;
    for (const auto& line : m_lines)
        if (line.find(text) != std::string::npos)
            ++n;
    return n;
}
