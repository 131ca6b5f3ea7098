/*
 * Hands archives from a temporary inbox to the application and checks three outcomes: what appears
 * under the home folder, whether the dropped file still exists, and what is logged. The fixture
 * sets the install and home folders as roots and builds the application, then tests write an
 * archive with Drop and pass its path to ImportDroppedFile, one of them through an SDL event. A
 * dropped file disappears after a complete unpack or when its extension is unknown, and stays when
 * unpacking fails or is refused.
 */
#include "tests/support/AppTestSupport.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "tests/support/LogCapture.h"
#include "tools/datakit/ZipWriter.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class DroppedFileImportTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
        m_app = std::make_unique<TestPellix>();
    }
    void TearDown() override
    {
        // The application goes before the roots it was built on are reset. The engine mode is a
        // global that one test changes, so it returns to 0 for the next.
        m_app.reset();
        g_engineIdentity.engineMode = 0;
        dimmResetAll();
        AppTest::TearDown();
    }

    // A handed-over archive in the inbox folder.
    std::string Drop(const std::string& fileName, const std::vector<datakit::ZipMember>& members)
    {
        std::string path = m_inbox / fileName;
        // EXPECT, since a fatal ASSERT cannot return from a function with a result: a failed write
        // is reported and the path still returned.
        EXPECT_TRUE(datakit::WriteZip(path, members));
        return path;
    }
    std::string Home(const std::string& relative) const { return m_home / relative; }

    TempDir m_install;
    TempDir m_inbox;
    std::unique_ptr<TestPellix> m_app;
};

TEST_F(DroppedFileImportTest, KindByExtensionInAnyCaseThenDeleted)
{
    struct Case {
        const char* file;
        // Relative to the home folder; empty means the home folder itself.
        const char* folder;
    };
    for (Case c : {Case{"Hero.KQ2Character", "characters"}, Case{"face.kfmportrait", "portraits"},
                   Case{"mod.kq1override", "override"}, Case{"x.kq2data", ""}}) {
        std::string path = Drop(c.file, {{"inside/a.txt", "alpha"}, {"b.bin", "beta", true}});
        m_app->ImportDroppedFile(path.c_str());
        // The folder is worked out twice because exists needs a full path while ReadFile takes one
        // relative to the home folder.
        std::string folder = std::string(c.folder).empty() ? Home("") : Home(c.folder) + "/";
        EXPECT_EQ(m_home.ReadFile((std::string(c.folder).empty() ? "" : std::string(c.folder) + "/") + "inside/a.txt"),
                  "alpha")
            << c.file;
        EXPECT_TRUE(fs::exists(folder + "b.bin")) << c.file;
        EXPECT_FALSE(fs::exists(path)) << c.file;
    }
}

TEST_F(DroppedFileImportTest, SavedGamesGoToTheFirstFreeNumberedFolder)
{
    // Takes the first number for this name, so party.kq2save must move on to 100000001-party.
    fs::create_directories(Home("save/100000000-party"));
    std::string path = Drop("party.kq2save", {{"TARVON.gam", "game"}});
    m_app->ImportDroppedFile(path.c_str());
    EXPECT_EQ(m_home.ReadFile("save/100000001-party/TARVON.gam"), "game");

    struct Case {
        int mode;
        const char* file;
        const char* folder;
    };
    // A number is free per name, not per folder: e.kq2save gets 100000000-e although save already
    // holds 100000000-party and 100000001-party.
    for (Case c : {Case{0, "a.kq1mpxjsave", "mpxjsave/100000000-a"}, Case{0, "b.wemmpsave", "mpwemsave/100000000-b"},
                   Case{1, "c.kq1save", "importsave/100000000-c"}, Case{1, "d.kq1xjsave", "importxjsave/100000000-d"},
                   Case{1, "e.kq2save", "save/100000000-e"}, Case{1, "f.wemmpsave", "mpwemsave/100000000-f"}}) {
        g_engineIdentity.engineMode = c.mode;
        path = Drop(c.file, {{"TARVON.gam", "g"}});
        m_app->ImportDroppedFile(path.c_str());
        EXPECT_EQ(m_home.ReadFile(std::string(c.folder) + "/TARVON.gam"), "g") << c.file;
    }
}

TEST_F(DroppedFileImportTest, FileOfNoKnownKindIsDeletedUnread)
{
    LogCapture capture;
    // Even a zip archive: its extension says it is nothing we take.
    std::string text = m_inbox.WriteFile("notes.txt", "plain text");
    std::string archive = Drop("pack.zip", {{"inside/a.txt", "alpha"}});
    for (const std::string& path : {text, archive}) {
        m_app->ImportDroppedFile(path.c_str());
        EXPECT_FALSE(fs::exists(path)) << path;
    }
    EXPECT_FALSE(fs::exists(Home("inside")));
    EXPECT_EQ(capture.Count("is of no known kind; it is deleted unread"), 2u);
}

TEST_F(DroppedFileImportTest, ArchiveStaysWhenNothingOrNotAllWasUnpacked)
{
    LogCapture capture;

    // Starts with a zip member's signature, so the first bytes alone cannot tell that it is
    // unreadable.
    std::string broken = m_inbox.WriteFile("hero.kq1character", "PK\x03\x04 not really a zip");
    m_app->ImportDroppedFile(broken.c_str());
    EXPECT_TRUE(fs::exists(broken));

    // The second member's stored bytes are damaged after writing: its
    // checksum fails once the first member is already out.
    std::string partial = Drop("two.kq1character", {{"one.txt", "first member"}, {"two.txt", "second member"}});
    std::string bytes = m_inbox.ReadFile("two.kq1character");
    size_t at = bytes.find("second member");
    ASSERT_NE(at, std::string::npos);
    // One letter changes and the length stays, so the archive's sizes and offsets still hold and
    // only the checksum is wrong.
    bytes[at] = 'S';
    m_inbox.WriteFile("two.kq1character", bytes);
    m_app->ImportDroppedFile(partial.c_str());
    EXPECT_TRUE(fs::exists(partial));
    // What came out before the failure is kept, not rolled back.
    EXPECT_EQ(m_home.ReadFile("characters/one.txt"), "first member");
    EXPECT_FALSE(fs::exists(Home("characters/two.txt")));

    EXPECT_EQ(capture.Count("it stays"), 2u);
}

TEST_F(DroppedFileImportTest, ArchiveWithEscapingNamesIsRefusedWhole)
{
    LogCapture capture;
    // The good member comes first, so its absence shows that nothing is written before the names
    // are judged. From override, the two steps up lead to the home folder's parent, where the last
    // check looks.
    std::string path = Drop("evil.kq2override", {{"fine.txt", "ok"}, {"../../escaped.txt", "bad"}});
    m_app->ImportDroppedFile(path.c_str());
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(Home("override/fine.txt")));
    EXPECT_FALSE(fs::exists(m_home.Path() + "/../escaped.txt"));
    EXPECT_TRUE(capture.Contains("Refused the archive"));
}

TEST_F(DroppedFileImportTest, DropEventReachesTheImport)
{
    std::string path = Drop("h.kq2character", {{"h.chr", "hero"}});
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_DROPFILE;
    // SDL leaves freeing a dropped path to the event's receiver through SDL_free, so the string
    // must come from SDL's allocator.
    event.drop.file = SDL_strdup(path.c_str());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    m_app->PumpEvents();
    EXPECT_EQ(m_home.ReadFile("characters/h.chr"), "hero");
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
