/*
 * Maps resource type numbers to file extensions and back by linear search over one constant table,
 * which also backs the enumeration by index, so the two directions cannot disagree.
 */
#include "pellix/resman/ResTypes.h"

#include <strings.h>

namespace {

struct TypeEntry {
    int nType;
    const char* szExtension;
};

// Rows stay in ascending number order because dimmTypeAt hands them out by position. No row may
// use 0, which the lookups return for "unknown".
constexpr TypeEntry kTypes[] = {
    {1, "bmp"},     {2, "mve"},     {3, "tga"},     {4, "wav"},     {5, "wfx"},
    {6, "plt"},     {1000, "cev"},  {1001, "wed"},  {1002, "chu"},  {1003, "tis"},
    {1004, "mos"},  {1005, "itm"},  {1006, "spl"},  {1007, "qsc"},  {1008, "ids"},
    {1009, "cre"},  {1010, "are"},  {1011, "dlg"},  {1012, "2da"},  {1013, "gam"},
    {1014, "sto"},  {1015, "wmp"},  {1016, "eff"},  {1017, "qx"},   {1018, "chr"},
    {1019, "vvc"},  {1020, "vef"},  {1021, "pro"},  {1022, "bio"},  {1023, "wbm"},
    {1026, "gui"},  {1027, "sql"},  {1028, "pvrz"}, {1029, "glsl"}, {1030, "tot"},
    {1031, "toh"},  {1032, "menu"}, {1033, "lua"},  {1034, "ttf"},  {1035, "png"},
    {2050, "ini"},
};

} // namespace

const char* dimmTypeToExtension(int nType)
{
    for (const TypeEntry& e : kTypes)
        if (e.nType == nType)
            return e.szExtension;
    return "";
}

int dimmExtensionToType(const char* szExtension)
{
    if (szExtension == nullptr || *szExtension == '\0')
        return 0;
    // Comparing stops at a terminator or after four characters: "BMP" gives 1, "bm" gives 0, and
    // "glslx" gives 1029 because its fifth character is not looked at.
    for (const TypeEntry& e : kTypes)
        if (strncasecmp(e.szExtension, szExtension, 4) == 0)
            return e.nType;
    return 0;
}

int dimmTypeCount()
{
    return int(sizeof(kTypes) / sizeof(kTypes[0]));
}

int dimmTypeAt(int nIndex)
{
    return nIndex >= 0 && nIndex < dimmTypeCount() ? kTypes[nIndex].nType : 0;
}
