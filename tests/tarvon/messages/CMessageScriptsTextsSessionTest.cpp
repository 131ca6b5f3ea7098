// The variable and text messages between whole machines: a host and one
// client, each with the area "AR0100", the stat values table and a talk
// table, a creature controlled by each; achievements go to the test client
// library both machines open.
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/messages/CMessageRouter.h"
#include "tarvon/messages/CMessageSetVariable.h"
#include "tarvon/messages/CMessageTextDisplay.h"
#include "tests/pellix/steam/fakelib/FakeSteamScript.h"
#include "tests/support/SessionMachines.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/TlkWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace message_scripts_texts_session_test {

// String 1 is the feedback text the test's lines show.
constexpr uint32_t kLine = 1;

class CMessageScriptsTextsSessionTest : public SessionMachinesTest {
protected:
    void SetUp() override
    {
        SessionMachinesTest::SetUp();
        datakit::TwoDAWriter values("0");
        values.Columns({"VALUE", "STEAM"});
        values.Row("SECRET", {"0", "ACH_SECRET"});
        Override("STATVAL.2da", values.Build());
        m_install.WriteFile("dialog.tlk", datakit::WriteTlk({{0, "", 0, 0, ""}, {1, "", 0, 0, "Shared words"}}));
        StartMachines(2, true);
        ListEveryone();
        const char* binary = getenv("TARVON_TEST_BINARY_DIR");
        m_libraryPath = std::string(binary ? binary : ".") + "/testlibs/libfake_steam_api.so";
        m_library = dlopen(m_libraryPath.c_str(), RTLD_NOW);
        ASSERT_NE(m_library, nullptr) << dlerror();
        reinterpret_cast<void (*)()>(dlsym(m_library, "FakeSteam_Reset"))();
        m_steam = reinterpret_cast<FakeSteamScript* (*)()>(dlsym(m_library, "FakeSteam_Script"))();
        datakit::CreatureFile file;
        file.ea = 2;
        m_image = datakit::WriteCreatureFile(file);
        for (int machine = 0; machine < m_count; ++machine) {
            Use(machine);
            CTarvonPellix& app = *m_apps[machine];
            app.m_stringTable.OpenFile(0, "install:/dialog.tlk");
            // Each machine's client library is rebuilt in place over the
            // test library; both record into its one script.
            const char* names[] = {m_libraryPath.c_str(), nullptr};
            app.m_steam.~CSteam();
            new (&app.m_steam) CSteam(names);
            ASSERT_TRUE(app.m_steam.IsActive());
            CVariable secret;
            memset(&secret, 0, sizeof secret);
            secret.SetName("SECRET");
            secret.m_intValue = 2;
            app.m_pGame->m_variables.Add(secret);
        }
        for (int controller = 0; controller < m_count; ++controller) {
            const auto objects = MakeShared(controller, [this](int machine) -> CGameObject* {
                CGameSprite* creature = CGameSprite::Create(m_image.data(), uint32_t(m_image.size()), 0, -1, 0, 0,
                                                            0xFFFFFF, CPoint(0, 0), 0, "MEMBER");
                if (creature != nullptr)
                    creature->AddToArea(m_areas[machine], CPoint(100, 100), 0, 0);
                return creature;
            });
            for (int machine = 0; machine < m_count; ++machine)
                m_creatures[controller][machine] = static_cast<CGameSprite*>(objects[size_t(machine)]);
        }
        m_steam->calls.clear();
    }
    void TearDown() override
    {
        SessionMachinesTest::TearDown();
        if (m_library != nullptr)
            dlclose(m_library);
    }
    // Posts on a machine as its own code does; three frames later every
    // machine has sent, taken in and run what it was sent.
    void Post(int machine, CMessage* message)
    {
        Use(machine);
        m_apps[machine]->m_router.PostMessage(message, 0);
        Frame();
        Frame();
        Frame();
    }
    size_t LinesShowing(int machine, const char* text)
    {
        size_t count = 0;
        for (const auto& line : m_apps[machine]->m_pScreenWorld->m_dialogLines)
            count += line.m_text == text ? 1 : 0;
        return count;
    }

    std::string m_image;
    std::string m_libraryPath;
    void* m_library = nullptr;
    FakeSteamScript* m_steam = nullptr;
    // [controller][machine]: the creature each machine controls, with its
    // copy on every machine.
    CGameSprite* m_creatures[2][2] = {};
};

TEST_F(CMessageScriptsTextsSessionTest, AGlobalSetOnTheClientReachesTheHostWithItsAchievement)
{
    const int32_t clientId = m_creatures[1][1]->m_id;
    Post(1, new CMessageSetVariable("GLOBAL", "SECRET", 5, 1, clientId, clientId));
    for (int machine = 0; machine < m_count; ++machine) {
        const CVariable* secret = m_apps[machine]->m_pGame->m_variables.Find("SECRET");
        ASSERT_NE(secret, nullptr) << machine;
        EXPECT_EQ(secret->m_intValue, 7) << machine;
    }
    size_t reports = 0;
    for (const std::string& call : m_steam->calls)
        reports += call == "SetAchievement ACH_SECRET" ? 1 : 0;
    EXPECT_EQ(reports, 2u); // the client's and the host's
}

TEST_F(CMessageScriptsTextsSessionTest, LinesShowOnceEverywhereOrOnlyWhereTheirTargetIsControlled)
{
    // The host's feedback for its own creature: one line on each machine.
    size_t before[2] = {};
    for (int machine = 0; machine < m_count; ++machine)
        before[machine] = m_apps[machine]->m_pScreenWorld->m_dialogLines.size();
    Use(0);
    m_creatures[0][0]->DisplayFeedback(38);
    Frame();
    Frame();
    Frame();
    for (int machine = 0; machine < m_count; ++machine)
        EXPECT_EQ(m_apps[machine]->m_pScreenWorld->m_dialogLines.size(), before[machine] + 1) << machine;

    // A line by reference from the host for the client's creature shows
    // only on the client.
    const int32_t onHost = m_creatures[1][0]->m_id;
    Post(0, new CMessageDisplayTextRefSend(-1, kLine, 0, 0xBED7D7, -1, 0, 0, onHost, onHost));
    EXPECT_EQ(LinesShowing(0, "Shared words"), 0u);
    EXPECT_EQ(LinesShowing(1, "Shared words"), 1u);

    // The same by the every-machine form: once on each.
    Post(0, new CMessageDisplayTextRef(-1, kLine, 0, 0xBED7D7, -1, 0, 0, 0, 1, onHost, onHost));
    EXPECT_EQ(LinesShowing(0, "Shared words"), 1u);
    EXPECT_EQ(LinesShowing(1, "Shared words"), 2u);
}

} // namespace message_scripts_texts_session_test
