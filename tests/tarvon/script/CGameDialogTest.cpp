// Building dialogs from resource images written with the data kit, with the
// real compiler and its identifier lists; damaged images are refused whole.

#include "tarvon/creature/CGameSprite.h"
#include "tarvon/script/CGameDialog.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RefusalLog.h"
#include "tests/tarvon/script/CompilerFixture.h"
#include "tools/datakit/DialogFileWriter.h"

#include <functional>

namespace {

using datakit::DialogFileWriter;
constexpr uint32_t kNone = DialogFileWriter::kNone;
// The id that the compiler gives the trigger True(). It tells a real starting condition from the
// False() put in for a missing or blank one.
constexpr int16_t kTrue = 0x4000;

class CGameDialogTest : public CompilerTest {
protected:
    // Builds straight from bytes in memory, without the resource holder. The fixed ids 7 and 8 are
    // the replier and the owner, in that order.
    bool Build(const std::string& image, const CGameObject* replier)
    {
        // Made after the fixture wrote the identifier lists.
        CScriptCompiler compiler;
        return m_dialog.Build(reinterpret_cast<const uint8_t*>(image.data()), uint32_t(image.size()), 7, 8,
                              replier, compiler);
    }
    static bool OpensWithTrue(const CGameDialogEntry* entry)
    {
        // The count is checked first, so GetHead is not called on an empty list.
        return entry->m_condition.m_triggers.GetCount() == 1 && entry->m_condition.m_triggers.GetHead()->m_triggerId == kTrue;
    }

    // One dialog object serves all builds of a test, so a test can also see what a later build
    // resets and what it keeps.
    CGameDialog m_dialog;
    CGameSprite m_replier;
};

TEST_F(CGameDialogTest, BuildsStatesRepliesAndPendingTexts)
{
    DialogFileWriter w;
    w.Flags(0x5);
    w.AddStartCondition("\t  True()");
    const uint32_t blank = w.AddStartCondition(" \t ");
    const uint32_t cond = w.AddReplyCondition("Reputation(5)");
    const uint32_t act = w.AddAction("Wait(2)");
    // Index 3 does not exist yet at this point; it is the last condition added below. The writer
    // only stores the number, so the order of the calls does not matter until the image is made.
    w.AddState({100, 0, 3, 3});  // leading white space is removed
    w.AddState({101, 3, 1, kNone});
    w.AddState({102, 0, 0, blank});
    w.AddReply({0x1 | 0x2 | 0x4 | 0x10, 200, 300, cond, act, "TALK02", 4});
    // The flags decide what is read. Without 0x1 and 0x10 the numbers 201 and 301 are dropped and
    // both references become -1. With 0x2 and 0x4 but no index, the texts become False() and an
    // empty line.
    w.AddReply({0x2 | 0x4, 201, 301, kNone, kNone, "", 0});
    w.AddReply({0x8, 202, 302, cond, act, "", 0});
    // The fourth reply belongs to state 1, which starts at reply 3 and has one; state 0 has the
    // three before it.
    w.AddReply({0x1, 203, 0, kNone, kNone, "", 0});
    // Fills index 2, so that the condition after it gets index 3.
    w.AddStartCondition("x");
    w.AddStartCondition("   True()");  // index 3
    m_replier.m_sName = "Replier";
    m_replier.m_nColorIndex = 2;
    ASSERT_TRUE(Build(w.Image(), &m_replier));

    EXPECT_EQ(m_dialog.m_flags, 0x5u);
    EXPECT_EQ(m_dialog.m_replierId, 7);
    EXPECT_EQ(m_dialog.m_ownerId, 8);
    // The colour is the table entry for colour index 2, set on the replier above; it is looked up
    // while building.
    EXPECT_EQ(m_dialog.m_replierColor, 0x6ABCEDu);
    EXPECT_STREQ(m_dialog.m_replierName.GetString(), "Replier");
    ASSERT_EQ(m_dialog.m_entries.GetSize(), 3);
    const CGameDialogEntry* first = m_dialog.m_entries.GetAt(0);
    EXPECT_EQ(first->m_textRef, 100u);
    EXPECT_EQ(first->m_startIndex, 3);
    EXPECT_TRUE(OpensWithTrue(first));
    EXPECT_FALSE(OpensWithTrue(m_dialog.m_entries.GetAt(1)));  // no starting condition: False()
    EXPECT_FALSE(OpensWithTrue(m_dialog.m_entries.GetAt(2)));  // white space only: False()
    EXPECT_EQ(m_dialog.m_entries.GetAt(2)->m_stateNo, 2);
    ASSERT_EQ(first->GetSize(), 3);

    struct Row {
        const CGameDialogReply* reply;
        int32_t text, journal;
        const char* condition;
        const char* action;
    } rows[] = {
        {first->GetAt(0), 200, 300, "Reputation(5)\n", "Wait(2)\n"},
        {first->GetAt(1), -1, -1, "False()\n", "\n"},
        {first->GetAt(2), -1, -1, "", ""},  // texts only with flags 0x2 / 0x4
        {m_dialog.m_entries.GetAt(1)->GetAt(0), 203, -1, "", ""},
    };
    // A newline is added to each text that is kept. Both pending marks are set even where a reply
    // has no text, and no reply condition is compiled yet, unlike the starting conditions.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.condition);
        EXPECT_EQ(row.reply->m_textRef, row.text);
        EXPECT_EQ(row.reply->m_journalRef, row.journal);
        EXPECT_STREQ(row.reply->m_conditionText.GetString(), row.condition);
        EXPECT_STREQ(row.reply->m_actionText.GetString(), row.action);
        EXPECT_EQ(row.reply->m_conditionPending, 1);
        EXPECT_EQ(row.reply->m_actionPending, 1);
        EXPECT_EQ(row.reply->m_condition.m_triggers.GetCount(), 0);
        EXPECT_EQ(row.reply->m_number, 255);
    }
    EXPECT_EQ(first->GetAt(0)->m_nextDialog, "TALK02");
    EXPECT_EQ(first->GetAt(0)->m_nextState, 4);
}

TEST_F(CGameDialogTest, StartOrderIsByStartingIndexKeepingFileOrder)
{
    DialogFileWriter w;
    for (int i = 0; i < 4; ++i)
        w.AddStartCondition("True()");
    // Two states share index 1 and two have none, so the test covers ties as well as order.
    const uint32_t starts[] = {3, 1, kNone, 1, kNone};
    for (uint32_t s : starts)
        w.AddState({0, 0, 0, s});
    ASSERT_TRUE(Build(w.Image(), &m_replier));
    // States without a starting condition come first (2, 4), then index 1 (1, 3), then index 3
    // (0). Equal indexes keep the order of the file, so the sort has to be stable.
    const int expected[] = {2, 4, 1, 3, 0};
    ASSERT_EQ(m_dialog.m_startOrder.GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_dialog.m_startOrder.GetAt(i)->m_stateNo, expected[i]) << i;
}

TEST_F(CGameDialogTest, WithoutReplierOrWithHeaderOnlyNoStates)
{
    DialogFileWriter w;
    w.Flags(3);
    w.AddState({0, 0, 0, kNone});
    // Without a replier the flags are still taken from the header, but no states are built.
    ASSERT_TRUE(Build(w.Image(), nullptr));
    EXPECT_EQ(m_dialog.m_entries.GetSize(), 0);
    EXPECT_EQ(m_dialog.m_flags, 3u);

    // A value that differs from the file's 1, to show that an image of only a header leaves
    // m_flags as it was.
    m_dialog.m_flags = 0x77;
    ASSERT_TRUE(Build(DialogFileWriter().Flags(1).Image(), &m_replier));  // exactly 52 bytes
    EXPECT_EQ(m_dialog.m_entries.GetSize(), 0);
    EXPECT_EQ(m_dialog.m_flags, 0x77u);
}

TEST_F(CGameDialogTest, DamagedImagesAreRefusedWhole)
{
    DialogFileWriter w;
    w.Flags(1);
    const uint32_t start = w.AddStartCondition("True()");
    const uint32_t cond = w.AddReplyCondition("True()");
    const uint32_t act = w.AddAction("Wait(1)");
    w.AddState({0, 0, 2, start});
    // One reply uses the condition and the other the action, so each index can be damaged on its
    // own.
    w.AddReply({0x2, 0, 0, cond, kNone, "", 0});
    w.AddReply({0x4, 0, 0, kNone, act, "", 0});
    const std::string sound = w.Image();
    // In a state record the first reply is at +4, the number of replies at +8 and the starting
    // condition at +12; the cases below patch these fields.
    const size_t state = w.StateTableOffset();
    // A reply record is 32 bytes long, with its condition index at +12 and its action index at
    // +16. So reply + 32 + 16 is the action index of the second reply.
    const size_t reply = w.ReplyTableOffset();
    using Damage = std::function<void(std::string&)>;
    // The wrapping cases need sums that cannot overflow: first reply 0xFFFFFFFF plus 2 replies is
    // 1 in 32 bits, which would look as if it fitted a table of two.
    const struct {
        const char* name;
        Damage damage;
        const char* reason;
    } cases[] = {
        {"short", [](std::string& d) { d.resize(30); }, "shorter than its header"},
        {"state count", [](std::string& d) { datakit::Patch32(d, DialogFileWriter::kStateCount, 0x40000000); }, "state table"},
        {"state offset wraps", [](std::string& d) { datakit::Patch32(d, DialogFileWriter::kStateOffset, 0xFFFFFFF8); }, "state table"},
        {"reply offset", [&](std::string& d) { datakit::Patch32(d, DialogFileWriter::kReplyOffset, uint32_t(d.size())); }, "reply table"},
        {"action table", [](std::string& d) { datakit::Patch32(d, DialogFileWriter::kActionCount, 0x20000000); }, "text table"},
        {"reply range", [&](std::string& d) { datakit::Patch32(d, state + 8, 3); }, "past the reply table"},
        {"reply range wraps", [&](std::string& d) { datakit::Patch32(d, state + 4, 0xFFFFFFFF); }, "past the reply table"},
        {"start index", [&](std::string& d) { datakit::Patch32(d, state + 12, 1); }, "starting condition"},
        {"condition index", [&](std::string& d) { datakit::Patch32(d, reply + 12, 5); }, "reply condition"},
        {"action index", [&](std::string& d) { datakit::Patch32(d, reply + 32 + 16, 1); }, "reply action"},
        {"text length", [](std::string& d) { datakit::Patch32(d, d.size() - 20, 0xFFFFFFF0); }, "outside the data"},
    };
    // The undamaged image must build first. That ties each refusal to its damage and leaves a
    // state in the dialog for the first refusal to clear.
    ASSERT_TRUE(Build(sound, &m_replier));
    ASSERT_EQ(m_dialog.m_entries.GetSize(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so damages do not add up.
        std::string image = sound;
        c.damage(image);
        // Not 0, so the check below shows that a refusal resets the flags.
        m_dialog.m_flags = 9;
        LogCapture log;
        EXPECT_FALSE(Build(image, &m_replier));
        EXPECT_EQ(m_dialog.m_entries.GetSize(), 0);
        EXPECT_EQ(m_dialog.m_startOrder.GetSize(), 0);
        EXPECT_EQ(m_dialog.m_flags, 0u);
        // Exactly one line per refusal. The ASSERT also guards the access to the first line that
        // follows.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.reason), std::string::npos) << log.Lines()[0];
    }
}

TEST_F(CGameDialogTest, LoadDialogThroughTheResourceHolder)
{
    DialogFileWriter w;
    w.Flags(0x6);
    w.AddState({0, 0, 0, kNone});
    WriteResource("TALK01", "dlg", w.Image());
    WriteResource("HEADER", "dlg", DialogFileWriter().Flags(2).Image());
    std::string damaged = w.Image();
    datakit::Patch32(damaged, DialogFileWriter::kStateCount, 1000);
    WriteResource("BROKEN", "dlg", damaged);
    // These 14 bytes have the right signature but are shorter than the 52-byte header, so reading
    // the flags gives 0, as it does for a missing file.
    WriteResource("TINY", "dlg", "DLG V1.0 short");

    EXPECT_EQ(CGameDialog::ReadDialogFlags("TALK01"), 0x6u);
    EXPECT_EQ(CGameDialog::ReadDialogFlags("TINY"), 0u);
    EXPECT_EQ(CGameDialog::ReadDialogFlags("NOSUCH"), 0u);

    m_dialog.LoadDialog("TALK01", 1, 2, 5);
    EXPECT_EQ(m_dialog.m_resRef, "TALK01");
    EXPECT_EQ(m_dialog.m_flags, 0x6u);
    EXPECT_EQ(m_dialog.m_dialogValue, 5);
    // A mark that a real load would wipe; it survives the load below because the name is the same.
    m_dialog.m_currentState = 3;
    m_dialog.LoadDialog("TALK01", 11, 12, 0);  // same name: ids and value only
    EXPECT_EQ(m_dialog.m_replierId, 11);
    EXPECT_EQ(m_dialog.m_ownerId, 12);
    EXPECT_EQ(m_dialog.m_dialogValue, 0);
    EXPECT_EQ(m_dialog.m_currentState, 3);

    m_dialog.LoadDialog("HEADER", 1, 2, 0);  // a header only keeps m_flags
    EXPECT_EQ(m_dialog.m_resRef, "HEADER");
    // The flags are still those of TALK01, not the 2 stored in HEADER, while the current state is
    // reset because the name is new.
    EXPECT_EQ(m_dialog.m_flags, 0x6u);
    EXPECT_EQ(m_dialog.m_currentState, 0);

    std::string otherVersion = w.Image();
    // Byte 5 is the digit after the V, so the signature becomes "DLG V2.0" and the rest of the
    // file stays valid.
    otherVersion[5] = '2';
    WriteResource("NOTDLG", "dlg", otherVersion);
    const struct {
        const char* name;
        const char* logged;   // the one line of a refusal; null: nothing to refuse
    } refused[] = {
        {"NOSUCH", nullptr},
        {"BROKEN", "BROKEN"},
        {"NOTDLG", "NOTDLG.dlg refused: not a \"DLG V1.0\" file (starts \"DLG V2.0\""},
    };
    for (const auto& r : refused) {
        // Loads a good dialog before each case, so there is a name and flags for the refusal to
        // clear. The log is captured only after this, so it holds lines of the refused load alone.
        m_dialog.LoadDialog("TALK01", 1, 2, 0);
        LogCapture log;
        m_dialog.LoadDialog(r.name, 1, 2, 0);
        EXPECT_FALSE(m_dialog.m_resRef.IsValid()) << r.name;
        EXPECT_EQ(m_dialog.m_flags, 0u) << r.name;
        // A refused load leaves the watchdog at its full count of 6.
        EXPECT_EQ(m_dialog.m_watchdog, 6);
        // A missing file clears the dialog just as a damaged one does, but logs nothing.
        if (r.logged)
            EXPECT_TRUE(LoggedOneLine(log, {r.logged})) << r.name;
        else
            EXPECT_TRUE(log.Lines().empty()) << r.name;
    }
    m_dialog.LoadDialog("TALK01", 1, 2, 0);
    // An empty name clears the loaded dialog as well, so the name is no longer valid afterwards.
    m_dialog.LoadDialog("", 1, 2, 0);
    EXPECT_FALSE(m_dialog.m_resRef.IsValid());
}

} // namespace
