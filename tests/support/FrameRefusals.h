#pragma once
// 'C' frames through the receiving machine's one checked entry, and the one
// log line each refused frame must leave: the class, its subtype and the
// frame's length, with the reason.

#include "tarvon/messages/CGameMessenger.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RefusalLog.h"

#include <gtest/gtest.h>

#include <string>

// Runs the frame as the messenger's entry takes it from a sender slot.
inline bool RunFrame(CGameMessenger& messenger, int slot, const std::string& frame)
{
    return messenger.RunMessageFrame(slot, reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size()));
}

// The whole frame runs without a line; every cut of it that still holds the
// header is refused with exactly one line naming the class, the subtype and
// the cut's length.
inline ::testing::AssertionResult EveryCutRefusedWithOneLine(CGameMessenger& messenger, int slot,
                                                             const std::string& frame, const std::string& className)
{
    {
        LogCapture log;
        if (!RunFrame(messenger, slot, frame))
            return ::testing::AssertionFailure() << className << ": the whole frame was refused";
        if (!log.Lines().empty())
            return ::testing::AssertionFailure() << className << ": the whole frame logged " << log.Lines()[0];
    }
    const std::string subtype = "subtype " + std::to_string(uint8_t(frame[2]));
    for (size_t length = 3; length < frame.size(); ++length) {
        LogCapture log;
        if (RunFrame(messenger, slot, frame.substr(0, length)))
            return ::testing::AssertionFailure() << className << ": a cut of " << length << " bytes ran";
        const ::testing::AssertionResult line =
            LoggedOneLine(log, {"Refused 'C' frame " + className + " (", subtype, std::to_string(length) + " bytes"});
        if (!line)
            return ::testing::AssertionFailure() << className << ", cut of " << length << " bytes: " << line.message();
    }
    return ::testing::AssertionSuccess();
}
