// A debugging aid of the world screen: the first selected creature is
// dressed in one animation after another of a fixed list, or its body is
// stepped through the four armour levels, each change named in the
// message box.

#include "pellix/app/CTarvonPellix.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/screens/CScreenWorld.h"

namespace {

// Changes the look of the group leader's creature in place, driven by single key characters. Keys
// '7' and '6' move an index through a constant table and rebuild the creature's animation object
// from the entry found there; key '1' leaves that object in place and only changes its armour
// level. The index and the level are kept in the game object, not in the creature, so they carry
// on from where they stood when another creature leads. Each change ends by showing its name or
// level on the world screen.
struct DebugAnimation {
    // Only shown to the user; nothing looks an entry up by it, so its spelling can change freely.
    const char* name;
    // Unsigned because ids such as 0xEF10 (61200) lie above 32767, the most an int16_t holds.
    uint16_t id;
};

// In the order the keys walk them.
constexpr DebugAnimation kDebugAnimations[] = {
    {"HALDOREN", 0x6401}, {"ZHERRO", 0x6400}, {"CLERIC MALE HUMAN", 0x6000}, {"FIGHTER MALE HUMAN", 0x6100},
    {"MAGE MALE HUMAN", 0x6200}, {"THIEF MALE HUMAN", 0x6300}, {"MONK MALE HUMAN", 0x6500},
    {"CLERIC FEMALE HUMAN", 0x6010}, {"FIGHTER FEMALE HUMAN", 0x6110}, {"MAGE FEMALE HUMAN", 0x6210},
    {"THIEF FEMALE HUMAN", 0x6310}, {"MONK FEMALE HUMAN", 0x6510}, {"CLERIC MALE ELF", 0x6001},
    {"FIGHTER MALE ELF", 0x6101}, {"MAGE MALE ELF", 0x6201}, {"THIEF MALE ELF", 0x6301},
    {"CLERIC FEMALE ELF", 0x6011}, {"FIGHTER FEMALE ELF", 0x6111}, {"MAGE FEMALE ELF", 0x6211},
    {"THIEF FEMALE ELF", 0x6311}, {"CLERIC MALE DWARF", 0x6002}, {"FIGHTER MALE DWARF", 0x6102},
    {"MAGE MALE DWARF", 0x6202}, {"THIEF MALE DWARF", 0x6302}, {"CLERIC FEMALE DWARF", 0x6012},
    {"FIGHTER FEMALE DWARF", 0x6112}, {"MAGE FEMALE DWARF", 0x6212}, {"THIEF FEMALE DWARF", 0x6312},
    {"CLERIC MALE HALFLING", 0x6003}, {"FIGHTER MALE HALFLING", 0x6103}, {"THIEF MALE HALFLING", 0x6303},
    {"CLERIC FEMALE HALFLING", 0x6013}, {"FIGHTER FEMALE HALFLING", 0x6113}, {"THIEF FEMALE HALFLING", 0x6313},
    {"CLERIC MALE GNOME", 0x6004}, {"FIGHTER MALE GNOME", 0x6104}, {"MAGE MALE GNOME", 0x6204},
    {"THIEF MALE GNOME", 0x6304}, {"CLERIC FEMALE GNOME", 0x6014}, {"FIGHTER FEMALE GNOME", 0x6114},
    {"MAGE FEMALE GNOME", 0x6214}, {"THIEF FEMALE GNOME", 0x6314}, {"CLERIC MALE HALFORC", 0x6005},
    {"FIGHTER MALE HALFORC", 0x6105}, {"MAGE MALE HALFORC", 0x6205}, {"THIEF MALE HALFORC", 0x6305},
    {"CLERIC FEMALE HALFORC", 0x6015}, {"FIGHTER FEMALE HALFORC", 0x6115}, {"MAGE FEMALE HALFORC", 0x6215},
    {"THIEF FEMALE HALFORC", 0x6315}, {"MONK", 0x6402}, {"SKELETON", 0x6403}, {"KORVASH", 0x6404},
    {"DIRE GUARD", 0x6405}, {"DIRE GUARD LARGER", 0x6406}, {"HALF OGRE", 0x7000}, {"BRUTLING", 0x7001},
    {"BEAR BLACK", 0x7200}, {"BEAR BROWN", 0x7201}, {"BEAR CAVE", 0x7202}, {"BEAR POLAR", 0x7203},
    {"DOG WILD", 0x7400}, {"DOG WAR", 0x7401}, {"DOG DUSK", 0x7402}, {"FACESTEALER", 0x7500},
    {"FACESTEALER GREATER", 0x7501}, {"WEBHAUNT", 0x7600}, {"GHOUL", 0x7700}, {"GRISK", 0x7702}, {"REVEANT", 0x7701},
    {"JABBERKIN", 0x7800}, {"SLIME GREEN", 0x7900}, {"SLIME MOSS", 0x7901}, {"SLIME AMBER", 0x7902},
    {"SLIME RUST", 0x7903}, {"ASH OOZE", 0x7904}, {"SPIDER GIANT", 0x7A00}, {"SPIDER HUGE", 0x7A01},
    {"SPIDER SHIFT", 0x7A02}, {"SPIDER EDGE", 0x7A03}, {"SPIDER GHOST", 0x7A04}, {"WOLF", 0x7B00},
    {"WOLF BRAK", 0x7B01}, {"WOLF DIRE", 0x7B02}, {"WOLF FROST", 0x7B03}, {"WOLF VAMPIRE", 0x7B04},
    {"WOLF DREAD", 0x7B05}, {"WOLF SHADOW", 0x7B06}, {"KOBOLD GRIBB", 0x7C00}, {"ZOMBIE", 0x7D00},
    {"WEREWOLF", 0x7E00}, {"WEREWOLF GREATER", 0x7E01}, {"HYNAR", 0x8000}, {"HOBGOBLIN", 0x8100}, {"KOBOLD", 0x8200},
    {"MERRAH", 0x2000}, {"PIMM", 0x2100}, {"OGRE ADEPT", 0x2200}, {"DEATH KNIGHT", 0x2300}, {"TUNNEK", 0x3000},
    {"OGRE", 0x9000}, {"COW", 0xB000}, {"HORSE", 0xB100}, {"STATIC BEGGAR MAN", 0xB200},
    {"STATIC HARLOT WOMAN", 0xB210}, {"STATIC BOY", 0xB300}, {"STATIC GIRL", 0xB310}, {"STATIC FAT MAN", 0xB400},
    {"STATIC FAT WOMAN", 0xB410}, {"STATIC PEASANT MAN", 0xB500}, {"STATIC PEASANT WOMAN", 0xB510},
    {"STATIC NOBLE MAN", 0xB600}, {"STATIC NOBLE WOMAN", 0xB610}, {"STATIC SLAVE", 0xB700}, {"BAT INSIDE", 0xC000},
    {"CAT", 0xC100}, {"CHICKEN", 0xC200}, {"RAT", 0xC300}, {"SQUIRREL", 0xC400}, {"BEGGAR_MAN", 0xC600},
    {"HARLOT_WOMAN", 0xC610}, {"BOY", 0xC700}, {"GIRL", 0xC710}, {"FAT_MAN", 0xC800}, {"FAT_WOMAN", 0xC810},
    {"PEASANT_MAN", 0xC900}, {"PEASANT_WOMAN", 0xC910}, {"NOBLE_MAN", 0xCA00}, {"NOBLE_WOMAN", 0xCA10},
    {"SLAVE", 0xCB00}, {"EAGLE", 0xD000}, {"SEAGULL", 0xD100}, {"VULTURE", 0xD200}, {"BIRD", 0xD300},
    {"STATIC NOBLE MAN CHAIR", 0x4000}, {"STATIC NOBLE MAN MATTE", 0x4002}, {"STATIC NOBLE WOMAN CHAIR", 0x4010},
    {"STATIC NOBLE WOMAN MATTE", 0x4012}, {"STATIC PEASANT MAN CHAIR", 0x4100}, {"STATIC PEASANT MAN STOOL", 0x4101},
    {"STATIC PEASANT MAN MATTE", 0x4102}, {"STATIC PEASANT WOMAN CHAIR", 0x4110},
    {"STATIC PEASANT WOMAN MATTE", 0x4112}, {"STATIC HUMANCLERIC MAN CHAIR", 0x4200},
    {"STATIC SPIDER WOMAN", 0x4300}, {"SLEEPING MAN HUMAN", 0x4400}, {"SLEEPING WOMAN HUMAN", 0x4410},
    {"SLEEPING FAT MAN HUMAN", 0x4500}, {"SLEEPING DWARF", 0x4600}, {"SLEEPING MAN ELF", 0x4700},
    {"SLEEPING WOMAN ELF", 0x4710}, {"SLEEPING MAN HALFLING", 0x4800}, {"WYVERN BIG", 0x1000}, {"VORSKAI", 0x1100},
    {"WYVERN", 0xA000}, {"GRAVEWRITHER", 0xA100}, {"DYRNOG", 0xE010}, {"LICH BLACH", 0xE050}, {"MINOTAUR", 0xE070},
    {"MUMMY", 0xE080}, {"TROLL 1", 0xE0B0}, {"GOBLIN AXE", 0xE400}, {"GOBLIN BOW", 0xE410},
    {"GOBLIN ELITE AXE", 0xE420}, {"GOBLIN ELITE BOW", 0xE430}, {"LIZARDCASTER 1", 0xE500}, {"MOLDKIN", 0xE600},
    {"MOLDKIN2", 0xE610}, {"UZGA 1", 0xE700}, {"UZGA 2", 0xE710}, {"UZGA 3", 0xE720}, {"ORC MELEE 1", 0xE800},
    {"ORC RANGE 2", 0xE810}, {"ORC MELEE 3", 0xE820}, {"ORC RANGE 4", 0xE830}, {"ORC SHAMAN", 0xE840},
    {"SALAMANDER", 0xE900}, {"SALAMANDER 2", 0xE910}, {"SHROOM", 0xEA00}, {"SKELETON 0", 0xEB00},
    {"SKELETON A", 0xEB10}, {"SKELETON B", 0xEB20}, {"VASH RI", 0xED00}, {"VASH RI 2", 0xED10},
    {"VASH RI 3", 0xED20}, {"ZELKIRRA DEMON", 0xE090}, {"THORNGALSKI", 0xE0E0}, {"ICE GOLEM", 0xE0F0},
    {"KLAV", 0xE0F1}, {"KEENING MAIDEN", 0xE0F2}, {"Brine wisp", 0xEF10}, {"DRAGON", 0x1200},
    {"DRAGON BLACK", 0x1201}, {"DRAGON SILVER", 0x1202}, {"DRAGON GREEN", 0x1203}, {"DRAGON AQUA", 0x1204},
    {"DRAGON BLUE", 0x1205}, {"DRAGON BROWN", 0x1206}, {"DRAGON MULTICOLOR", 0x1207}, {"DRAGON PURPLE", 0x1208},
    {"ZUMRATH", 0x1300}, {"ELEMENTAL EARTH", 0x7300}, {"ELEMENTAL EARTH SMALL", 0x7301}, {"TANGLEWEED HEAP", 0x7302},
    {"ELEMENTAL FIRE", 0x7310}, {"ELEMENTAL FIRE SMALL", 0x7311}, {"ELEMENTAL FIRE PURPLE", 0x7312},
    {"BURNING MAN", 0x7314}, {"ELEMENTAL AIR", 0x7320}, {"ELEMENTAL AIR SMALL", 0x7321}, {"TROLL", 0x7F00},
    {"TROLL SMALL", 0x7F0F}, {"CEREVORE", 0x7F01}, {"GLAREMAW", 0x7F02}, {"GLAREMAW SMALL", 0x7F15}, {"IMP", 0x7F03},
    {"GOLEM IRON", 0x7F04}, {"GOLEM CLAY", 0x7F07}, {"DJINNI", 0x7F05}, {"DJINNI LEGS", 0x7F06}, {"ORMUGG", 0x7F08},
    {"SCALEFIN", 0x7F09}, {"SCALEFIN LARGE", 0x7F23}, {"PANTHER", 0x7F0A}, {"LEOPARD", 0x7F0B}, {"PELLUQ", 0x7F0C},
    {"PELLUQ LARGE", 0x7F28}, {"LICH", 0x7F0D}, {"DUSTLICH", 0x7F0E}, {"TIGRAVEN", 0x7F10}, {"SHALE BRUTE", 0x7F11},
    {"VAMPIRE", 0x7F12}, {"VAMPIRE FEMALE", 0x7F22}, {"SNAKE", 0x7F13}, {"KESHVARRI", 0x7F14}, {"MOOSE", 0x7F16},
    {"RABBIT", 0x7F17}, {"DEER", 0x7F18}, {"DANCING SWORD", 0x7F19}, {"GROUNDHOG", 0x7F20}, {"PHEASANT", 0x7F21},
    {"SHADOW", 0x7703}, {"NOKH", 0x7F27}, {"NOKH FEMALE", 0x7F29}, {"PIRATE", 0x7F24}, {"SAILOR MAN", 0x7F2A},
    {"VOLNISH SOLDIER", 0x7F2C}, {"WYVERN FAMILIAR", 0x7F2D}, {"RAVER", 0x7F2E}, {"SPIDER SMALL", 0x7F2F},
    {"VESKA", 0x7F30}, {"ORSALINE", 0x7F31}, {"SCOURGE", 0x7F32}, {"MIST CREATURE", 0x7F35},
    {"GUTTER THIEF", 0x7F36}, {"DAX MALVREK", 0x7F37}, {"WIZARD EYE", 0x7F38}, {"BLOB MIST CREATURE", 0x7F39},
    {"HULA WIZARD", 0x7F3A}, {"ZENITH", 0x7F3B}, {"ANTIZENITH", 0x7F3C}, {"ORDALINE", 0x7F3D},
    {"FIRE GIANT", 0x7F3E}, {"FIRE GIANT OSKUR", 0x7F3F},
};
// Kept as int16_t to match the casts made where the index is stepped; the size of the whole table
// divided by that of one entry gives the number of entries.
constexpr int16_t kDebugAnimationCount = int16_t(sizeof(kDebugAnimations) / sizeof(kDebugAnimations[0]));
// Adding or removing an entry stops the build until this number is changed too. With 264 entries
// the last valid index is 263.
static_assert(kDebugAnimationCount == 264);

// Covers slots 0 to 9; both loops below must use the same bound, or an item would be taken off and
// not put back.
constexpr int kWornSlots = 10;
// A creature whose list type has this value is neither taken off the search map nor put on it
// here.
constexpr uint8_t kNoFootprintList = 2;

void Show(const CString& text)
{
    // Without a world screen the text is dropped and the caller carries on, so a change of
    // animation does not depend on its message.
    if (g_pTarvonPellix != nullptr && g_pTarvonPellix->m_pScreenWorld != nullptr)
        g_pTarvonPellix->m_pScreenWorld->DisplayText(CString(), text, -1);
}

} // namespace

// Works on the live creature: its animation object is replaced and its animation id overwritten,
// and nothing here remembers the earlier look. Without a leader, or with a leader that is not a
// creature, the call ends before the index or the level moves.
void CVasGame::DebugCycleAnimation(char key)
{
    if (key != '7' && key != '6' && key != '1')
        return;
    const int32_t leader = m_group.GetGroupLeader();
    CGameObject* object = nullptr;
    // The test for -1 comes before the cast, which would turn it into 4294967295 and look that up
    // as an id. The type test at the end is what makes the static_cast below valid.
    if (leader == -1 || m_objectRegistry.GetExclusive(uint32_t(leader), &object) != CGameObjectRegistry::kSuccess
        || object == nullptr || object->GetObjectType() != CGameObject::kTypeCreature)
        return;
    auto* creature = static_cast<CGameSprite*>(object);

    if (key == '1') {
        // The field holds the character code of a digit, not a number: '2' (50) becomes '3' (51),
        // and '4' wraps round to '1'.
        m_nDebugAnimationId = m_nDebugAnimationId >= '4' ? '1' : int16_t(m_nDebugAnimationId + 1);
        // With no animation there is nothing to dress, yet the level has already advanced and is
        // still shown.
        if (creature->m_pAnimation != nullptr)
            creature->m_pAnimation->EquipArmor(char(m_nDebugAnimationId), creature->GetEquipColors());
        // The cast to char prints the digit itself, so a stored 51 reads "Armor Level 3".
        Show(CString("Armor Level ") + CString(char(m_nDebugAnimationId)));
        return;
    }

    // Read once and used again at the end, so that the removal and the later return to the search
    // map stay paired whatever happens in between.
    const bool footprint = creature->GetListType() != kNoFootprintList;
    // Done while the old animation is still in place; the creature returns to the map only after
    // the new one is complete.
    if (footprint)
        creature->RemoveFromSearchMap();
    // The index wraps at both ends: '7' goes from 263 to 0 and '6' from 0 to 263. It moves before
    // it is used, so '7' at index 0 shows entry 1, "ZHERRO", not entry 0.
    if (key == '7')
        m_nDebugAnimationFrame = m_nDebugAnimationFrame >= kDebugAnimationCount - 1 ? 0 : int16_t(m_nDebugAnimationFrame + 1);
    else
        m_nDebugAnimationFrame = m_nDebugAnimationFrame <= 0 ? int16_t(kDebugAnimationCount - 1) : int16_t(m_nDebugAnimationFrame - 1);
    const DebugAnimation& entry = kDebugAnimations[m_nDebugAnimationFrame];

    // The worn items come off while the old animation still exists and go back on once the new one
    // is set, so that equipping them acts on the new body.
    for (int slot = 0; slot < kWornSlots; ++slot)
        creature->UnequipSlot(slot, 1);
    // The creature owns its animation, and deleting a null one is harmless. Until the assignment
    // below the pointer is stale, so the creation call is given only the id, the colours and the
    // direction, and nothing may be put between the two steps that reads m_pAnimation.
    delete creature->m_pAnimation;
    creature->m_pAnimation =
        CGameAnimationType::CreateAnimationType(entry.id, creature->m_baseStats.m_colors, creature->m_nDirection);
    // Set before the items go back on, so that the id and the animation object already agree while
    // EquipSlot runs.
    creature->m_animationId = entry.id;
    for (int slot = 0; slot < kWornSlots; ++slot)
        creature->EquipSlot(slot, 1);
    // The new object knows nothing of what the creature was doing, so it is handed the creature's
    // current sequence. The test covers an id for which no animation was created.
    if (creature->m_pAnimation != nullptr)
        creature->m_pAnimation->SetSequence(creature->m_nSequence);
    Show(CString(entry.name));
    // The last step, so the creature is back on the map only with its new animation, items and
    // sequence in place.
    if (footprint)
        creature->AddToSearchMap(0);
}
