/*
 * Reads ini texts from memory into CMemINI and checks which lines become pairs, how repeated
 * sections and keys merge, and what a second reading leaves behind. ReadText returns the number of
 * pairs it accepted, which can exceed the number of keys kept, since a repeated key overwrites its
 * value. Sections and keys are found without regard to case.
 */
#include "pellix/res/CMemINI.h"

#include <gtest/gtest.h>

namespace {
int Read(CMemINI& ini, const std::string& text)
{
    return ini.ReadText(text.data(), text.size());
}
} // namespace

TEST(CMemINITest, StoresPairsAndIgnoresShortCommentAndHalfLines)
{
    CMemINI ini;
    const int pairs = Read(ini,
                           "early=dropped\r\n"
                           "[General]\r\n"
                           "a=b\r\n\r\n"
                           "c=\n"
                           "=d\n"
                           "ef\n"
                           ";x=1\n"
                           "/y=2\n"
                           "  key  =  some value  \n"
                           "[unclosed\n"
                           "[  other ]\n"
                           "z=9\n");
    // Only a=b, key and z=9 count. "early" comes before any section, "c=" and "=d" lack one half,
    // and "ef" has no equals sign.
    EXPECT_EQ(pairs, 3);
    EXPECT_EQ(ini.GetSectionCount(), 2u);
    // After reading, the first section is current, not the last. This has to be checked before any
    // FindSection call, because a successful search moves the current section, as the check on
    // "other" shows.
    EXPECT_EQ(ini.GetCurrentSection()->m_name, "General");
    const CMemINISection* g = ini.FindSection("GENERAL");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetCount(), 2u);
    ASSERT_NE(g->FindValue("A"), nullptr);
    EXPECT_EQ(g->FindValue("a")->m_value, "b");
    ASSERT_NE(g->FindValue("key"), nullptr);
    EXPECT_EQ(g->FindValue("KEY")->m_value, "some value");
    for (const char* absent : {"c", "d", "ef", "x", ";x", "/y", "early"})
        EXPECT_EQ(g->FindValue(absent), nullptr) << absent;
    const CMemINISection* other = ini.FindSection("Other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ini.GetCurrentSection(), other);
    EXPECT_EQ(other->FindValue("z")->m_value, "9");
}

TEST(CMemINITest, SectionsMergeWithoutRegardToCaseAndReadingAgainStartsOver)
{
    CMemINI ini;
    // Three pairs are accepted, but the second y replaces the first, so the section keeps two
    // keys.
    EXPECT_EQ(Read(ini, "[Anim]\nx=1\ny=2\n[ANIM]\ny=3\n"), 3);
    EXPECT_EQ(ini.GetSectionCount(), 1u);
    const CMemINISection* s = ini.FindSection("anim");
    EXPECT_EQ(s->GetCount(), 2u);
    EXPECT_EQ(s->FindValue("y")->m_value, "3");
    // The pair q=1 has no section to go into and is dropped, and the sections of the earlier
    // reading are gone as well.
    EXPECT_EQ(Read(ini, "no sections here\nq=1\n"), 0);
    EXPECT_EQ(ini.GetSectionCount(), 0u);
    EXPECT_EQ(ini.GetCurrentSection(), nullptr);
    EXPECT_EQ(ini.FindSection("anim"), nullptr);
}

TEST(CMemINITest, ManySectionsAndKeysMergeAsFewDo)
{
    // 20,000 sections, each named twice in different case with a key given
    // twice: every repeat merges into the first, the last value wins.
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "[s" + std::to_string(i) + "]\nkey=a\nK" + std::to_string(i) + "=1\n";
    for (int i = 0; i < 20000; ++i)
        text += "[S" + std::to_string(i) + "]\nKEY=b\n";
    CMemINI ini;
    // The first loop gives two pairs per section and the second one more: 40,000 + 20,000.
    EXPECT_EQ(Read(ini, text), 60000);
    EXPECT_EQ(ini.GetSectionCount(), 20000u);
    for (int i : {0, 9999, 19999}) {
        const CMemINISection* s = ini.FindSection(("s" + std::to_string(i)).c_str());
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->GetCount(), 2u) << i;
        EXPECT_EQ(s->FindValue("key")->m_value, "b") << i;
        // The merged section keeps the spelling that came first, with the small "s".
        EXPECT_EQ(s->m_name, ("s" + std::to_string(i)).c_str()) << i;
    }
}
