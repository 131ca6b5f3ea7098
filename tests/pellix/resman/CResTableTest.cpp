/*
 * Checks the resource table through its public calls: mapping types to extensions, finding and
 * creating entries, loading and parsing data on demand, binding files from override folders, and
 * interning names in the Lua state. The table, the folder list and the creation hook are global,
 * so the fixtures set them up and clear them around a test. CResTableTest also hooks in a resource
 * class whose parse result and call counts are static, which lets a test steer and observe
 * resources that the table creates itself. Folder tests build the override list first, and use log
 * lines to tell which folders were scanned.
 */
#include "pellix/base/CPtrList.h"
#include "pellix/base/CResRef.h"
#include "pellix/resman/CResHelper.h"
#include "pellix/resman/CSoundEffectParams.h"
#include "pellix/resman/ResNames.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ResTypes.h"
#include "tests/pellix/resman/ResmanFixture.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

TEST(ResTypesTest, NumbersAndExtensionsMapBothWays)
{
    ASSERT_EQ(dimmTypeCount(), 41);
    // The round trip goes from type to extension and back. A listed type with an empty extension
    // would fail here, because the empty extension maps to 0.
    for (int i = 0; i < dimmTypeCount(); ++i) {
        const int type = dimmTypeAt(i);
        EXPECT_EQ(dimmExtensionToType(dimmTypeToExtension(type)), type) << type;
    }
    // Case is ignored, and so is a surplus character after a full match: "pvrzx" still gives 1028.
    // A shortened extension is no match, so "q" gives 0 while "QX" gives 1017.
    struct Case { const char* ext; int type; } cases[] = {
        {"PVRZ", 1028}, {"pvrz", 1028}, {"pvrzx", 1028}, {"xyz", 0}, {"", 0}, {"q", 0}, {"QX", 1017}, {"2DA", 1012}};
    for (const Case& c : cases)
        EXPECT_EQ(dimmExtensionToType(c.ext), c.type) << c.ext;
    EXPECT_STREQ(dimmTypeToExtension(1024), "");
    EXPECT_STREQ(dimmTypeToExtension(1025), "");
    EXPECT_STREQ(dimmTypeToExtension(2050), "ini");
}

namespace {

// A resource whose parse result the test controls and counts.
struct CountingRes : CRes {
    // Static because the table creates the objects, and because the counts must span all of them.
    // They outlive a test, so SetUp has to reset them.
    static inline int s_parses = 0;
    static inline int s_releases = 0;
    static inline bool s_succeed = true;
    // The bytes are never looked at; s_succeed alone decides the result.
    bool Parse(void*) override { ++s_parses; return s_succeed; }
    void ReleaseParsedData() override { ++s_releases; }
};

CRes* CreateCounting(int nType)
{
    // Null leaves the type to the table, which still creates a resource for it, as the lookups of
    // types 1006 and 2 below rely on.
    return nType == 1005 ? new CountingRes : nullptr;
}

} // namespace

class CResTableTest : public ResmanTest {
protected:
    void SetUp() override
    {
        ResmanTest::SetUp();
        CountingRes::s_parses = CountingRes::s_releases = 0;
        CountingRes::s_succeed = true;
        dimmSetCreateResHook(&CreateCounting);
    }
    void TearDown() override
    {
        ResmanTest::TearDown();
        dimmSetCreateResHook(nullptr);
    }
};

TEST_F(CResTableTest, LookupIgnoresCaseAndKeepsTypesApartAndSorted)
{
    // DIMM_CREATE adds a missing entry; with 0 the same call only looks. The second lookup
    // therefore proves that "SWORD01" and "sword01" are one entry, whose name is kept in upper
    // case.
    CRes* a = dimmGetRes(CResRef("sword01"), 1005, DIMM_CREATE);
    EXPECT_EQ(dimmGetRes(CResRef("SWORD01"), 1005, 0), a);
    EXPECT_STREQ(a->m_pName, "SWORD01");
    CRes* b = dimmGetResByName("Sword01", 1006, DIMM_CREATE);
    EXPECT_NE(a, b);
    for (const char* n : {"zeta", "alpha", "Mid", "beta9999x"})
        dimmGetResByName(n, 1005, DIMM_CREATE);
    // Created last with the lowest type number, so it must end up ahead of all the 1005 and 1006
    // entries.
    dimmGetResByName("aaa", 4, DIMM_CREATE);
    EXPECT_TRUE(dimmResExists("BETA9999", 1005));  // cut to eight characters
    for (int i = 1; i < dimmResCount(); ++i) {
        const CRes* p = dimmResAt(i - 1);
        const CRes* q = dimmResAt(i);
        // The order is type first, then name without regard to case. The comparison is strict, so
        // a duplicate entry would fail as well.
        EXPECT_TRUE(p->m_nType < q->m_nType || (p->m_nType == q->m_nType && strcasecmp(p->m_pName, q->m_pName) < 0))
            << p->m_pName << " before " << q->m_pName;
    }
}

TEST_F(CResTableTest, EmptyNameFromAKeyFileIsOneResourceBeforeEveryOther)
{
    // A key file entry of eight zero bytes names the empty resource.
    CRes* a = dimmGetResByName("b", 1005, DIMM_CREATE);
    // Created after "b" yet expected at index 0. Both are looked up again afterwards, since the
    // insertion shifts "b" and must not lose it.
    CRes* empty = dimmGetResByName("", 1005, DIMM_CREATE);
    EXPECT_NE(empty, a);
    EXPECT_EQ(dimmGetResByName("", 1005, 0), empty);
    EXPECT_EQ(dimmGetResByName("b", 1005, 0), a);
    EXPECT_EQ(dimmResAt(0), empty);
}

TEST_F(CResTableTest, ResourceCreatedBetweenLookupsIsFoundAndWalksStaySorted)
{
    // Enough creations to outgrow the look-up index several times, with
    // look-ups, listings and index walks in between.
    std::vector<CRes*> created;
    // The names come out scattered but distinct: 7 and 5003 share no factor, so i * 7 % 5003 does
    // not repeat for i below 5000. For example, 1 gives "Res00007", 3 gives "r21" and 715 gives
    // "Res00002". None is longer than eight characters, so cutting cannot merge two of them.
    auto nameOf = [](int i) {
        char name[16];
        snprintf(name, sizeof name, i % 3 == 0 ? "r%d" : "Res%05d", i * 7 % 5003);
        return std::string(name);
    };
    for (int i = 0; i < 5000; ++i) {
        const std::string name = nameOf(i);
        const int type = 1000 + i % 5;
        // The miss before the creation and the hit right after it catch an index that lags behind
        // the table in either direction.
        ASSERT_EQ(dimmGetResByName(name.c_str(), type, 0), nullptr) << name;
        CRes* p = dimmGetResByName(name.c_str(), type, DIMM_CREATE);
        created.push_back(p);
        ASSERT_EQ(dimmGetResByName(name.c_str(), type, 0), p) << name;
        // Checking all earlier entries at each step would be quadratic, so every 97th creation
        // samples every 13th entry.
        if (i % 97 == 0) {
            // Every earlier creation is still found, also written in upper case.
            for (int j = 0; j <= i; j += 13) {
                std::string upper = nameOf(j);
                for (char& c : upper)
                    c = char(toupper(c));
                ASSERT_EQ(dimmGetResByName(upper.c_str(), 1000 + j % 5, 0), created[size_t(j)]) << upper;
            }
            delete dimmListRes(1002, nullptr);  // a walk in table order between creations
        }
    }
    ASSERT_EQ(dimmResCount(), 5000);
    for (int i = 1; i < dimmResCount(); ++i) {
        const CRes* p = dimmResAt(i - 1);
        const CRes* q = dimmResAt(i);
        ASSERT_TRUE(p->m_nType < q->m_nType || (p->m_nType == q->m_nType && strcasecmp(p->m_pName, q->m_pName) < 0))
            << p->m_pName << " before " << q->m_pName;
    }
    // Asking to create a name that exists must hand back the existing object, so the count stays
    // at 5000.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(dimmGetResByName(nameOf(i).c_str(), 1000 + i % 5, DIMM_CREATE), created[size_t(i)]);
    EXPECT_EQ(dimmResCount(), 5000);
}

TEST_F(CResTableTest, ListNamesOfOneTypeInTableOrderThroughFilter)
{
    for (const char* n : {"c", "A", "b"})
        dimmGetResByName(n, 1012, DIMM_CREATE);
    // These two sort directly before and after the 1012 entries, so a listing that runs one entry
    // too far at either end would show them.
    dimmGetResByName("zz", 1011, DIMM_CREATE);
    dimmGetResByName("aa", 1013, DIMM_CREATE);
    // The caller owns the list that dimmListRes returns, so the helper deletes it once the names
    // are joined.
    auto names = [](CStringList* list) {
        std::string joined;
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
            joined += std::string(list->GetNext(pos)) + ",";
        delete list;
        return joined;
    };
    EXPECT_EQ(names(dimmListRes(1012, nullptr)), "A,B,C,");
    // A nonzero result from the filter keeps the entry; here it leaves out "B".
    EXPECT_EQ(names(dimmListRes(1012, [](CRes* p) { return int(p->m_pName[0] != 'B'); })), "A,C,");
    // A type without entries yields an empty list and not null, as the helper uses the pointer
    // unchecked.
    EXPECT_EQ(names(dimmListRes(1, nullptr)), "");
}

TEST_F(CResTableTest, LookupWithoutCreateLeavesTableAndCreatedResourceIsMissing)
{
    EXPECT_EQ(dimmGetResByName("nothere", 1009, 0), nullptr);
    EXPECT_EQ(dimmResCount(), 0);
    // The locator tells two cases apart: 0xFFFFFFFF for a name the table does not hold, and 0
    // below for an entry that exists but has no data behind it.
    EXPECT_EQ(dimmGetResLocator("nothere", 1009), 0xFFFFFFFFu);
    CRes* p = dimmGetResByName("nothere", 1009, DIMM_CREATE);
    EXPECT_EQ(dimmResCount(), 1);
    EXPECT_EQ(p->Demand(), nullptr);
    EXPECT_EQ(CRes::Demand(nullptr), nullptr);
    EXPECT_EQ(dimmGetResLocator("nothere", 1009), 0u);
}

TEST_F(CResTableTest, DemandMovesKnownLocatedParsedAndRemembersFailedParse)
{
    m_install.WriteFile("override/POTION.itm", "potion-bytes");
    dimmAddOverride("install:/override", 0);
    dimmSortOverrides();
    // The scan enters the file's name into the table, which is why the lookup below succeeds
    // without DIMM_CREATE. It does not load the bytes yet.
    dimmScanOverrides("*", "*");
    CRes* p = dimmGetResByName("potion", 1005, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_pData, nullptr);  // known

    CountingRes::s_succeed = false;
    EXPECT_EQ(p->Demand(), nullptr);
    EXPECT_NE(p->m_pData, nullptr);  // located, not parsed
    EXPECT_EQ(p->m_bParsed, 0);
    // The same bytes are not parsed again at every demand...
    CountingRes::s_succeed = true;
    // Parsing would succeed by now, so a null result with the count still at 1 can only come from
    // the remembered failure.
    EXPECT_EQ(p->Demand(), nullptr);
    EXPECT_EQ(p->Demand(), nullptr);
    EXPECT_EQ(CountingRes::s_parses, 1);
    // ...only once the data is replaced.
    p->DropData();
    ASSERT_NE(p->Demand(), nullptr);
    EXPECT_EQ(CountingRes::s_parses, 2);
    EXPECT_EQ(std::string(static_cast<char*>(p->Demand()), size_t(p->m_nSize)), "potion-bytes");
    EXPECT_EQ(CountingRes::s_parses, 2);  // parsed once

    p->DropData();
    // Two releases against one successful parse: the data that failed to parse was released too,
    // so ReleaseParsedData must cope with a resource that never parsed.
    EXPECT_EQ(CountingRes::s_releases, 2);
    EXPECT_EQ(p->m_pData, nullptr);
    EXPECT_EQ(p->m_bParsed, 0);
    EXPECT_NE(p->Demand(), nullptr);
    EXPECT_EQ(CountingRes::s_parses, 3);
}

TEST_F(CResTableTest, PlainResourceParsesAndSetDataTagsSaveSet)
{
    dimmBuildOverrideList();
    CRes* movie = dimmGetResByName("intro", 2, DIMM_CREATE);
    char bytes[] = "abc";
    movie->SetData(bytes, 3, true, true);
    // Data set with both flags on counts as part of the saved game, which the folder index
    // records.
    EXPECT_EQ(movie->m_nFolderIndex, dimmGetSaveSetIndex());
    ASSERT_NE(movie->Demand(), nullptr);
    EXPECT_EQ(memcmp(movie->Demand(), "abc", 3), 0);
}

TEST_F(CResTableTest, DropSaveResourcesLetsOverrideFileBackIn)
{
    dimmBuildOverrideList();
    m_home.WriteFile("override/ring.itm", "from-folder");
    dimmScanOverrides("*", "*");
    // The scan already made this entry from the file, whereas "saved" has no file behind it. After
    // the drop, the first falls back to its file and the second is left without data or folder,
    // though its entry stays valid.
    CRes* ring = dimmGetResByName("ring", 1005, 0);
    CRes* saved = dimmGetResByName("saved", 1005, DIMM_CREATE);
    char a[] = "from-save";
    ring->SetData(a, 9, true, true);
    saved->SetData(a, 9, true, true);
    dimmDropSaveResources();
    EXPECT_EQ(DemandText("ring", 1005), "from-folder");
    EXPECT_EQ(saved->Demand(), nullptr);
    EXPECT_EQ(saved->m_nFolderIndex, -1);
}

// A written file can change bindings only in the override folders it was
// written into: those are read again for its name, and no other folder is.
TEST_F(CResTableTest, AWrittenFileRescansOnlyTheFolderItWentInto)
{
    dimmBuildOverrideList();
    m_home.WriteFile("override/amulet.itm", "home");
    dimmScanOverrides("*", "*");
    {
        // A save folder is no override folder: nothing is scanned.
        LogCapture log;
        ASSERT_TRUE(dimmWriteResFile("home:/save/Quick-Save", "TARVON", 1013, "game", 4));
        EXPECT_EQ(log.Count("scanning:"), 0u);
        EXPECT_EQ(m_home.ReadFile("save/Quick-Save/TARVON.gam"), "game");
    }
    {
        // The home override folder: that one folder, and the new file binds.
        LogCapture log;
        ASSERT_TRUE(dimmWriteResFile("home:/override", "ring", 1005, "v1", 2));
        EXPECT_EQ(log.Count("scanning:"), 1u);
        // The number in brackets is the folder's index, so this ties the single scan to the very
        // folder that "ring" is now bound to.
        EXPECT_EQ(log.Count("scanning:(" + std::to_string(dimmGetResByName("ring", 1005, 0)->m_nFolderIndex) + ") "
                            + m_home.Path() + "/override"),
                  1u);
        EXPECT_EQ(DemandText("ring", 1005), "v1");
    }
    // A lower folder's new copy does not take the place of a higher one's,
    // as a full scan would not let it.
    ASSERT_TRUE(dimmWriteResFile("install:/override", "amulet", 1005, "low", 3));
    EXPECT_EQ(DemandText("amulet", 1005), "home");
    ASSERT_TRUE(dimmWriteResFile("install:/override", "plain", 1005, "low", 3));
    // No higher folder holds "plain", so its binding shows that the install folder was read again.
    // The amulet kept its home copy because of folder order, not for want of a scan.
    EXPECT_EQ(DemandText("plain", 1005), "low");
}

// A game torn down with nothing of a saved game in the table changes no
// binding, so no folder is read again; with something, all are, once.
TEST_F(CResTableTest, DroppingSaveResourcesRescansOnlyWhenSomethingWasDropped)
{
    dimmBuildOverrideList();
    {
        LogCapture log;
        dimmDropSaveResources();
        EXPECT_EQ(log.Count("scanning:"), 0u);
    }
    char bytes[] = "saved";
    dimmGetResByName("saved", 1005, DIMM_CREATE)->SetData(bytes, 5, true, true);
    LogCapture log;
    dimmDropSaveResources();
    int folders = 0;
    // A folder entry with an empty path logs no scan, so it is left out of the expected count.
    for (int i = 0; i < dimmOverrideCount(); ++i)
        folders += GetResourceDirectory(i).m_path.empty() ? 0 : 1;
    EXPECT_EQ(log.Count("scanning:"), size_t(folders));
}

TEST_F(CResTableTest, WriteAndReplaceReportFailure)
{
    dimmBuildOverrideList();
    const char data[] = "v1";
    ASSERT_TRUE(dimmWriteResFile("home:/override", "amulet", 1005, data, 2));
    EXPECT_EQ(m_home.ReadFile("override/amulet.itm"), "v1");
    EXPECT_EQ(DemandText("amulet", 1005), "v1");  // a new resource took the file
    // The Demand above has already loaded "v1", so the new text can only appear if replacing also
    // drops the loaded data.
    ASSERT_TRUE(dimmReplaceResFile("home:/override", "amulet", 1005, "v2", 2));
    EXPECT_EQ(DemandText("amulet", 1005), "v2");  // old data dropped
    // A folder that cannot be created: a file sits where it should be.
    m_home.WriteFile("blocked", "x");
    EXPECT_FALSE(dimmWriteResFile("home:/blocked/sub", "amulet", 1005, data, 2));
    EXPECT_FALSE(dimmReplaceResFile("home:/blocked", "amulet", 1005, data, 2));
    EXPECT_TRUE(dimmDeleteResFile("home:/override", "amulet", 1005));
    EXPECT_FALSE(dimmFileExists("home:/override/amulet.itm"));
}

TEST_F(CResTableTest, HelperBindsOnlyKnownNamesAndNeverCreates)
{
    CRes* known = dimmGetResByName("bless", 1005, DIMM_CREATE);
    CResHelper<CRes, 1005> helper;
    helper.SetResRef(CResRef("bless"));
    EXPECT_EQ(helper.GetRes(), known);
    helper.SetResRef(CResRef("BLESS"));  // same name: nothing changes
    EXPECT_EQ(helper.GetRes(), known);
    helper.SetResRef(CResRef("nobody"));
    EXPECT_EQ(helper.GetRes(), nullptr);
    // An unknown name clears the reference as well as the resource, so the helper does not
    // remember what was asked for.
    EXPECT_FALSE(helper.GetResRef().IsValid());
    EXPECT_EQ(dimmResCount(), 1);
}

TEST_F(CResTableTest, SoundEffectParamsCopyFollowsHeaderAndZeroFills)
{
    CRes* wfx = dimmGetResByName("hit", 5, DIMM_CREATE);
    std::string bytes = "WFX V1.0";
    // The length is given because the bytes contain zeros, at which a plain literal would end.
    // They follow the eight-byte header, so file byte 8 becomes block[0] and byte 12 becomes
    // block[4].
    bytes += std::string("\x07\x00\x00\x00\x2a", 5);
    wfx->SetData(bytes.data(), int(bytes.size()), false, true);

    CSoundEffectParams params(CResRef("hit"));
    uint8_t* block = params.CopyParams();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 7);
    EXPECT_EQ(block[4], 0x2a);
    for (int i = 5; i < 256; ++i)
        ASSERT_EQ(block[i], 0) << i;
    // The block belongs to the caller and is released with free, not delete.
    free(block);
    CSoundEffectParams none(CResRef("miss"));
    EXPECT_EQ(none.CopyParams(), nullptr);
}

class dimmInternNameTest : public ResmanTest {};

TEST_F(dimmInternNameTest, NamesOutliveCollectionsAndBatchesResumeTheCollector)
{
    std::vector<const char*> names;
    {
        CResNameBatch batch;
        // The batch keeps the collector stopped for as long as it lives; leaving the scope starts
        // it again.
        EXPECT_EQ(lua_gc(m_L, LUA_GCISRUNNING, 0), 0);
        for (int i = 0; i < 3000; ++i)
            names.push_back(dimmInternResName(("name" + std::to_string(i)).c_str()));
    }
    EXPECT_NE(lua_gc(m_L, LUA_GCISRUNNING, 0), 0);
    for (int i = 0; i < 3000; ++i)
        names.push_back(dimmInternName(("text" + std::to_string(i)).c_str()));
    // Garbage of the same sizes, then full collections: every interned text
    // must stay where it was.
    Lua("local t = {} for i = 1, 20000 do t[#t % 50 + 1] = 'garbage' .. i end");
    // The loop's table holds at most 50 strings at a time, so nearly all of the 20000 are garbage
    // whose memory can be reused.
    lua_gc(m_L, LUA_GCCOLLECT, 0);
    lua_gc(m_L, LUA_GCCOLLECT, 0);
    for (int i = 0; i < 3000; ++i) {
        // These read through the pointers saved earlier, without a new lookup, so a text that was
        // freed or moved would show. Resource names come back in upper case; the plain texts,
        // stored from index 3000 on, come back as written.
        ASSERT_STREQ(names[size_t(i)], ("NAME" + std::to_string(i)).substr(0, 8).c_str());
        ASSERT_STREQ(names[size_t(3000 + i)], ("text" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(dimmInternName("text7"), names[3007]);  // equal texts share one copy

    // A collector stopped before the batch stays stopped after it.
    lua_gc(m_L, LUA_GCSTOP, 0);
    { CResNameBatch batch; }
    // The batch has to note whether the collector was running when it began; restarting it
    // regardless would override the stop made here.
    EXPECT_EQ(lua_gc(m_L, LUA_GCISRUNNING, 0), 0);
    lua_gc(m_L, LUA_GCRESTART, 0);
}
