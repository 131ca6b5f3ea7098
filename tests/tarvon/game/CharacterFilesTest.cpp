// Character files written by the export and read back by the import, the
// character screens' lists, and the player's own biographies.

#include "pellix/platform/PlatformLaunch.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/resman/ResTable.h"
#include "tarvon/charscreens/CScreenCreateChar.h"
#include "tarvon/game/CharacterFileLayout.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/StartExperience.h"
#include "tarvon/rules/CItem.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RefusalLog.h"
#include "tests/tarvon/game/GameStartFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace CharacterFile;

// Takes over the list: its strings are copied out, then the list itself is deleted, so a caller
// may pass the result of a listing call straight in but must not touch that list afterwards.
// GetNext moves p on while returning the current entry, which is why the loop has no step of its
// own.
std::vector<std::string> Names(CStringList* list)
{
    std::vector<std::string> names;
    for (POSITION p = list->GetHeadPosition(); p != nullptr;)
        names.emplace_back(list->GetNext(p).GetString());
    delete list;
    return names;
}

// Copies four bytes in the machine's own byte order, and memcpy keeps an unaligned offset legal.
// There is no bounds check, so the caller has to know that the string reaches offset + 4, as the
// first test makes sure by asserting the file's size.
uint32_t U32(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The URL opener is a plain function pointer that carries no context, so RecordUrl can hand its
// argument to a test only through a global. A test clears it before use, or it would see the URL
// of an earlier call.
std::string g_openedUrl;
int RecordUrl(const char* url)
{
    g_openedUrl = url;
    return 0;
}

class CharacterFilesTest : public GameStartTest {
protected:
    void SetUp() override
    {
        GameStartTest::SetUp();
        Start();
        // As in a game: the string overrides are on.
        m_app->m_stringTable.LoadOverrides();
    }
    // A registered creature made from a data-kit creature file.
    CGameSprite* NewCreature(uint32_t xp = 100, const std::string& portrait = "")
    {
        datakit::CreatureFile file;
        file.xp = xp;
        file.portraitSmall = portrait;
        file.scriptName = "Hero";
        const std::string image = datakit::WriteCreatureFile(file);
        // The creature is built from the file image in memory and gets an id in m_id, which is
        // what the tests pass to the export.
        CGameSprite* creature =
            CGameSprite::Create(image.data(), uint32_t(image.size()), 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1), 0);
        // ASSERT_NE cannot be used in a function that returns a value, so a failed creation is
        // recorded here and null still goes back to the caller.
        EXPECT_NE(creature, nullptr);
        return creature;
    }
    // Reads a whole file from the characters folder. A file that does not exist gives an empty
    // string, because the iterator of a stream that failed to open equals the end iterator. The
    // tests therefore take empty() to mean "no such file", which an existing file of zero bytes
    // would satisfy as well.
    std::string Home(const std::string& name) const
    {
        std::ifstream in(m_home.Path() + "/characters/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Turns the id from an import into the creature. Zero is the import's answer for failure and
    // gives null without asking the registry, as does an id the registry cannot resolve. The cast
    // is unchecked, so the id must belong to a creature.
    CGameSprite* Imported(uint32_t id)
    {
        CGameObject* object = nullptr;
        if (id == 0 || m_game->m_objectRegistry.GetShared(id, &object) != CGameObjectRegistry::kSuccess)
            return nullptr;
        return static_cast<CGameSprite*>(object);
    }
    // A character file written straight into the characters folder.
    void WriteCharacter(const std::string& name, const std::string& bytes)
    {
        dimmWriteResFile("home:/characters", name.c_str(), kResType, bytes.data(), int(bytes.size()));
    }
    // Asks the override table itself and not the general string lookup, so a text found here can
    // only have come from an override.
    CString OverrideText(uint32_t strref)
    {
        CString text;
        GameGetStringTable()->m_overrides.Fetch(strref, text);
        return text;
    }

};

TEST_F(CharacterFilesTest, AnExportedCharacterImportsAsANewCreature)
{
    // Quick buttons come back as buttons of what the character carries.
    datakit::ItemFileData triple;
    triple.itemType = 20;
    // Three abilities make the indices 0 to 2 exist, so the quick weapon's ability 2 and the quick
    // item's ability 1 set below both point at something the item has.
    for (int i = 0; i < 3; ++i) {
        datakit::ItemAbilityRecord ability;
        ability.location = 1;
        triple.abilities.push_back(ability);
    }
    Override("TRIPLE.itm", datakit::ItemFile(triple));
    datakit::SpellFileData spell;
    spell.abilities.push_back({});
    Override("SPWI112.spl", datakit::SpellFile(spell));
    dimmScanOverrides("*", "itm");
    dimmScanOverrides("*", "spl");
    CGameSprite* hero = NewCreature();
    hero->m_sName = "Ilsa Varn";
    // The item goes into exactly the two slots that the quick buttons name: 15 for the quick item
    // and 36 for the quick weapon. A button is expected back only for something the character
    // carries.
    for (int slot : {15, 36})
        hero->m_items[slot] = new CItem(CResRef("TRIPLE"));
    hero->m_quickWeapons[1].m_nSlot = 36;
    hero->m_quickWeapons[1].m_nAbility = 2;
    hero->m_quickSpells[2].m_resRef = "SPWI112";
    hero->m_quickItems[0].m_nSlot = 15;
    hero->m_quickItems[0].m_nAbility = 1;
    m_game->ExportCharacter(uint32_t(hero->m_id), "Ilsa", 0);

    const std::string file = Home("Ilsa.chr");
    // Stops the test before the reads at fixed header offsets, which would run past the end of a
    // short or missing file.
    ASSERT_GT(file.size(), kHeaderSize);
    EXPECT_EQ(file.substr(0, 8), "CHR V2.0");
    EXPECT_STREQ(file.c_str() + kName, "Ilsa Varn");
    EXPECT_EQ(U32(file, kDataOffset), kHeaderSize);
    // Offset and length together must cover the file exactly: the creature data start where the
    // header ends and run to the last byte. The damaged-file test relies on the same rule when it
    // adds a single byte.
    EXPECT_EQ(U32(file, kDataLength), file.size() - kHeaderSize);
    EXPECT_EQ(file.substr(kHeaderSize, 8), "CRE V1.0");
    // No biography text: no bio file; the share file packs name.*.
    EXPECT_TRUE(Home("Ilsa.bio").empty());
    // "PK" is how a ZIP archive begins, so this tells that the share file was written as an
    // archive without unpacking it.
    EXPECT_EQ(Home("Ilsa.kq1character").substr(0, 2), "PK");

    uint8_t version = 0;
    CGameSprite* copy = Imported(m_game->ImportCharacter("Ilsa", &version, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, hero);
    // The version byte holds the two digits of the signature as its two halves: "V2.0" gives 0x20,
    // "V2.1" gives 0x21 and "V1.0" gives 0x10.
    EXPECT_EQ(version, 0x20);
    EXPECT_STREQ(copy->GetName().GetString(), "Ilsa Varn");
    // The resource name comes from the file's name, in upper case, while the display name "Ilsa
    // Varn" comes from the header.
    EXPECT_EQ(copy->m_resRef, "ILSA");
    EXPECT_EQ(copy->m_baseStats.m_xp, 100u);
    EXPECT_EQ(copy->m_quickWeapons[1].m_nSlot, 36);
    EXPECT_EQ(copy->m_quickWeapons[1].m_nAbility, 2);
    // Button 0 was not set by the test. Comparing it with the original shows that restoring button
    // 1 leaves its neighbour as it was.
    EXPECT_EQ(copy->m_quickWeapons[0].m_nSlot, hero->m_quickWeapons[0].m_nSlot);
    EXPECT_EQ(copy->m_quickSpells[2].m_resRef, "SPWI112");
    EXPECT_EQ(copy->m_quickItems[0].m_nSlot, 15);
    EXPECT_EQ(copy->m_quickItems[0].m_nAbility, 1);

    // An id that does not resolve writes nothing.
    m_game->ExportCharacter(0x7FFF0001u, "Ghost", 0);
    EXPECT_TRUE(Home("Ghost.chr").empty());
}

TEST_F(CharacterFilesTest, TheVersionMarksExperienceAboveTheSessionCap)
{
    // The comparison with the cap is strict: 3000000 against a cap of 2950000 gives V2.1, but
    // exactly 2950000 still gives V2.0. In the third row 100 points are far below the cap, and the
    // mission pack flag alone brings V2.1.
    struct Case {
        uint32_t xp;
        int32_t cap;
        int32_t missionPack25;
        const char* version;
        uint8_t versionByte;
    } cases[] = {
        {3000000, 2950000, 0, "CHR V2.1", 0x21},
        {2950000, 2950000, 0, "CHR V2.0", 0x20},
        {100, 2950000, 1, "CHR V2.1", 0x21},
    };
    // The cap is a global that outlives this test. The loop uses EXPECT and not ASSERT, so a
    // failed case does not leave the function before the old value is put back.
    const int32_t savedCap = START_MP_XP_CAP;
    for (const Case& c : cases) {
        START_MP_XP_CAP = c.cap;
        m_game->m_bMissionPack25 = c.missionPack25;
        CGameSprite* hero = NewCreature(c.xp);
        m_game->ExportCharacter(uint32_t(hero->m_id), "Vers", 0);
        EXPECT_EQ(Home("Vers.chr").substr(0, 8), c.version) << c.xp;
        uint8_t version = 0;
        EXPECT_NE(Imported(m_game->ImportCharacter("Vers", &version, 0)), nullptr);
        EXPECT_EQ(version, c.versionByte) << c.xp;
    }
    START_MP_XP_CAP = savedCap;
}

TEST_F(CharacterFilesTest, DamagedFilesBuildNoCreature)
{
    CGameSprite* hero = NewCreature();
    m_game->ExportCharacter(uint32_t(hero->m_id), "Good", 0);
    const std::string good = Home("Good.chr");
    const uint32_t length = U32(good, kDataLength);
    // The three helpers each patch one field in a fresh copy of the good file, so every damaged
    // case differs from a readable file in that field alone.
    auto withLength = [&](uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + kDataLength, &value, 4);
        return bytes;
    };
    auto withOffset = [&](uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + kDataOffset, &value, 4);
        return bytes;
    };
    auto withSignature = [&](const char* signature) {
        std::string bytes = good;
        std::memcpy(bytes.data(), signature, 8);
        return bytes;
    };
    // The short case is one byte under the minimum, and its message gives 109, so 110 bytes is the
    // least accepted. The very large values test the arithmetic: added to the data offset in 32
    // bits, a length of 0xFFFFFFF0 would wrap to 16 less than the offset and appear to fit. Such
    // files must be refused as leaving the file.
    struct Case {
        const char* name;
        std::string bytes;
        bool imports;
        const char* fault;   // the one line logged for a refusal
    } cases[] = {
        {"EXACT", good, true, nullptr},
        {"SHORT", good.substr(0, kMinimumSize - 1), false, "Character file SHORT refused: 109 bytes is shorter"},
        {"TRAILING", good + "x", false, "Character file TRAILING refused: 1 bytes follow its creature data"},
        {"TOOLONG", withLength(length + 1), false, "Character file TOOLONG refused: its creature data leave the file"},
        {"HUGE", withLength(0xFFFFFFF0u), false, "Character file HUGE refused: its creature data leave the file"},
        {"FAROFF", withOffset(0xFFFFFF00u), false, "Character file FAROFF refused: its creature data leave the file"},
        // Only the versions of the character resource are read (the two this
        // game writes and "V1.0"): any other layout would be built into a
        // creature as it stands.
        {"V10", withSignature("CHR V1.0"), true, nullptr},
        {"V22", withSignature("CHR V2.2"), false,
         "Character file V22 refused: \"CHR V2.2\" is not \"CHR V1.0\", \"CHR V2.0\" or \"CHR V2.1\""},
        {"CREATURE", withSignature("CRE V1.0"), false, "Character file CREATURE refused: \"CRE V1.0\" is not"},
        {"BINARY", withSignature("\x01\x02\x03\x04\x05\x06\x07\x08"), false,
         "Character file BINARY refused: \"????????\" is not"},
    };
    for (const Case& c : cases) {
        WriteCharacter(c.name, c.bytes);
        // Making any object would move the registry's next serial. An unchanged serial after a
        // refusal proves that no creature was built and then thrown away, which a returned id of 0
        // alone would not show.
        const int32_t serialBefore = m_game->m_objectRegistry.GetNextSerial();
        uint8_t version = 0;
        // Declared inside the loop so that each case counts its own lines; one capture for all
        // cases would let earlier refusals into the one-line check.
        LogCapture log;
        const uint32_t id = m_game->ImportCharacter(c.name, &version, 0);
        EXPECT_EQ(id != 0, c.imports) << c.name;
        if (c.imports) {
            // Byte 5 of "CHR V1.0" is the major digit, after three letters, a space and the "V".
            // The file patched to V1.0 thus expects 0x10 and the untouched one 0x20.
            EXPECT_EQ(version, c.bytes[5] == '1' ? 0x10 : 0x20) << c.name;
            Imported(id);
        } else {
            EXPECT_EQ(m_game->m_objectRegistry.GetNextSerial(), serialBefore) << c.name << ": a creature was made";
            EXPECT_TRUE(LoggedOneLine(log, {c.fault})) << c.name;
        }
    }
    // A file that does not exist also gives 0, and the version pointer may be null when the caller
    // has no use for it.
    EXPECT_EQ(m_game->ImportCharacter("NOSUCH", nullptr, 0), 0u);
}

TEST_F(CharacterFilesTest, ExportRefusesNamesThatReachOtherFiles)
{
    CGameSprite* hero = NewCreature();
    LogCapture log;
    // Six names that must not become file names: two with a path separator, two with a wildcard,
    // the parent folder and the empty name. The share file packs name.*, so a wildcard would match
    // other characters' files too.
    for (const char* name : {"../escape", "a/b", "*", "wild?", "..", ""})
        m_game->ExportCharacter(uint32_t(hero->m_id), name, 0);
    EXPECT_EQ(log.Count("Character export refused"), 6u);
    // Home joins the name to the characters folder, so this looks one level above it, where
    // "../escape" would have landed.
    EXPECT_TRUE(Home("../escape.chr").empty());
}

TEST_F(CharacterFilesTest, SharingHandsTheShareFileOn)
{
    PlatformSetUrlOpener(RecordUrl);
    g_openedUrl.clear();
    // The extension of the share file goes with the engine mode: mode 2 gives kfmcharacter here,
    // while the first test, which leaves the mode alone, finds kq1character.
    g_engineIdentity.engineMode = 2;
    CGameSprite* hero = NewCreature();
    // The same export runs twice. With a last argument of 0 it must not call the opener; with 1 it
    // must, and the URL then names the share file.
    m_game->ExportCharacter(uint32_t(hero->m_id), "Share", 0);
    EXPECT_TRUE(g_openedUrl.empty());
    m_game->ExportCharacter(uint32_t(hero->m_id), "Share", 1);
    // Taken out before the last check, so that RecordUrl does not stay installed for later tests
    // whatever the check finds.
    PlatformSetUrlOpener(nullptr);
    EXPECT_NE(g_openedUrl.find("Share.kfmcharacter"), std::string::npos) << g_openedUrl;
}

TEST_F(CharacterFilesTest, BiographiesTravelWithTheCharacterFile)
{
    CGameSprite* hero = NewCreature();
    GameGetStringTable()->m_overrides.Set(int32_t(kBiographyBase), "Raised by wolves.");
    hero->SetBiographyStrRef(kBiographyBase);
    m_game->ExportCharacter(uint32_t(hero->m_id), "Wolf", 0);
    EXPECT_EQ(Home("Wolf.bio"), "Raised by wolves.");

    // Slot 2 takes the text under its own reference.
    CGameSprite* second = Imported(m_game->ImportCharacter("Wolf", nullptr, 2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetBiographyStrRef(), kBiographyBase + 2);
    EXPECT_STREQ(OverrideText(kBiographyBase + 2).GetString(), "Raised by wolves.");

    // Outside the six slots, or with the arena add-on, an import reference
    // is dropped.
    for (int32_t slot : {6, 0}) {
        m_game->m_bMissionPackQES = slot == 0 ? 1 : 0;
        CGameSprite* copy = Imported(m_game->ImportCharacter("Wolf", nullptr, slot));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetBiographyStrRef(), 0xFFFFFFFFu) << slot;
    }
    m_game->m_bMissionPackQES = 0;

    // A later export without a text removes the old bio file.
    hero->SetBiographyStrRef(0xFFFFFFFFu);
    m_game->ExportCharacter(uint32_t(hero->m_id), "Wolf", 0);
    EXPECT_TRUE(Home("Wolf.bio").empty());
    // Slot 1 is valid and the flag is off again, so the missing reference can come only from the
    // bio file being gone.
    CGameSprite* plain = Imported(m_game->ImportCharacter("Wolf", nullptr, 1));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetBiographyStrRef(), 0xFFFFFFFFu);
}

TEST_F(CharacterFilesTest, ALargePortraitNameFallsBackToTheMediumPicture)
{
    // Only PORTM exists. "PORTL" has its final L exchanged for M and finds that picture; "OTHERL"
    // would need an OTHERM, which is not there, so it keeps its name.
    Override("PORTM.BMP", datakit::WriteUniformBmp(4, 4, 8));
    dimmScanOverrides("*", "bmp");
    for (const char* portrait : {"PORTL", "OTHERL"}) {
        CGameSprite* hero = NewCreature(100, portrait);
        m_game->ExportCharacter(uint32_t(hero->m_id), "Port", 0);
        CGameSprite* copy = Imported(m_game->ImportCharacter("Port", nullptr, 0));
        ASSERT_NE(copy, nullptr);
        const std::string expected = std::string(portrait) == "PORTL" ? "PORTM" : "OTHERL";
        // The portrait field holds up to eight characters and need not end in a zero, so the
        // length is limited to 8 before a string is made.
        EXPECT_EQ(std::string(copy->m_baseStats.m_portraitSmall, strnlen(copy->m_baseStats.m_portraitSmall, 8)),
                  expected);
    }
}

TEST_F(CharacterFilesTest, PortraitListsTakeEachPlausiblePicture)
{
    // The folder is made when missing.
    EXPECT_TRUE(Names(m_game->ListPortraits()).empty());
    TempDir& home = m_home;
    home.WriteFile("portraits/FACEL.bmp", datakit::WriteUniformBmp(8, 8, 8));
    home.WriteFile("portraits/FACES.bmp", datakit::WriteUniformBmp(4, 4, 8));
    home.WriteFile("portraits/ABBYL.bmp", datakit::WriteUniformBmp(8, 8, 8));
    home.WriteFile("portraits/X.bmp", datakit::WriteUniformBmp(8, 8, 8));
    home.WriteFile("portraits/NINECHARS.bmp", datakit::WriteUniformBmp(8, 8, 8));
    home.WriteFile("portraits/WIDEL.bmp", datakit::WriteUniformBmp(2048, 1, 8));
    dimmScanOverrides("*", "bmp");
    // The last letter is cut off and the names are sorted. FACEL and FACES both become FACE and
    // both stay, since this list keeps duplicates. X is too short, NINECHARS has nine letters
    // where a resource name takes eight, and WIDEL is 2048 pixels wide; all three are left out.
    EXPECT_EQ(Names(m_game->ListPortraits()), (std::vector<std::string>{"ABBY", "FACE", "FACE"}));
}

TEST_F(CharacterFilesTest, SoundSetsComeOnlyFromSoundsFolders)
{
    m_home.WriteFile("sounds/BARDA.wav", "RIFF");
    m_home.WriteFile("sounds/BARDB.wav", "RIFF");
    m_home.WriteFile("sounds/crowa.wav", "RIFF");
    Override("LOOSEA.WAV", "RIFF");
    dimmScanOverrides("*", "wav");
    // Unlike the portraits, sets are listed once: BARDA and BARDB give a single BARD. The
    // lower-case crowa comes back as CROW, and LOOSEA is missing because it lies in the override
    // folder and not in a sounds folder.
    EXPECT_EQ(Names(m_game->ListSoundSets()), (std::vector<std::string>{"BARD", "CROW"}));
}

TEST_F(CharacterFilesTest, CharacterFilesOfTheOtherKindAreLeftOut)
{
    // Eight bytes of signature are enough here, since the listing does not need a character that
    // could be imported. The leading digit is the mark of the kind, and THIRD has none.
    for (const char* name : {"0FIRST", "1SECOND", "THIRD"})
        WriteCharacter(name, "CHR V2.0");
    EXPECT_EQ(Names(m_game->ListCharacterFiles()), (std::vector<std::string>{"0FIRST", "1SECOND", "THIRD"}));
    const std::string campaigns = datakit::TwoDAWriter().Columns({"SAVE_DIR"}).Row("SOLO", {"save"}).Build();
    // Until the campaign table has a row, nothing is filtered. With it, a game without the
    // campaign flag drops names that start with 1, and a game with the flag drops those that start
    // with 0. THIRD is listed in all three cases.
    m_game->m_ruleTables.m_tabCAMPAIGN.LoadText(campaigns.data(), campaigns.size());
    EXPECT_EQ(Names(m_game->ListCharacterFiles()), (std::vector<std::string>{"0FIRST", "THIRD"}));
    m_game->m_bCampaignSet = 1;
    EXPECT_EQ(Names(m_game->ListCharacterFiles()), (std::vector<std::string>{"1SECOND", "THIRD"}));
    EXPECT_EQ(m_game->GetAreaLoadingText("AR0100"), 0xF0051Cu);
}

} // namespace
