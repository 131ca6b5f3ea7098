// Character files: a party member written to home:/characters as name.chr
// (with name.bio and a share file for other applications), and a
// character file read back as a new creature.

#include "pellix/app/EngineIdentity.h"
#include "pellix/base/PellixLog.h"
#include "pellix/platform/PlatformLaunch.h"
#include "pellix/res/CStringTable.h"
#include "pellix/resman/ResRoots.h"
#include "pellix/resman/ResTable.h"
#include "pellix/resman/ZipTransfer.h"
#include "pellix/video/VidScreen.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CCharacterFileRef.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/CharacterFileLayout.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/game/StartExperience.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace CharacterFile;

// Builds a character file from a header and a marshalled creature, and turns such bytes back into
// a registered creature. The export fills the header with the name, the quick slots and the offset
// and length of the creature data, writes the biography, then packs the files into an archive
// beside them. The import finds the file by name, checks its bytes, creates the creature and only
// then restores what the header and the biography file hold. Both directions use the same layout
// constants, so a change to one side must be matched in the other.
constexpr const char* kCharactersFolder = "home:/characters";

uint32_t U32(const uint8_t* data, size_t offset)
{
    // Copied byte by byte because a header offset need not be aligned for a uint32_t; the caller
    // must already have checked the bounds.
    uint32_t value;
    std::memcpy(&value, data + offset, 4);
    return value;
}

void PutU32(uint8_t* data, size_t offset, uint32_t value) { std::memcpy(data + offset, &value, 4); }

const char* ShareExtension()
{
    switch (g_engineIdentity.engineMode) {
    case 1:
        return "kq2character";
    case 2:
        return "kfmcharacter";
    default:
        return "kq1character";
    }
}

// The export deletes name.* and packs every file matching name.*, so a
// name must stay one plain file name without wildcards.
bool IsPlainFileName(const CString& name)
{
    if (name.IsEmpty())
        return false;
    const char* text = name.GetString();
    // Two dots are refused anywhere in the name, so "a..b" fails while "a.b" passes.
    return std::strpbrk(text, "/\\*?") == nullptr && std::strstr(text, "..") == nullptr;
}

// The experience the version rule weighs: a dual-classed creature also
// counts what its first class earned.
uint32_t ExportExperience(const CGameSprite& creature)
{
    uint32_t xp = creature.m_baseStats.m_xp;
    uint8_t current = 0;
    uint8_t former = 0;
    const CAIObjectType& type = creature.GetAIType();
    if (type.GetDualClasses(&current, &former) && current != former)
        xp += creature.GetActiveStats().GetClassExperience(type.GetClass(), former, current, former);
    return xp;
}

// Deletes the file and lets go of data read from it before.
void ForgetCharacterFile(const char* name, int type)
{
    dimmDeleteResFile(kCharactersFolder, name, type);
    // The resource object can outlive its file; if it kept the old data, a later import by this
    // name could build the previous character.
    if (CRes* res = dimmGetResByName(name, type, 0))
        res->DropData();
}

} // namespace

void CVasGame::ExportCharacter(uint32_t id, const CString& name, int32_t share)
{
    CGameObject* object = nullptr;
    if (m_objectRegistry.GetShared(id, &object) != CGameObjectRegistry::kSuccess || object == nullptr
        || object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    if (!IsPlainFileName(name)) {
        PellixLog("Character export refused: \"%s\" is not a plain file name\n", name.GetString());
        return;
    }
    CGameSprite* creature = static_cast<CGameSprite*>(object);

    uint8_t* image = nullptr;
    uint32_t imageSize = 0;
    if (!creature->Marshal(&image, &imageSize, nullptr, 0) || image == nullptr)
        return;
    std::string file(kHeaderSize + imageSize, '\0');
    auto* data = reinterpret_cast<uint8_t*>(file.data());
    // Experience exactly at the cap still gives V2.0; one point more, or m_bMissionPack25 alone,
    // gives V2.1.
    const bool newer = uint32_t(START_MP_XP_CAP) < ExportExperience(*creature) || m_bMissionPack25 != 0;
    std::memcpy(data, newer ? "CHR V2.1" : "CHR V2.0", 8);
    // strncpy pads a short name with zeros but leaves one of kNameSize or more characters without
    // a terminator, which is why the import reads the field with strnlen.
    std::strncpy(reinterpret_cast<char*>(data + kName), creature->GetName().GetString(), kNameSize);
    creature->WriteQuickSlots(data + kQuickSlots);
    PutU32(data, kDataOffset, kHeaderSize);
    PutU32(data, kDataLength, imageSize);
    std::memcpy(data + kHeaderSize, image, imageSize);
    std::free(image);

    const char* base = name.GetString();
    // The old biography goes even when this creature has none; left behind, it would be packed
    // with the new file and attached on import.
    ForgetCharacterFile(base, kBiographyType);
    ForgetCharacterFile(base, kResType);
    if (!dimmReplaceResFile(kCharactersFolder, base, kResType, data, int(file.size()))) {
        PellixLog("Character export: %s.chr could not be written\n", base);
        return;
    }
    const CString biography = GameFetchText(creature->GetBiographyStrRef());
    if (!biography.IsEmpty())
        dimmReplaceResFile(kCharactersFolder, base, kBiographyType, biography.GetString(), biography.GetLength());

    const std::string folder = dimmResolvePath(kCharactersFolder);
    const std::string sharePath = folder + "/" + base + "." + ShareExtension();
    // The archive's own name also matches the packing pattern, so an older archive must be gone
    // before packing starts.
    dimmDeleteFile(sharePath.c_str());
    ZipAddDirectory(folder.c_str(), sharePath.c_str(), "", (std::string(base) + ".*").c_str(), 8, -1, nullptr);
    if (share == 1) {
        const int x = VidVirtualWidth() / 2;
        const int y = VidVirtualHeight() / 2;
        PlatformLaunchURL(sharePath.c_str(), x, y, x, y);
    }
}

uint32_t CVasGame::ImportCharacter(const CString& name, uint8_t* outVersion, int32_t slot)
{
    CRes* resource = dimmGetResByName(name.GetString(), kResType, 0);
    if (resource == nullptr)
        return 0;
    // The located bytes: the import checks signature and version itself.
    resource->Locate();
    const auto* data = static_cast<const uint8_t*>(resource->m_pData);
    // Missing data or a size not above zero counts as 0 bytes, so a negative m_nSize cannot become
    // a huge unsigned length.
    const uint32_t size = data != nullptr && resource->m_nSize > 0 ? uint32_t(resource->m_nSize) : 0;
    return ImportCharacterImage(name, data, size, outVersion, slot);
}

// Returns the new creature's id, or 0 when the bytes are refused or no creature results. A slot
// outside 0 to 5 still imports the creature, but without the text of its biography file.
uint32_t CVasGame::ImportCharacterImage(const CString& name, const uint8_t* data, uint32_t size, uint8_t* outVersion,
                                        int32_t slot)
{
    if (data == nullptr)
        return 0;
    if (size < kMinimumSize) {
        PellixLog("Character file %s refused: %u bytes is shorter than %u\n", name.GetString(), size, kMinimumSize);
        return 0;
    }
    // The versions the character resource takes ("V1.0" besides the two
    // this game writes) share this layout: bytes of any other kind would be
    // built into a creature as they stand.
    if (std::memcmp(data, "CHR ", 4) != 0 ||
        (std::memcmp(data + kVersion, "V1.0", 4) != 0 && std::memcmp(data + kVersion, "V2.0", 4) != 0 &&
         std::memcmp(data + kVersion, "V2.1", 4) != 0)) {
        char found[9] = {};
        for (int i = 0; i < 8; ++i)
            found[i] = data[i] >= 0x20 && data[i] < 0x7F ? char(data[i]) : '?';
        PellixLog("Character file %s refused: \"%s\" is not \"CHR V1.0\", \"CHR V2.0\" or \"CHR V2.1\"\n", name.GetString(),
                  found);
        return 0;
    }
    // Packs the two digits as nibbles: "V2.1" gives 2 * 16 + 1 = 0x21 and "V1.0" gives 0x10. It is
    // set before the length checks, so a file refused below has already reported its version.
    if (outVersion != nullptr)
        *outVersion = uint8_t((data[kVersion + 1] - '0') * 16 + (data[kVersion + 3] - '0'));

    // Offset and length are checked, and trailing bytes refused, before a
    // creature is built and registered.
    const uint32_t offset = U32(data, kDataOffset);
    const uint32_t length = U32(data, kDataLength);
    // Subtracting from size avoids sums that could wrap: with size 1000 and offset 900, a length
    // of 200 is refused because 200 > 100.
    if (length > size - kHeaderSize || offset > size || length > size - offset) {
        PellixLog("Character file %s refused: its creature data leave the file\n", name.GetString());
        return 0;
    }
    if (size != kHeaderSize + length) {
        PellixLog("Character file %s refused: %u bytes follow its creature data\n", name.GetString(),
                  size - kHeaderSize - length);
        return 0;
    }
    CGameSprite* creature = CGameSprite::Create(data + offset, length, 0, -1, 0, 0, 0xFFFFFF, CPoint(-1, -1),
                                                uint64_t(1) << 32, name.GetString());
    if (creature == nullptr)
        return 0;
    // A creature still at -1 has no id to hand back, so it is deleted here instead of being
    // leaked.
    if (creature->m_id == -1) {
        delete creature;
        return 0;
    }
    creature->SetResRef(CResRef(name));
    creature->ReadQuickSlots(data + kQuickSlots);
    creature->m_sName = CString(reinterpret_cast<const char*>(data + kName), int(strnlen(
                                    reinterpret_cast<const char*>(data + kName), kNameSize)));

    CBiographyFileRef biography;
    biography.SetResRef(CResRef(name));
    const uint32_t own = creature->GetBiographyStrRef();
    CRes* res = biography.GetRes();
    if (res != nullptr)
        res->Locate();
    if (res != nullptr && res->m_pData != nullptr && slot >= 0 && slot <= 5 && m_bMissionPackQES == 0) {
        // The export writes the text without a terminator, so its end comes from the resource
        // size.
        const CString text = CString(static_cast<const char*>(res->m_pData), res->m_nSize);
        // Each slot has its own string number, so slot 2 replaces the text at kBiographyBase + 2
        // and leaves the other slots alone.
        if (CStringTable* table = GameGetStringTable())
            table->m_overrides.Set(int32_t(kBiographyBase + slot), text.GetString());
        creature->SetBiographyStrRef(kBiographyBase + uint32_t(slot));
    } else if (own >= kBiographyBase && own <= kBiographyLast) {
        // Numbers in this range stand for texts stored per slot; one carried in by the file would
        // show whatever text is stored there now.
        creature->SetBiographyStrRef(uint32_t(-1));
    }

    // A small portrait named for the large picture falls back to the
    // medium one when only that exists.
    char portrait[9] = {};
    std::memcpy(portrait, creature->m_baseStats.m_portraitSmall, 8);
    const size_t portraitLength = strnlen(portrait, 8);
    // For example, "ABCL" becomes "ABCM" only if "ABCL" is absent and "ABCM" exists; otherwise the
    // field stays as it was.
    if (portraitLength > 0 && portrait[portraitLength - 1] == 'L' && !dimmResExists(portrait, 1)) {
        portrait[portraitLength - 1] = 'M';
        if (dimmResExists(portrait, 1))
            creature->m_baseStats.m_portraitSmall[portraitLength - 1] = 'M';
    }
    return uint32_t(creature->m_id);
}
