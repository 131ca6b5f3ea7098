#pragma once
// The shape every refusal or repair of damaged data leaves in the log: one
// line, naming the resource and the fault.

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// Exactly one line was logged and it holds every one of `parts`.
inline ::testing::AssertionResult LoggedOneLine(const LogCapture& log, std::initializer_list<std::string> parts)
{
    std::string all;
    for (const std::string& line : log.Lines())
        all += "\n  " + line;
    if (log.Lines().size() != 1)
        return ::testing::AssertionFailure() << log.Lines().size() << " lines logged, not one:" << all;
    for (const std::string& part : parts)
        if (log.Lines()[0].find(part) == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << part << "\" missing from:" << all;
    return ::testing::AssertionSuccess();
}
