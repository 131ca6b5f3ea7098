// The paragraph of an item's description that says who may use it, and
// the item as a Lua table for the menus. The words are all engine strings;
// the program only chooses and orders them.

#include "tarvon/rules/CItem.h"

#include "pellix/app/EngineIdentity.h"
#include "pellix/lua/PellixLua.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"

#include <lua.hpp>

#include <initializer_list>

namespace {

constexpr uint32_t kHeadingUsable = 0xF004CC;
constexpr uint32_t kHeadingNotUsable = 0xF004CA;
constexpr uint32_t kEveryoneBarred = 0xF0050A;
constexpr uint32_t kMageText = 0xF0050B;
// This bit belongs to the usability word and the next one to the kit word; the two words must not
// be mixed up.
constexpr uint32_t kMageBit = 0x40000;
constexpr uint32_t kMageKitBit = 0x4000;

CString Text(uint32_t strref)
{
    return GameFetchText(strref);
}

// Each line begins with its line break, so a heading can be put straight in front of a finished
// list, and a list without entries stays empty and can be tested as such.
void AddLine(CString& list, const CString& text)
{
    list += "\n";
    list += text;
}

// An alignment is one bit of each axis: law-chaos 0x01, 0x20, 0x10 and
// good-evil 0x04, 0x02, 0x08.
uint32_t AlignmentText(uint32_t a, uint32_t b)
{
    struct Entry {
        uint32_t a, b, strref;
    };
    static const Entry kEntries[] = {
        {0x01, 0x04, 0xF00387}, {0x01, 0x02, 0xF00386}, {0x01, 0x08, 0xF00388},
        {0x20, 0x04, 0xF0045F}, {0x20, 0x02, 0xF0045E}, {0x20, 0x08, 0xF004C7},
        {0x10, 0x04, 0xF0043A}, {0x10, 0x02, 0xF00439}, {0x10, 0x08, 0xF0043B},
    };
    // The callers pass only the nine listed pairs, so the value after the loop is not reached from
    // them.
    for (const Entry& entry : kEntries)
        if (entry.a == a && entry.b == b)
            return entry.strref;
    return 0xFFFFFFFF;
}

// Classes with their text; 0x40000000 has two entries.
struct ClassEntry {
    uint32_t bit;
    uint32_t strref;
};
// The order here is the order of the lines in the text. The doubled bit puts two lines in a list,
// one for each of its texts.
constexpr ClassEntry kNotUsableClasses[] = {
    {0x40, 0xF00343},     {0x80, 0xF0038D},     {0x40000000, 0xF003C7}, {0x800, 0xF00461},       {0x40000, 0xF0050B},
    {0x20000000, 0xF00459}, {0x100000, 0xF0046D}, {0x200000, 0xF0047E},  {0x40000000, 0xF0052E}, {0x400000, 0xF004BF},
};

// Serves the names of multi-class components, where one text per bit is needed: bit 0x40000000
// gives 0xF003C7 and never 0xF0052E.
uint32_t ClassText(uint32_t bit)
{
    for (const ClassEntry& entry : kNotUsableClasses)
        if (entry.bit == bit)
            return entry.strref; // the first entry of 0x40000000
    return 0xFFFFFFFF;
}

// The components are bits of the same usability word. A pair fills its third place with 0, which
// ends the list.
struct MultiEntry {
    uint32_t bit;
    uint32_t components[3];
};
constexpr MultiEntry kMultiClasses[] = {
    {0x100, {0x80, 0x40000, 0}},          {0x200, {0x80, 0x400000, 0}},        {0x400, {0x80, 0x200000, 0}},
    {0x1000, {0x800, 0x40000000, 0}},     {0x2000, {0x800, 0x40000, 0}},       {0x4000, {0x800, 0x80, 0}},
    {0x8000, {0x800, 0x40000, 0x80}},     {0x10000, {0x800, 0x40000, 0x400000}}, {0x20000, {0x800, 0x400000, 0}},
    {0x80000, {0x40000, 0x400000, 0}},
};

// Joins the component names in table order, so 0x4000 gives the text of 0x800, a slash and the
// text of 0x80.
CString MultiText(const MultiEntry& entry)
{
    CString text;
    for (uint32_t component : entry.components) {
        if (component == 0)
            break;
        if (!text.IsEmpty())
            text += " / ";
        text += Text(ClassText(component));
    }
    return text;
}

// Tells whether a barred multi-class needs a line of its own. With 0x2000 and 0x800 barred,
// component 0x40000 is still allowed and the line is needed; with 0x40000 barred as well, the
// lines of the single classes already cover it.
bool AnyComponentAllowed(const MultiEntry& entry, uint32_t notUsableBy)
{
    for (uint32_t component : entry.components)
        if (component != 0 && (notUsableBy & component) == 0)
            return true;
    return false;
}

constexpr ClassEntry kRaces[] = {{0x1000000, 0xF003C9}, {0x800000, 0xF003CA},  {0x10000000, 0xF003F2},
                                 {0x80000000, 0xF003F7}, {0x2000000, 0xF003F8}, {0x4000000, 0xF003F6},
                                 {0x8000000, 0xF00400}};

// The bit is looked up in the kit word, but the parent in the usability word, where it stands for
// the kit's class.
struct KitEntry {
    uint32_t bit;
    uint32_t parent; // 0: none
    uint32_t strref;
};
constexpr KitEntry kKits[] = {
    {0x1, 0x800, 0xF00419},        {0x2, 0x800, 0xF00434},         {0x4, 0x800, 0xF00423},
    {0x8, 0x100000, 0xF0041C},     {0x10, 0x100000, 0xF00421},     {0x20, 0x100000, 0xF00432},
    {0x40, 0x40000, 0xF00424},     {0x80, 0x40000, 0xF00425},      {0x100, 0x40000, 0xF00426},
    {0x200, 0x40000, 0xF00427},    {0x400, 0x40000, 0xF00429},     {0x800, 0x40000, 0xF0042A},
    {0x1000, 0x40000, 0xF0042B},   {0x2000, 0x40000, 0xF0042C},    {0x4000, 0x40000, 0xF00428},
    {0x8000, 0x200000, 0xF0041D},  {0x10000, 0x200000, 0xF0042F},  {0x20000, 0x200000, 0xF00418},
    {0x40000, 0x400000, 0xF00416}, {0x80000, 0x400000, 0xF0041B},  {0x100000, 0x400000, 0xF00430},
    {0x200000, 0x40, 0xF0041A},    {0x400000, 0x40, 0xF00422},     {0x800000, 0x40, 0xF0042E},
    {0x1000000, 0x80, 0xF00420},   {0x2000000, 0x80, 0xF0041E},    {0x4000000, 0x80, 0xF0041F},
    {0x8000000, 0x40000000, 0xF00431}, {0x10000000, 0x40000000, 0xF0042D}, {0x20000000, 0x40000000, 0xF00417},
    {0x40000000, 0, 0xF00342},     {0x80000000, 0x40000, 0xF00433},
};

// The callers ask for bits that are in the table; the first entry is returned for others so that
// the reference has something to refer to.
const KitEntry& Kit(uint32_t bit)
{
    for (const KitEntry& entry : kKits)
        if (entry.bit == bit)
            return entry;
    return kKits[0];
}

// The mage's name as far as its kits allow: with the plain-mage kit bit
// set, the first mage kit still allowed stands for the class.
CString MageName(uint32_t kits)
{
    if ((kits & kMageKitBit) == 0)
        return Text(kMageText);
    // With a kit word of 0x4000 the answer is the text of kit 0x40, and with 0x4040 that of kit
    // 0x80. If all nine are barred, the plain text is used after all.
    for (uint32_t bit : {0x40u, 0x80u, 0x100u, 0x200u, 0x400u, 0x800u, 0x1000u, 0x2000u, 0x80000000u})
        if ((kits & bit) == 0)
            return Text(Kit(bit).strref);
    return Text(kMageText);
}

// Turns the barred axis bits into whole alignments, naming each one once. For 0x03 the first block
// gives three, and bit 0x02 then adds the two that do not contain 0x01, which makes five.
void AddExcludedAlignments(uint32_t n, CString& list)
{
    auto add = [&](uint32_t a, uint32_t b) { AddLine(list, Text(AlignmentText(a, b))); };
    if (n & 0x01) {
        add(0x01, 0x04);
        add(0x01, 0x02);
        add(0x01, 0x08);
    }
    for (uint32_t goodEvil : {0x02u, 0x04u, 0x08u}) {
        if ((n & goodEvil) == 0)
            continue;
        // The block above has already listed this pair when 0x01 is barred.
        if ((n & 0x01) == 0)
            add(0x01, goodEvil);
        add(0x20, goodEvil);
        add(0x10, goodEvil);
    }
    for (uint32_t lawChaos : {0x10u, 0x20u})
        if (n & lawChaos)
            for (uint32_t goodEvil : {0x04u, 0x02u, 0x08u})
                if ((n & goodEvil) == 0)
                    add(lawChaos, goodEvil);
}

// Fills both lists from the usability word, leaving GetUsabilityText to choose which one is shown.
// The order of the steps is the order of the lines.
void BuildFromNotUsableWord(uint32_t n, uint32_t k, CString& notUsable, CString& usable)
{
    AddExcludedAlignments(n, notUsable);
    for (const ClassEntry& entry : kNotUsableClasses)
        if (n & entry.bit)
            AddLine(notUsable, Text(entry.strref));
    for (const MultiEntry& entry : kMultiClasses)
        if ((n & entry.bit) && AnyComponentAllowed(entry, n))
            AddLine(notUsable, MultiText(entry));
    for (const ClassEntry& entry : kRaces)
        if (n & entry.bit)
            AddLine(notUsable, Text(entry.strref));

    // The allowed alignments are listed only when at least one alignment bit is barred; otherwise
    // all nine would appear and say nothing.
    if (n & 0x3F) {
        static const uint32_t kOrder[9][2] = {{0x01, 0x04}, {0x01, 0x02}, {0x01, 0x08}, {0x20, 0x02}, {0x20, 0x08},
                                              {0x10, 0x02}, {0x20, 0x04}, {0x10, 0x04}, {0x10, 0x08}};
        for (const auto& pair : kOrder)
            if ((n & pair[0]) == 0 && (n & pair[1]) == 0)
                AddLine(usable, Text(AlignmentText(pair[0], pair[1])));
    }
    // The mage is left out because its wording depends on the kit word; it is handled further
    // down.
    for (const ClassEntry& entry : kNotUsableClasses)
        if (entry.bit != kMageBit && (n & entry.bit) == 0)
            AddLine(usable, Text(entry.strref));
    const CString mage = MageName(k);
    auto excluded = [n](std::initializer_list<uint32_t> bits) {
        for (uint32_t bit : bits)
            if (n & bit)
                return true;
        return false;
    };
    for (const MultiEntry& entry : kMultiClasses) {
        if (n & entry.bit)
            continue;
        switch (entry.bit) {
        // This pair and the next contain the mage, so they are put together by hand with the name
        // its kits allow.
        case 0x100: AddLine(usable, Text(0xF0038D) + " / " + mage); break;
        case 0x2000: AddLine(usable, Text(0xF00461) + " / " + mage); break;
        case 0x80000:
            // The mage itself comes just before this one.
            break;
        default:
            // An allowed multi-class gets a line only if one of its components is barred, since
            // otherwise the single classes already tell the reader. The 0 that fills a pair
            // matches no bit.
            if (excluded({entry.components[0], entry.components[1], entry.components[2]}))
                AddLine(usable, MultiText(entry));
        }
    }
    // When the plain-mage kit bit is barred, no plain line is added here, and the kits that remain
    // are listed by BuildFromKitWord.
    if ((n & kMageBit) == 0 && (k & kMageKitBit) == 0)
        AddLine(usable, Text(kMageText));
    if ((n & 0x80000) == 0)
        AddLine(usable, mage + " / " + Text(0xF004BF));
    // As with the alignments, the allowed races are worth listing only when some race is barred.
    bool anyRace = false;
    for (const ClassEntry& entry : kRaces)
        anyRace = anyRace || (n & entry.bit);
    if (anyRace)
        for (const ClassEntry& entry : kRaces)
            if ((n & entry.bit) == 0)
                AddLine(usable, Text(entry.strref));
}

void BuildFromKitWord(uint32_t n, uint32_t k, CString& notUsable, CString& usable)
{
    // A kit whose class is barred is left out of both lists, because the class line already covers
    // it. With kit word 0x1, the text 0xF00419 is listed as barred, but not if 0x800 is barred
    // too.
    auto parentAllowed = [n](const KitEntry& entry) { return entry.parent == 0 || (n & entry.parent) == 0; };
    // The plain-mage kit goes first among the barred kits, ahead of its place in the table, and
    // the two loops below skip it.
    if (k & kMageKitBit && parentAllowed(Kit(kMageKitBit)))
        AddLine(notUsable, Text(Kit(kMageKitBit).strref));
    for (const KitEntry& entry : kKits)
        if (entry.bit != kMageKitBit && (k & entry.bit) && parentAllowed(entry))
            AddLine(notUsable, Text(entry.strref));
    for (const KitEntry& entry : kKits)
        if (entry.bit != kMageKitBit && (k & entry.bit) == 0 && parentAllowed(entry))
            AddLine(usable, Text(entry.strref));
}

} // namespace

// Builds the barred and the allowed list and returns the one that says it more briefly, unless a
// named user, a complete ban or an effect's own wording decides first.
CString CItem::GetUsabilityText()
{
    const uint32_t n = GetUsabilityFlags();
    const uint32_t k = GetKitUsabilityFlags();
    CVasGame* game = GameGetGame();
    const int32_t f = game ? game->m_ruleTables.GetItemUseFlag(GetResRef()) : 0;
    auto userText = [&] {
        CString text = Text(kHeadingUsable);
        AddLine(text, game ? game->m_ruleTables.GetItemUseUserName(GetResRef()) : CString());
        return text;
    };
    // A user named by the rule tables replaces the lists as soon as either word restricts
    // something. With both words 0 this waits until the end, so that the usability effects can
    // speak first.
    if ((n != 0 || k != 0) && (f & 0x3))
        return userText();
    if (n == 0xFFFFFFFF) {
        CString text = Text(kHeadingNotUsable);
        AddLine(text, Text(kEveryoneBarred));
        return text;
    }
    CString notUsable, usable, only;
    // A zero word must be skipped and not passed on: the builder would find nothing barred and
    // list the classes as usable. The same holds for the kits below.
    if (n != 0)
        BuildFromNotUsableWord(n, k, notUsable, usable);
    if (k != 0)
        BuildFromKitWord(n, k, notUsable, usable);
    const CGameEffectUsabilityList& effects = GetUsabilityEffects();
    for (POSITION position = effects.GetHeadPosition(); position;) {
        const CGameEffectUsability* effect = effects.GetNext(position);
        // Here m_special is the text to show, and 0 adds no line. A level of 1 sends it to the
        // list of sole users, other levels to the barred list.
        if (effect->m_special != 0)
            AddLine(effect->m_spellLevel == 1 ? only : notUsable, Text(effect->m_special));
    }
    // Sole users make the other two lists irrelevant, so they are dropped.
    if (!only.IsEmpty())
        return Text(kHeadingUsable) + only;
    // Lengths are compared in characters of finished text: 40 barred against 200 allowed shows the
    // barred list, while equal lengths go on to the allowed one.
    if ((!notUsable.IsEmpty() && notUsable.GetLength() < usable.GetLength()) || !effects.IsEmpty())
        return Text(kHeadingNotUsable) + notUsable;
    if (!usable.IsEmpty())
        return Text(kHeadingUsable) + usable;
    if (f & 0x3)
        return userText();
    return CString();
}

// Leaves one new value on the Lua stack, or nothing without a Lua state, so the stack is as the
// caller left it in that case.
void CItem::PushLuaTable(int bNoDescription)
{
    lua_State* L = PellixGetLua();
    if (L == nullptr)
        return;
    // The value is pushed on top of the table, which is why the table is at -2; lua_setfield pops
    // the value again and leaves the table on top for the next key.
    auto setText = [L](const char* key, const CString& value) {
        lua_pushstring(L, value.GetString());
        lua_setfield(L, -2, key);
    };
    auto setNumber = [L](const char* key, lua_Number value) {
        lua_pushnumber(L, value);
        lua_setfield(L, -2, key);
    };
    lua_newtable(L);
    setText("name", GameFetchText(uint32_t(GetNameStrref())));
    setText("icon", GetIconResRef().GetResRefStr());
    // The first usage count is a number of pieces only for a stackable item; for others it holds
    // charges, so 0 is given here.
    setNumber("count", GetMaxStackAmount() >= 2 ? m_useCount1 : 0);
    setText("res", GetResRef().GetResRefStr());
    const uint16_t charges = GetMaxUsageCount(0);
    // Uses are shown for an identified item with a maximum other than 0 and 1000. In engine mode 2
    // a maximum of 1 is hidden as well, so such an item reports 0 there and its remaining charge
    // in other modes.
    const bool showUses = (m_flags & kIdentified) && !IsStackable() && charges != 0 && charges != 1000
        && (g_engineIdentity.engineMode != 2 || charges >= 2);
    setNumber("usages", showUses ? GetUsageCount(0) : 0);
    CString description;
    // Skipping the description also skips building the usability paragraph, which walks all the
    // tables above.
    if (!bNoDescription) {
        description = GameFetchText(uint32_t(GetDescriptionStrref()));
        description += "\n\n";
        description += GetUsabilityText();
    }
    setText("description", description);
    setText("descPicture", GetDescriptionPicture().GetResRefStr());
    setNumber("identified", (m_flags & kIdentified) ? 1 : 0);
    CVasGame* game = GameGetGame();
    setText("tint", game ? game->GetItemUsabilityTint(this).GetResRefStr() : CString());
    setNumber("isBag", GetItemType() == 36 ? 1 : 0);
}
