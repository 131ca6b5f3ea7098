/*
 * Gives every creature colour number a fixed 24-bit colour and offers three choice lists of those
 * numbers ordered by hue. The colour table is built on first use, and the lists are sorted on
 * their own first use by the table's colours, so changing a table colour can move entries in a
 * list. Both stay constant afterwards, and GetList returns pointers into the lists that callers
 * must not free.
 */
#include "tarvon/creature/CreatureColors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace CreatureColors {

namespace {

uint32_t Pack(double r, double g, double b)
{
    auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return byte(r) | byte(g) << 8 | byte(b) << 16;
}

// Numbers without an established colour get a spread of hues at a few
// saturations and brightnesses, so neighbouring numbers stay apart.
uint32_t Generated(int n)
{
    // For n = 10 the hue is 470 % 360 = 110 degrees, or 1.83 sectors, with saturation 0.60 and
    // value 0.99. That makes c = 0.594, x = 0.099 and m = 0.396; sector 1 gives red 0.495, green
    // 0.99 and blue 0.396, packed as 0x65FC7E.
    const double hue = double((n * 47) % 360) / 60.0;
    const double saturation = 0.35 + 0.25 * double((n / 7) % 3);
    const double value = 0.45 + 0.18 * double((n / 3) % 4);
    const double c = value * saturation;
    const double x = c * (1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0));
    const double m = value - c;
    double r = 0, g = 0, b = 0;
    switch (int(hue)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    return Pack(r + m, g + m, b + m);
}

const std::array<uint32_t, 256>& Table()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (int n = 0; n < 256; ++n)
            t[size_t(n)] = Generated(n);
        // The fixed colours replace generated ones, so they must follow the loop.
        t[0] = 0x7B7174;
        t[1] = 0x4F7DA2;
        t[2] = 0x6ABCED;
        t[3] = 0x41A0D3;
        // The bright marker and name colours.
        t[74] = 0xFFFFFF;
        t[76] = 0x0000FF;
        t[77] = 0x00FF00;
        t[78] = 0xFA0000;
        t[254] = 0;
        t[255] = 0x626261;
        return t;
    }();
    return table;
}

// Hue in degrees, or a negative value for a grey.
double Hue(uint32_t color)
{
    const int r = int(color & 0xFF), g = int(color >> 8 & 0xFF), b = int(color >> 16 & 0xFF);
    const int max = std::max({r, g, b}), min = std::min({r, g, b});
    const double d = max - min;
    if (d == 0)
        return -1;
    double hue;
    if (r == max)
        hue = (g - b) / d;
    else if (g == max)
        hue = (b - r) / d + 2;
    else
        hue = (r - g) / d + 4;
    hue *= 60;
    // With red largest and blue above green the hue is negative: -30 wraps to 330. Real hues thus
    // never meet the -1 of a grey.
    return hue < 0 ? hue + 360 : hue;
}

// Both ends of a run are included and repeats are kept: 89, named twice for the second list, is
// stored and counted twice.
std::vector<uint8_t> Range(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<uint8_t> out;
    for (const auto& [from, to] : runs)
        for (int n = from; n <= to; ++n)
            out.push_back(uint8_t(n));
    return out;
}

// The comparison is not a strict order (greys equal everything), so the
// lists are put in order by insertion, which never leaves its bounds.
void SortByHue(std::vector<uint8_t>& list)
{
    for (size_t i = 1; i < list.size(); ++i) {
        const uint8_t value = list[i];
        size_t j = i;
        // An entry moves only past hues at least one whole degree greater, so closer neighbours
        // keep the order of the runs.
        while (j > 0 && CompareHue(GetColor(list[j - 1]), GetColor(value)) > 0) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = value;
    }
}

struct Lists {
    std::vector<uint8_t> lists[3];
    Lists()
    {
        // The indices follow the enum List (Hair, Skin, Clothing), because GetList casts the enum
        // to an index.
        lists[0] = Range({{0, 7}, {79, 82}, {110, 111}, {147, 151}, {160, 160}, {171, 171}, {177, 182},
                          {193, 194}, {98, 99}, {107, 107}, {112, 112}});
        lists[1] = Range({{8, 20}, {83, 90}, {105, 109}, {112, 114}, {152, 156}, {89, 89}, {11, 11}, {159, 159},
                          {161, 170}, {172, 174}, {189, 189}, {157, 157}});
        lists[2] = Range({{21, 40}, {42, 61}, {63, 66}, {91, 104}, {116, 134}, {63, 63}, {66, 66}, {137, 146},
                          {150, 151}, {175, 176}, {183, 188}, {190, 192}, {195, 199}, {107, 107}, {8, 8},
                          {41, 41}, {86, 86}, {136, 136}, {87, 87}, {80, 80}, {19, 19}, {112, 112}, {67, 67},
                          {169, 169}, {182, 182}, {70, 70}, {79, 79}, {83, 83}, {172, 172}, {153, 153},
                          {105, 105}, {174, 174}});
        for (auto& list : lists)
            SortByHue(list);
    }
};

const Lists& SortedLists()
{
    static const Lists lists;
    return lists;
}

} // namespace

uint32_t GetColor(uint8_t number)
{
    return Table()[number];
}

int32_t CompareHue(uint32_t a, uint32_t b)
{
    const double ha = Hue(a), hb = Hue(b);
    if (ha < 0 || hb < 0)
        return 0;
    // The cast drops the fraction, so hues 120.9 and 120.0 compare equal. The scale does not wrap:
    // 359 against 1 gives 358, not -2.
    return int32_t(ha - hb);
}

const uint8_t* GetList(List list, int32_t& count)
{
    const std::vector<uint8_t>& v = SortedLists().lists[int(list)];
    count = int32_t(v.size());
    return v.data();
}

int32_t GetListPosition(List list, uint8_t number)
{
    int32_t count = 0;
    const uint8_t* entries = GetList(list, count);
    for (int32_t i = 0; i < count; ++i)
        if (entries[i] == number)
            return i;
    return -1;
}

const uint8_t* GetColorChoiceList(int32_t location, int32_t& count)
{
    // Set before the switch so that a location without a list leaves -1, which GetColorChoiceCount
    // passes on.
    count = -1;
    switch (location) {
    case 1:
    case 2:
        return GetList(List::Clothing, count);
    case 3:
        return GetList(List::Skin, count);
    case 6:
        return GetList(List::Hair, count);
    default:
        return nullptr;
    }
}

int32_t GetColorChoiceCount(int32_t location)
{
    int32_t count = -1;
    GetColorChoiceList(location, count);
    return count;
}

} // namespace CreatureColors
