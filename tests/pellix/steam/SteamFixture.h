#pragma once
// A CSteam over the test-only client library (built beside the tests into
// testlibs/), with a home and an install root in temporary folders, the
// working folder inside the install root, and the platform events 0x108
// collected.

#include "tests/pellix/steam/fakelib/FakeSteamScript.h"
#include "tests/support/EngineStateFixture.h"
#include "tests/support/LogCapture.h"

#include <memory>
#include <string>
#include <vector>

class CSteam;

class SteamTest : public EngineStateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A CSteam over the fake library (the script is reset before).
    CSteam& Open();
    // A CSteam under the library's usual names (none exists here).
    CSteam& OpenWithoutLibrary();
    // Pumps the library's callbacks until nothing is pending (bounded).
    void Pump();
    // Codes of the platform events 0x108 posted since the last call.
    std::vector<int> CloudEvents();
    static std::string FakeLibraryPath();
    void Lua(const std::string& code);

    FakeSteamScript& Script() { return *m_pScript; }
    const std::vector<std::string>& Calls() { return m_pScript->calls; }
    bool Called(const std::string& line) const;

    TempDir m_install;
    LogCapture m_log;
    std::unique_ptr<CSteam> m_steam;
    std::vector<std::string> m_messages;

private:
    FakeSteamScript* m_pScript = nullptr;
    std::string m_previousFolder;
};
