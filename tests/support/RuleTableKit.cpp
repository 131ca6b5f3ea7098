/*
 * Gives rule-table tests a resource system over temporary folders and records which tables get
 * parsed. SetUp installs a factory that makes counting text resources for two types; the test then
 * writes tables as override files, and each parse adds a name to one process-wide list, emptied at
 * both ends of a test.
 */
#include "tests/support/RuleTableKit.h"

#include "pellix/lua/LuaState.h"
#include "pellix/res/CResText.h"
#include "pellix/res/EngineResClasses.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResStartup.h"
#include "pellix/resman/ResTable.h"

namespace {

constexpr int kTableType = 1012;
constexpr int kIdsType = 1008;

std::vector<std::string> s_parsed;

// A text resource that notes each parse of its data.
class CountingText : public CResText {
public:
    bool Parse(void* pData) override
    {
        // Noted before the parse runs, so one that fails is counted too.
        s_parsed.emplace_back(m_pName);
        return CResText::Parse(pData);
    }
};

CRes* CreateRes(int nType)
{
    if (nType == kTableType || nType == kIdsType)
        return new CountingText;
    if (CRes* res = PellixCreateSharedClassRes(nType))
        return res;
    return PellixCreateEngineRes(nType);
}

} // namespace

void RuleTableTest::SetUp()
{
    m_L = InitLuaState();
    dimmSetRootPaths(m_install.Path().c_str(), m_home.Path().c_str());
    // Set before the override list is built, so that resources made from then on come from
    // CreateRes.
    dimmSetCreateResHook(CreateRes);
    dimmBuildOverrideList();
    s_parsed.clear();
}

void RuleTableTest::TearDown()
{
    dimmResetAll();
    dimmSetCreateResHook(nullptr);
    CloseLuaState();
    s_parsed.clear();
}

namespace {

// Writes the file and binds it to its resource without a full folder scan,
// dropping data an earlier version left loaded.
void WriteOverride(const TempDir& install, const std::string& name, const char* extension, const std::string& text)
{
    install.WriteFile("override/" + name + "." + extension, text);
    int folder = -1;
    for (int i = 0; i < dimmOverrideCount(); ++i)
        if (GetResourceDirectory(i).m_path == "install:/override")
            folder = i;
    // A failed assertion leaves just this helper; the calling test runs on with the failure
    // recorded.
    ASSERT_GE(folder, 0);
    CRes* res = dimmRegisterFile(name.c_str(), extension, folder, -1);
    ASSERT_NE(res, nullptr);
    res->DropData();
}

} // namespace

void RuleTableTest::Table(const std::string& name, const datakit::TwoDAWriter& table)
{
    WriteOverride(m_install, name, "2da", table.Build());
}

void RuleTableTest::Ids(const std::string& name, const datakit::IdsWriter& list)
{
    WriteOverride(m_install, name, "ids", list.Build());
}

const std::vector<std::string>& RuleTableTest::Parsed() const
{
    // This is the live list, not a copy: later parses add to it and ClearParsed empties it.
    return s_parsed;
}

void RuleTableTest::ClearParsed()
{
    s_parsed.clear();
}
