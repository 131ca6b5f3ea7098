// The holders of area files and dialogs, bound through the resource manager.

#include "tests/tarvon/area/AreaFileFixture.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/GameFileWriter.h"

namespace {

// Binds area and dialog holders to override files and checks what they give for good, wrong and
// missing names. An area holder checks the contents when asked for data, so a file of the wrong
// kind yields null and size 0. A dialog holder ends up empty, name included, when no dialog has
// the name given.
class CAreaFileRefTest : public AreaFileFixture {};
class CDialogFileRefTest : public AreaFileFixture {};

} // namespace

TEST_F(CAreaFileRefTest, DemandGivesTheImageAndItsSizeOrNothing)
{
    datakit::AreaFileWriter w;
    w.Header().Text(0x08, "AR0100", 8);
    const std::string image = w.Image();
    Override("AR0100.are", image);
    // The name and extension fit an area but the contents are signed as a dialog, so only a check
    // of the contents can turn it away.
    Override("NOTAREA.are", datakit::SignedFile("DLG ", "V1.0", 400));

    CAreaFileRef ref;
    EXPECT_EQ(ref.Demand(), nullptr);
    EXPECT_EQ(ref.GetDataSize(), 0u);
    ref.SetResRef("ar0100");
    ASSERT_NE(ref.Demand(), nullptr);
    EXPECT_EQ(ref.GetDataSize(), image.size());
    // The explicit length makes the comparison cover zero bytes too.
    EXPECT_EQ(std::string(static_cast<const char*>(ref.Demand()), image.size()), image);

    ref.SetResRef("NOTAREA");  // found, but not an area file
    EXPECT_EQ(ref.Demand(), nullptr);
    EXPECT_EQ(ref.GetDataSize(), 0u);
    ref.SetResRef("MISSING");
    EXPECT_EQ(ref.GetRes(), nullptr);
    EXPECT_EQ(ref.GetDataSize(), 0u);
}

TEST_F(CDialogFileRefTest, KeepsOnlyNamesOfExistingDialogs)
{
    Override("TALK01.dlg", datakit::SignedFile("DLG ", "V1.0"));
    Override("AR0100.are", datakit::AreaFileWriter().Image());

    CDialogFileRef ref;
    ref.SetResRef("talk01");
    ASSERT_NE(ref.GetRes(), nullptr);
    EXPECT_EQ(ref.GetResRef(), "TALK01");
    EXPECT_EQ(ref.GetRes()->m_nType, 1011);
    // Setting the same name again must keep the same resource object.
    CRes* held = ref.GetRes();
    ref.SetResRef("TALK01");
    EXPECT_EQ(ref.GetRes(), held);
    EXPECT_NE(ref.Demand(), nullptr);

    const char* emptying[] = {"", "AR0100", "NOSUCH"};
    for (const char* name : emptying) {
        // Binding a good name first means each pass sees a full holder being emptied, not one left
        // empty by the pass before.
        ref.SetResRef("TALK01");
        ref.SetResRef(name);
        EXPECT_EQ(ref.GetRes(), nullptr) << name;
        EXPECT_FALSE(ref.GetResRef().IsValid()) << name;
    }
}
