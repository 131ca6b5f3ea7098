#include "tests/e2e/SampleBodyChecks.h"

#include "tests/e2e/SamplePriestChecks.h"
#include "tests/e2e/SampleScreenshot.h"
#include "tests/support/GameProcess.h"
#include "tools/mkinstall/SampleCreatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

using mkinstall::BadgeOffset;
using mkinstall::SampleBodyCell;

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        parts.push_back(part);
    return parts;
}

// The centre pixel of badge square (column, row) for a badge whose file
// corner lies at the window point, drawn as it stands or mirrored about the
// foot point.
void Square(const SampleScreenshot& picture, int wx, int y, int dx, bool mirrored, int column, int row,
            uint8_t (&rgb)[3])
{
    const int x = mirrored ? wx - dx - datakit::kBadgeSquare * (column + 1) : wx + dx + datakit::kBadgeSquare * column;
    const int px = x + 1, py = y + datakit::kBadgeSquare * row + 1;
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (px < 0 || py < 0 || px >= picture.width || py >= picture.height)
        return;
    const unsigned char* p = picture.At(px, py);
    rgb[0] = p[0], rgb[1] = p[1], rgb[2] = p[2];
}

bool Marker(const uint8_t (&white)[3], const uint8_t (&black)[3])
{
    const int low = std::min({white[0], white[1], white[2]}), high = std::max({white[0], white[1], white[2]});
    return low >= 60 && high - low <= 24 && std::max({black[0], black[1], black[2]}) * 4 < low;
}

struct Layer {
    const char* name;
    BadgeOffset offset;
    // The files any of which may show, the cycles, the frame (-1: any of
    // the cycle's), mirrored or not.
    std::vector<std::string> files;
    std::vector<int> cycles;
    int frame = -1;
    bool mirrored = false;
};

Layer MakeLayer(const char* name, BadgeOffset offset, std::vector<std::string> files = {})
{
    Layer layer;
    layer.name = name;
    layer.offset = offset;
    layer.files = std::move(files);
    return layer;
}

// Stored facing and mirroring of the kinds that store nine facings and
// draw the others mirrored.
int StoredNine(int direction) { return direction <= 8 ? direction : 16 - direction; }

// The kinds that keep the facings past an extend direction in extend files
// draw them mirrored from their base files instead while the program's
// mirror switch ("Sprite Mirror") is on, as the sample plays: the facing
// pair a direction draws, and whether mirrored. `shift` is 17 for the kinds
// that count pairs from 17 - facing and 15 for the one that counts from 15.
int MirroredPair(int direction, int extend, int shift)
{
    return direction > extend ? ((shift - direction) % 16) / 2 : direction / 2;
}

// What the party's items put on the paper doll: the armour's level, the
// weapon's and the shield's codes (tools/mkinstall SampleFight and
// SampleEquipment give the items their codes).
struct Dress {
    char armour = '1';
    std::string weapon, shield;
    bool bow = false;
};

Dress DressOf(const LoggedBody& b)
{
    Dress dress;
    for (const std::string& item : b.items) {
        if (item == "LEATHER1")
            dress.armour = std::max(dress.armour, '2');
        if (item == "CHAIN01")
            dress.armour = '3';
        if (item == "SWORD01" && dress.weapon.empty())
            dress.weapon = mkinstall::kSwordCode;
        if (item == "BOW01" && dress.weapon.empty())
            dress.weapon = mkinstall::kBowCode, dress.bow = true;
        if (item == "SHIELD01")
            dress.shield = mkinstall::kShieldCode;
    }
    return dress;
}

// The paper doll: the file and cycle group of each sequence (the split
// digit names the group's file), nine stored facings; the body's letter
// and level by the armour worn; the weapon and shield layers in the files
// their codes name, beside the body in the same cycle and frame, put away
// while it casts and twitches.
std::vector<Layer> PaperDollLayers(const LoggedBody& b)
{
    const Dress dress = DressOf(b);
    const std::string body =
        std::string(mkinstall::kPaperDollPrefix) + (dress.armour == '3' ? 'C' : 'B') + dress.armour;
    std::vector<std::pair<std::string, int>> choices;  // suffix, group
    bool weapons = true;
    switch (b.sequence) {
    case 10: choices = {{"G11", 0}}; break;
    case 7: choices = {{"G1", 1}}; break;
    case 6: choices = {{"G12", 2}, {"G17", 7}, {"G18", 8}}; break;
    case 4: choices = {{"G14", 4}}; break;
    case 5: choices = {{"G15", 5}}; break;
    case 9: choices = {{"G16", 6}}, weapons = false; break;
    case 1: choices = {{"G19", 9}}; break;
    case 16: choices = {{"G19", 10}}; break;
    case 2: choices = {{"CA", 1}, {"CA", 3}, {"CA", 5}, {"CA", 7}}, weapons = false; break;
    case 3: choices = {{"CA", 0}, {"CA", 2}, {"CA", 4}, {"CA", 6}}, weapons = false; break;
    case 0: choices = {{b.requested == 12 ? "A3" : b.requested == 13 ? "A5" : "A1", 0}}; break;
    case 8: choices = {{"SA", 0}}; break;
    default: break;
    }
    const int stored = StoredNine(b.direction);
    // A layer's file for the body's: its standing file for every split
    // file of the body, its attack and shooting files as the body's.
    const auto layerFile = [](const std::string& prefix, const std::string& suffix) {
        return prefix + (suffix[0] == 'G' ? std::string("G1") : suffix);
    };
    Layer figure = MakeLayer("body", mkinstall::kHumanBodyBadge);
    Layer weapon = MakeLayer("weapon", mkinstall::kHumanWeaponBadge);
    Layer shield = MakeLayer("shield", mkinstall::kHumanShieldBadge);
    for (const auto& [suffix, group] : choices) {
        figure.files.push_back(body + suffix);
        weapon.files.push_back(layerFile(mkinstall::kPaperDollLayerPrefix + dress.weapon, suffix));
        shield.files.push_back(layerFile(mkinstall::kPaperDollLayerPrefix + dress.shield, suffix));
        for (Layer* layer : {&figure, &weapon, &shield})
            layer->cycles.push_back(9 * group + stored);
    }
    std::vector<Layer> layers = {figure};
    if (weapons && !dress.weapon.empty())
        layers.push_back(weapon);
    if (weapons && !dress.shield.empty())
        layers.push_back(shield);
    for (Layer& layer : layers) {
        layer.frame = b.frame;
        layer.mirrored = b.direction > 8;
    }
    return layers;
}

// The town-static figures: sixteen facings per group, the facing the body
// was made with, never mirrored.
std::vector<Layer> TownLayers(const LoggedBody& b, const char* cell)
{
    int group = -1;
    switch (b.sequence) {
    case 1:
    case 5:
    case 16: group = 3; break;
    case 4: group = 2; break;
    case 6: group = 1; break;
    case 9: group = 4; break;
    case 7: group = 0; break;
    default: break;
    }
    Layer layer = MakeLayer("body", mkinstall::kHumanBodyBadge, {cell});
    if (group >= 0 && b.cycle >= 0)
        layer.cycles = {16 * group + b.cycle % 16};
    layer.frame = b.frame;
    return {layer};
}

// A body of one layer in groups of eight facing pairs, the facings past
// the ninth drawn mirrored: its file and its group (-1: any).
std::vector<Layer> PairedBody(const LoggedBody& b, BadgeOffset badge, const std::string& file, int group)
{
    Layer layer = MakeLayer("body", badge, {file});
    if (group >= 0)
        layer.cycles = {8 * group + MirroredPair(b.direction, 9, 17)};
    layer.mirrored = b.direction > 9;
    return {layer};
}

// The cow: groups of eight facing pairs, the facings past the ninth drawn
// mirrored.
std::vector<Layer> CowLayers(const LoggedBody& b)
{
    int group = -1;
    switch (b.sequence) {
    case 10: group = 0; break;
    case 2:
    case 3:
    case 7: group = 1; break;
    case 6: group = 2; break;
    case 4: group = 3; break;
    case 1:
    case 5:
    case 16: group = 4; break;
    case 9: group = 5; break;
    default: break;
    }
    return PairedBody(b, mkinstall::kCowBadge, std::string(mkinstall::kCowPrefix) + "G1", group);
}

// The horse: groups of eight facing pairs, the facings past the seventh
// drawn mirrored.
std::vector<Layer> HorseLayers(const LoggedBody& b)
{
    int group = 0;
    switch (b.sequence) {
    case 1:
    case 5:
    case 16: group = 3; break;
    case 4: group = 2; break;
    case 6: group = 1; break;
    case 9: group = 4; break;
    default: break;
    }
    Layer layer = MakeLayer("body", mkinstall::kHorseBadge, {std::string(mkinstall::kHorsePrefix) + "G1"});
    layer.cycles = {8 * group + MirroredPair(b.direction, 7, 15)};
    layer.mirrored = b.direction > 7;
    return {layer};
}

// The dog: two files of eight facing pairs, the facings past the ninth
// drawn mirrored.
std::vector<Layer> DogLayers(const LoggedBody& b)
{
    int group = -1;
    bool attacks = false;
    switch (b.sequence) {
    case 10: group = 0; break;
    case 2:
    case 3:
    case 7: group = 1; break;
    case 6: group = 2; break;
    case 4: group = 3; break;
    case 1:
    case 5:
    case 16: group = 4; break;
    case 9: group = 5; break;
    case 8: group = 2, attacks = true; break;
    case 0: group = b.requested == 12 ? 1 : 0, attacks = true; break;
    default: break;
    }
    return PairedBody(b, mkinstall::kDogBadge, std::string(mkinstall::kDogPrefix) + (attacks ? "G2" : "G1"), group);
}

// The ox: three files of eight facing pairs (head turn, standing and
// walking; two attacks; casting, damage, lying and twitching), the facings
// past the ninth drawn mirrored.
std::vector<Layer> OxLayers(const LoggedBody& b)
{
    int file = 1, group = -1;
    switch (b.sequence) {
    case 6: group = 0; break;
    case 3:
    case 7:
    case 8:
    case 14:
    case 15: group = 1; break;
    case 10: group = 2; break;
    case 0: file = 2, group = b.requested == 12 ? 1 : 0; break;
    case 2: file = 3, group = 0; break;
    case 4: file = 3, group = 1; break;
    case 1:
    case 5:
    case 16: file = 3, group = 2; break;
    case 9: file = 3, group = 3; break;
    default: break;
    }
    return PairedBody(b, mkinstall::kOxBadge, std::string(mkinstall::kOxPrefix) + "G" + char('0' + file), group);
}

// The stag: two parts one above the other, each in three group files of
// sixteen facings (walking; head turn, standing, damage, lying and
// twitching; three attacks), the facings past the ninth drawn mirrored from
// the other side's, the walk's counted from one facing nearer.
std::vector<Layer> StagLayers(const LoggedBody& b)
{
    int file = 2, group = -1;
    switch (b.sequence) {
    case 10: file = 1, group = 0; break;
    case 6: group = 0; break;
    case 2:
    case 3:
    case 7:
    case 8:
    case 14:
    case 15: group = 1; break;
    case 4: group = 2; break;
    case 1:
    case 5:
    case 16: group = 3; break;
    case 9: group = 4; break;
    case 0: file = 3, group = b.requested == 12 ? 1 : b.requested == 13 ? 2 : 0; break;
    default: break;
    }
    const bool mirrored = b.direction > 9;
    const int stored = !mirrored ? b.direction : (file == 1 ? 16 - b.direction : 17 - b.direction) % 16;
    std::vector<Layer> parts;
    for (int part = 0; part < mkinstall::kStagParts; ++part) {
        static const char* const kNames[2] = {"top", "bottom"};
        Layer layer = MakeLayer(kNames[part], mkinstall::kStagPartBadges[part],
                                {std::string(mkinstall::kStagPrefix) + "G" + char('0' + file) + char('1' + part)});
        if (group >= 0)
            layer.cycles = {16 * group + stored};
        layer.mirrored = mirrored;
        parts.push_back(layer);
    }
    return parts;
}

// The fisher: eight facing pairs, the facings past the ninth drawn
// mirrored; his walking takes the second walking file at odd facings; his
// shadow, drawn first, takes the pair of the facing as it stands from its
// own files of the mirrored pairs.
std::vector<Layer> FisherLayers(const LoggedBody& b)
{
    const std::string body = std::string(mkinstall::kFisherPrefix) + "1", shadow = mkinstall::kFisherShadow;
    std::vector<std::pair<std::string, std::vector<int>>> files;  // suffix, groups
    bool walking = false;
    switch (b.sequence) {
    case 1:
    case 5:
    case 16: files = {{"G1", {6}}}; break;
    case 2: files = {{"CA", {1, 3, 5, 7}}}; break;
    case 3: files = {{"CA", {0, 2, 4, 6}}}; break;
    case 4: files = {{"G1", {5}}}; break;
    case 6: files = {{"G1", {2}}}; break;
    case 7: files = {{"G1", {1}}}; break;
    case 8: files = {{"A1", {0}}}; break;
    case 9: files = {{"G1", {7}}}; break;
    case 10: files = {{b.direction % 2 ? "W2" : "G1", {0}}}, walking = true; break;
    case 0: files = {{b.requested == 12 ? "A3" : b.requested == 13 ? "A5" : "A1", {0}}}; break;
    default: break;
    }
    const bool mirrored = b.direction > 9;
    const int pair = mirrored ? ((walking ? 16 : 17) - b.direction) % 16 / 2 : b.direction / 2;
    Layer figure = MakeLayer("body", mkinstall::kHumanBodyBadge);
    Layer ground = MakeLayer("shadow", mkinstall::kHumanShadowBadge);
    for (const auto& [suffix, groups] : files)
        for (const int group : groups) {
            figure.files.push_back(body + suffix);
            figure.cycles.push_back(8 * group + pair);
            ground.files.push_back(shadow + suffix + (mirrored ? "X" : ""));
            ground.cycles.push_back(8 * group + b.direction / 2);
        }
    figure.frame = ground.frame = b.frame;
    figure.mirrored = ground.mirrored = mirrored;
    return {figure, ground};
}

// The general monsters: two files of nine stored facings, the others drawn
// mirrored; the weapon layer of the same groups in the files the weapon's
// code names, put away while the body casts, lies or twitches; the glow
// over the body in its own files.
std::vector<Layer> MonsterLayers(const LoggedBody& b, const std::string& prefix, const std::string& glow)
{
    std::string file = "G1";
    int group = -1;
    bool weapon = true;
    switch (b.sequence) {
    case 1:
    case 5:
    case 16: group = 4, weapon = false; break;
    case 2: file = "G2", group = 6, weapon = false; break;
    case 3: file = "G2", group = 5, weapon = false; break;
    case 4: group = 3; break;
    case 6: group = 2; break;
    case 7: group = 1; break;
    case 8: file = "G2", group = 3; break;
    case 9: group = 5, weapon = false; break;
    case 10: group = 0; break;
    case 0: file = "G2", group = b.requested == 12 ? 1 : b.requested == 13 ? 2 : 0; break;
    default: break;
    }
    const int cycle = 9 * group + StoredNine(b.direction);
    std::vector<Layer> layers;
    Layer body = MakeLayer("body", mkinstall::kHumanBodyBadge, {prefix + file});
    body.cycles = {cycle};
    layers.push_back(body);
    if (weapon && !b.cells[1].empty()) {
        Layer held = MakeLayer("weapon", mkinstall::kHumanWeaponBadge, {prefix + file + mkinstall::kSwordCode});
        held.cycles = {cycle};
        layers.push_back(held);
    }
    if (!glow.empty()) {
        Layer shine = MakeLayer("glow", mkinstall::kHumanGlowBadge, {glow + file});
        shine.cycles = {cycle};
        layers.push_back(shine);
    }
    for (Layer& layer : layers) {
        layer.frame = b.frame;
        layer.mirrored = b.direction > 8;
    }
    return layers;
}

// The layered monster: two files of eight facing pairs, the facings past
// the ninth drawn mirrored; with its second weapon (the bow) every attack
// plays the shot's group; the weapon's files named by its code's first
// letter.
std::vector<Layer> LayeredLayers(const LoggedBody& b)
{
    const std::string prefix = mkinstall::kPoacherPrefix;
    const bool bow = b.cells[1].find(std::string(prefix) + mkinstall::kBowCode[0]) == 0;
    std::string file = "G1";
    int group = -1;
    bool weapon = true;
    switch (b.sequence) {
    case 1:
    case 5:
    case 16: group = 4, weapon = false; break;
    case 2:
    case 3:
    case 7: group = 1; break;
    case 4: group = 3; break;
    case 6: group = 2; break;
    case 8: file = "G2", group = 2; break;
    case 9: group = 5, weapon = false; break;
    case 10: group = 0; break;
    case 0: file = "G2", group = bow ? 2 : b.requested == 12 ? 1 : 0; break;
    default: break;
    }
    const int cycle = 8 * group + MirroredPair(b.direction, 9, 17);
    std::vector<Layer> layers;
    Layer body = MakeLayer("body", mkinstall::kHumanBodyBadge, {prefix + file});
    body.cycles = {cycle};
    layers.push_back(body);
    if (weapon && !b.cells[1].empty()) {
        Layer held = MakeLayer("weapon", mkinstall::kHumanWeaponBadge,
                               {prefix + (bow ? mkinstall::kBowCode[0] : mkinstall::kSwordCode[0]) + file});
        held.cycles = {cycle};
        layers.push_back(held);
    }
    for (Layer& layer : layers) {
        layer.frame = b.frame;
        layer.mirrored = b.direction > 9;
    }
    return layers;
}

// The layered spell-caster (the witch): the layered body's two files of
// eight facing pairs, but her head turn in group 1 and her standing (and
// the cast's release) in group 2 of the first, the cast in group 1 of the
// second; her state names no file, cycle or frame, so any frame of the
// cycle may show.
std::vector<Layer> LayeredSpellLayers(const LoggedBody& b)
{
    std::string file = "G1";
    int group = -1;
    switch (b.sequence) {
    case 1:
    case 5:
    case 16: group = 4; break;
    case 4: group = 3; break;
    case 9: group = 5; break;
    case 10: group = 0; break;
    case 6: group = 1; break;
    case 3:
    case 7:
    case 14:
    case 15: group = 2; break;
    case 2: file = "G2", group = 1; break;
    case 8: file = "G2", group = 2; break;
    case 0: file = "G2", group = 0; break;
    default: break;
    }
    Layer body = MakeLayer("body", mkinstall::kHumanBodyBadge, {std::string(mkinstall::kWitchPrefix) + file});
    if (group >= 0)
        body.cycles = {8 * group + MirroredPair(b.direction, 9, 17)};
    body.mirrored = b.direction > 9;
    return {body};
}

// The beast: three parts one above another, each in five group files of
// nine stored facings, the others drawn mirrored.
std::vector<Layer> BeastLayers(const LoggedBody& b)
{
    int file = 2, group = 0;
    switch (b.sequence) {
    case 1:
    case 5:
    case 16: file = 4, group = 1; break;
    case 2:
    case 8: file = 5, group = 1; break;
    case 4: file = 4, group = 0; break;
    case 9: file = 4, group = 2; break;
    case 10: file = 1, group = 0; break;
    case 0: file = 3, group = 0; break;
    default: break;
    }
    std::vector<Layer> parts;
    for (int part = 0; part < 3; ++part) {
        static const char* const kNames[3] = {"top", "middle", "bottom"};
        Layer layer = MakeLayer(kNames[part], mkinstall::kBeastPartBadges[part],
                                {std::string(mkinstall::kBeastPrefix) + "G" + char('0' + file) + char('1' + part)});
        layer.cycles = {9 * group + StoredNine(b.direction)};
        layer.mirrored = b.direction > 8;
        parts.push_back(layer);
    }
    return parts;
}

// A bird: nine stored facings in each of its two groups, which a flight
// picks anew; the others drawn mirrored.
std::vector<Layer> BirdLayers(const LoggedBody& b)
{
    Layer layer = MakeLayer("body", mkinstall::kBirdBadge, {mkinstall::kBirdCell, mkinstall::kBirdCell});
    layer.cycles = {StoredNine(b.direction), 9 + StoredNine(b.direction)};
    layer.mirrored = b.direction > 8;
    return {layer};
}

std::vector<Layer> ExpectedLayers(const LoggedBody& b)
{
    switch (b.id) {
    case mkinstall::kAnimPartyMember: return PaperDollLayers(b);
    case mkinstall::kAnimVillager: return TownLayers(b, mkinstall::kVillagerCell);
    case mkinstall::kAnimPilgrim: return TownLayers(b, mkinstall::kPilgrimCell);
    case mkinstall::kAnimCow: return CowLayers(b);
    case mkinstall::kAnimBird: return BirdLayers(b);
    case mkinstall::kAnimHorse: return HorseLayers(b);
    case mkinstall::kAnimFisher: return FisherLayers(b);
    case mkinstall::kAnimRaider: return MonsterLayers(b, mkinstall::kRaiderPrefix, "");
    case mkinstall::kAnimLookout: return MonsterLayers(b, mkinstall::kLookoutPrefix, mkinstall::kLookoutGlowPrefix);
    case mkinstall::kAnimPoacher: return LayeredLayers(b);
    case mkinstall::kAnimWitch: return LayeredSpellLayers(b);
    case mkinstall::kAnimBeast: return BeastLayers(b);
    case mkinstall::kAnimDog: return DogLayers(b);
    case mkinstall::kAnimOx: return OxLayers(b);
    case mkinstall::kAnimStag: return StagLayers(b);
    default: return {};
    }
}

std::string Describe(const SeenBadge& seen)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s cycle %d frame %d%s", seen.cell ? seen.cell->name.c_str() : "?",
                  seen.code.cycle, seen.code.frame, seen.mirrored ? " mirrored" : "");
    return text;
}

// A body lying (twitching dead or asleep) is on the area's back list, drawn
// before every standing one wherever it stands.
bool Lying(const LoggedBody& b)
{
    return b.sequence == 9 || b.sequence == 16;
}

// Whether a body drawn after this one (standing nearer the bottom of the
// window, or standing at all over a lying one) may cover the layer's badge:
// a human-sized box over its foot point meets the squares the badge may
// take.
bool Covered(const LoggedBody& b, const Layer& layer, const std::vector<LoggedBody>& bodies)
{
    const int x0 = layer.mirrored ? b.wx - layer.offset.dx - datakit::kBadgeWidth - 1 : b.wx + layer.offset.dx - 1;
    const int x1 = x0 + datakit::kBadgeWidth + 2;
    const int y0 = b.wy + layer.offset.dy - 9, y1 = b.wy + layer.offset.dy + datakit::kBadgeHeight;
    for (const LoggedBody& other : bodies)
        if (other.name != b.name && other.shown && (other.wy > b.wy || (Lying(b) && !Lying(other))) &&
            other.wx + 16 > x0 && other.wx - 16 < x1 &&
            other.wy - 72 < y1 && other.wy + 4 > y0)
            return true;
    return false;
}

// The cell the snapshot names for a layer: the body's, the weapon's or the
// shield's.
std::string CellOf(const LoggedBody& b, const Layer& layer)
{
    const std::string name = layer.name;
    return name == "weapon" ? b.cells[1] : name == "shield" ? b.cells[2] : name == "body" ? b.cells[0] : "";
}

// The badges the picture shows for the body, layer by layer, checked. A
// layer whose badge another body may cover is checked on the picture when
// its badge shows, and by the cell the snapshot names when it does not.
std::vector<SeenBadge> ExpectBody(const SampleScreenshot& picture, const LoggedBody& b, const std::string& path,
                                  const std::vector<LoggedBody>& bodies)
{
    std::vector<SeenBadge> seen;
    for (const Layer& layer : ExpectedLayers(b)) {
        SCOPED_TRACE(b.name + "'s " + layer.name + " on " + path);
        const std::optional<SeenBadge> badge = FindBadge(picture, b.wx, b.wy, layer.offset);
        const std::string cell = CellOf(b, layer);
        if (!badge && Covered(b, layer, bodies)) {
            // The glow over a body has no cell of its own in the snapshot:
            // covered, it is not checked. A covered weapon or shield is
            // checked by the cell the snapshot names; none named means the
            // game found no cell to draw for it.
            const bool held = layer.name == std::string("weapon") || layer.name == std::string("shield");
            if (held && cell.empty())
                ADD_FAILURE() << "no badge of " << b.name << "'s " << layer.name
                              << ": covered, and the snapshot names no cell (sequence " << b.sequence
                              << ", direction " << b.direction << ")";
            if (!cell.empty()) {
                EXPECT_NE(std::find(layer.files.begin(), layer.files.end(), cell), layer.files.end())
                    << b.name << "'s covered " << layer.name << " is " << cell << " (sequence " << b.sequence
                    << ", direction " << b.direction << ")";
            }
            continue;
        }
        if (!badge) {
            ADD_FAILURE() << "no badge of " << b.name << "'s " << layer.name << " at window " << b.wx << "," << b.wy
                          << " (sequence " << b.sequence << ", direction " << b.direction << ")";
            continue;
        }
        seen.push_back(*badge);
        bool known = false;
        for (size_t i = 0; i < layer.files.size(); ++i)
            known = known || (badge->cell->name == layer.files[i] &&
                              (layer.cycles.empty() || badge->code.cycle == layer.cycles[std::min(i, layer.cycles.size() - 1)]));
        EXPECT_TRUE(known) << "sequence " << b.sequence << " (asked " << b.requested << "), direction "
                           << b.direction << " shows " << Describe(*badge);
        if (layer.frame >= 0) {
            EXPECT_EQ(badge->code.frame, layer.frame) << Describe(*badge);
        }
        EXPECT_EQ(badge->mirrored, layer.mirrored) << Describe(*badge) << " at direction " << b.direction;
        // The body the snapshot names is the one drawn.
        const bool body = std::string(layer.name) == "body";
        if (body && !b.cells[0].empty()) {
            EXPECT_EQ(b.cells[0], badge->cell->name);
        }
        if (body && b.cycle >= 0) {
            EXPECT_EQ(b.cycle, badge->code.cycle);
        }
    }
    return seen;
}

// The colour left of a badge (its first row) is the coat's, lit as the
// badge's white marker is.
void ExpectCoat(const SampleScreenshot& picture, const LoggedBody& b, BadgeOffset offset, uint32_t coat,
                const std::string& path)
{
    const std::optional<SeenBadge> badge = FindBadge(picture, b.wx, b.wy, offset);
    ASSERT_TRUE(badge);
    // The badge's row as found: search the rows the lift allows.
    for (int lift = 0; lift <= 9; ++lift) {
        uint8_t white[3], black[3];
        const int y = b.wy + offset.dy - lift;
        Square(picture, b.wx, y, offset.dx, badge->mirrored, 0, 0, white);
        Square(picture, b.wx, y, offset.dx, badge->mirrored, 1, 0, black);
        if (!Marker(white, black))
            continue;
        uint8_t seen[3];
        Square(picture, b.wx, y, offset.dx, badge->mirrored, -1, 0, seen);
        for (int c = 0; c < 3; ++c) {
            const int expected = int(coat >> (16 - 8 * c) & 0xFF) * white[c] / 255;
            EXPECT_NEAR(seen[c], expected, 12) << b.name << "'s coat, channel " << c << ", on " << path;
        }
        return;
    }
    ADD_FAILURE() << "no marker row of " << b.name << " on " << path;
}

SampleScreenshot Load(const GameProcess& game, const std::string& home, const std::string& what, std::string* path)
{
    SampleScreenshot picture;
    *path = SampleScreenshotFor(game, home, "bodies " + what);
    EXPECT_TRUE(picture.Load(*path)) << "no screenshot of the bodies " << what << ":\n" << game.Log();
    return picture;
}

} // namespace

std::vector<LoggedBody> LoggedBodies(const GameProcess& game, const std::string& what)
{
    std::vector<LoggedBody> bodies;
    const std::string head = "SCENARIO: body " + what + ": ";
    for (const std::string& line : game.LinesWith(head)) {
        LoggedBody b;
        b.what = what;
        char name[40] = {}, shown[16] = {}, cells[160] = {}, items[400] = {};
        const char* rest = line.c_str() + line.find(head) + head.size();
        const int read = std::sscanf(rest,
                                     "%39s at %d %d, window %d %d: %15s id %x requested %d sequence %d direction %d "
                                     "cycle %d frame %d cells %159s items %399s",
                                     name, &b.x, &b.y, &b.wx, &b.wy, shown, &b.id, &b.requested, &b.sequence,
                                     &b.direction, &b.cycle, &b.frame, cells, items);
        if (read < 13)
            continue;
        b.name = name;
        b.shown = std::string(shown) == "shown";
        const std::vector<std::string> names = Split(cells);
        for (size_t i = 0; i < 4 && i < names.size(); ++i)
            b.cells[i] = names[i];
        if (read == 14)
            b.items = Split(items);
        bodies.push_back(b);
    }
    return bodies;
}

LoggedBody LoggedBodyOf(const GameProcess& game, const std::string& what, const std::string& name)
{
    for (const LoggedBody& b : LoggedBodies(game, what))
        if (b.name == name)
            return b;
    ADD_FAILURE() << "no body of " << name << " logged for the picture " << what << ":\n" << game.Log();
    return LoggedBody();
}

std::optional<SeenBadge> FindBadge(const SampleScreenshot& picture, int wx, int wy, BadgeOffset offset)
{
    // The area may lift a body by up to seven rows; the squares are three
    // wide, so a column either side covers a mirrored draw's rounding.
    for (int lift = 0; lift <= 9; ++lift)
        for (const bool mirrored : {false, true})
            for (const int jig : {0, -1, 1}) {
                const int y = wy + offset.dy - lift;
                uint8_t white[3], black[3];
                Square(picture, wx + jig, y, offset.dx, mirrored, 0, 0, white);
                Square(picture, wx + jig, y, offset.dx, mirrored, 1, 0, black);
                if (!Marker(white, black))
                    continue;
                int digits[8];
                for (int n = 0; n < 8; ++n) {
                    uint8_t rgb[3];
                    Square(picture, wx + jig, y, offset.dx, mirrored, (n + 2) % datakit::kBadgeColumns,
                           (n + 2) / datakit::kBadgeColumns, rgb);
                    digits[n] = datakit::BadgeDigitOfColour(rgb, white);
                }
                SeenBadge seen;
                seen.mirrored = mirrored;
                if (!datakit::BadgeFromDigits(digits, seen.code))
                    continue;
                seen.cell = mkinstall::SampleBodyCellOfTag(seen.code.file);
                if (seen.cell == nullptr || seen.code.cycle >= int(seen.cell->spec.framesPerCycle.size()) ||
                    seen.code.frame >= seen.cell->spec.framesPerCycle[size_t(seen.code.cycle)])
                    continue;
                return seen;
            }
    return std::nullopt;
}

void ExpectPaperDoll(const SampleScreenshot& picture, int left, int top, const std::string& body,
                     const std::string& weapon, const std::string& where)
{
    const struct {
        const std::string& cell;
        BadgeOffset badge;
    } parts[] = {{body, mkinstall::kDollBodyBadge}, {weapon, mkinstall::kDollWeaponBadge}};
    for (const auto& part : parts)
        for (const int frame : {0, 2}) {
            const auto seen = FindBadge(picture, left, top + (frame == 2 ? mkinstall::kPaperDollHalf : 0), part.badge);
            ASSERT_TRUE(seen.has_value()) << "no badge of " << part.cell << " on " << where << "'s paper doll";
            EXPECT_EQ(seen->cell->name, part.cell) << where;
            EXPECT_EQ(seen->code.frame, frame) << where << ": " << part.cell;
            EXPECT_FALSE(seen->mirrored) << where << ": " << part.cell;
        }
}

void ExpectBodiesAsTheirKindsShowThem(const GameProcess& game, const std::string& home, const std::string& what,
                                      const std::vector<std::string>& names)
{
    std::string path;
    const SampleScreenshot picture = Load(game, home, what, &path);
    const std::vector<LoggedBody> bodies = LoggedBodies(game, what);
    for (const std::string& name : names) {
        const LoggedBody b = LoggedBodyOf(game, what, name);
        EXPECT_TRUE(b.shown) << name << " stood on unexplored ground on the picture " << what;
        ExpectBody(picture, b, path, bodies);
    }
}

// Birds over both pictures, their wings moving on between them.
void ExpectWingsMoveOn(const GameProcess& game, const std::string& home, const std::string& what,
                       const std::string& whatOn, const std::vector<std::string>& birds)
{
    std::string path, pathOn;
    const SampleScreenshot a = Load(game, home, what, &path), b = Load(game, home, whatOn, &pathOn);
    for (const std::string& bird : birds) {
        SCOPED_TRACE(bird);
        const LoggedBody before = LoggedBodyOf(game, what, bird), after = LoggedBodyOf(game, whatOn, bird);
        const std::optional<SeenBadge> wings = FindBadge(a, before.wx, before.wy, mkinstall::kBirdBadge);
        const std::optional<SeenBadge> later = FindBadge(b, after.wx, after.wy, mkinstall::kBirdBadge);
        ASSERT_TRUE(wings && later) << "no badge of " << bird << " on " << path << " or " << pathOn;
        EXPECT_EQ(before.sequence, 10);
        if (after.sequence == 10 && wings->code.cycle == later->code.cycle) {
            EXPECT_NE(wings->code.frame, later->code.frame) << "the wings did not move";
        }
    }
}

void ExpectVillageBodies(const GameProcess& game, const std::string& home)
{
    // Those in the open west of the wall: the fog's soft edge, which dims
    // the villager's corner at first, leaves them in full light.
    const std::vector<std::string> west = {"Rowan", "Tamsin", "Bryn", "Corin", "Dalla", "Edda", "Cow", "Pilgrim", "Fisher"};
    for (const char* what : {"in the village", "walking", "walking on", "standing", "grazing", "grazing on"})
        ExpectBodiesAsTheirKindsShowThem(game, home, what, west);
    ExpectBodiesAsTheirKindsShowThem(game, home, "grazing", {"Villager"});
    // Rowan walked east, a facing the paper doll draws mirrored, his walking
    // frames moving on between the two pictures; then he stood.
    const LoggedBody walking = LoggedBodyOf(game, "walking", "Rowan");
    const LoggedBody on = LoggedBodyOf(game, "walking on", "Rowan");
    const LoggedBody standing = LoggedBodyOf(game, "standing", "Rowan");
    EXPECT_EQ(walking.sequence, 10);
    EXPECT_EQ(on.sequence, 10);
    EXPECT_GT(walking.direction, 8) << "Rowan did not walk east";
    EXPECT_NE(walking.frame, on.frame) << "Rowan's walking frames did not move on";
    EXPECT_NE(standing.sequence, 10);
    EXPECT_EQ(standing.direction, walking.direction);
    // The cow grazed over both pictures, her frames moving on.
    std::string path, pathOn;
    const SampleScreenshot grazing = Load(game, home, "grazing", &path);
    const SampleScreenshot grazingOn = Load(game, home, "grazing on", &pathOn);
    const LoggedBody cow = LoggedBodyOf(game, "grazing", "Cow"), cowOn = LoggedBodyOf(game, "grazing on", "Cow");
    const std::optional<SeenBadge> first = FindBadge(grazing, cow.wx, cow.wy, mkinstall::kCowBadge);
    const std::optional<SeenBadge> second = FindBadge(grazingOn, cowOn.wx, cowOn.wy, mkinstall::kCowBadge);
    ASSERT_TRUE(first && second) << "the cow's badge is missing on " << path << " or " << pathOn;
    EXPECT_EQ(cow.sequence, 6);
    if (cowOn.sequence == 6 && first->code.cycle == second->code.cycle) {
        EXPECT_NE(first->code.frame, second->code.frame) << "the cow's grazing frames did not move on";
    }
    // Rowan took his mail off and put it on again: each picture shows the
    // body of the armour he wore then, the plain level and the mail's.
    for (const char* what : {"unarmoured", "armoured again"})
        ExpectBodiesAsTheirKindsShowThem(game, home, what, {"Rowan"});
    const LoggedBody bare = LoggedBodyOf(game, "unarmoured", "Rowan");
    const LoggedBody dressed = LoggedBodyOf(game, "armoured again", "Rowan");
    EXPECT_EQ(std::count(bare.items.begin(), bare.items.end(), "CHAIN01"), 0) << "Rowan still wore his mail";
    EXPECT_EQ(std::count(dressed.items.begin(), dressed.items.end(), "CHAIN01"), 1) << "Rowan's mail did not go back on";
    EXPECT_EQ(bare.cells[0].rfind(std::string(mkinstall::kPaperDollPrefix) + "B1", 0), 0u) << bare.cells[0];
    EXPECT_EQ(dressed.cells[0].rfind(std::string(mkinstall::kPaperDollPrefix) + "C3", 0), 0u) << dressed.cells[0];
    // The birds flew over both pictures of them, their wings moving on; the
    // horse, the dog, the ox and the stag stood by.
    for (const char* what : {"animals", "animals on"})
        ExpectBodiesAsTheirKindsShowThem(game, home, what, {"Lark", "Swift", "Horse", "Dog", "Ox", "Stag"});
    ExpectWingsMoveOn(game, home, "animals", "animals on", {"Lark", "Swift"});
    // The dog wears the grey coat of the palette its id names, not its
    // file's own brown: its coat left of the badge, against the badge's
    // white as the light leaves both.
    const SampleScreenshot animals = Load(game, home, "animals", &path);
    const LoggedBody dog = LoggedBodyOf(game, "animals", "Dog");
    const std::optional<SeenBadge> badge = FindBadge(animals, dog.wx, dog.wy, mkinstall::kDogBadge);
    ASSERT_TRUE(badge) << "no badge of the dog on " << path;
    ExpectCoat(animals, dog, mkinstall::kDogBadge, mkinstall::SampleDogColours()[2], path);
}

void ExpectRiverbankBodies(const GameProcess& game, const std::string& home)
{
    // The beast in its three parts, placed one above another by the kind's
    // offsets, the birds flying over the river and the hedge witch, a
    // layered spell-caster, standing by.
    for (const char* what : {"on the riverbank", "on the riverbank on"})
        ExpectBodiesAsTheirKindsShowThem(game, home, what, {"Gull", "Tern", "Warden", "Witch"});
    ExpectWingsMoveOn(game, home, "on the riverbank", "on the riverbank on", {"Gull", "Tern"});
    // Her cast shows its own group of her second file.
    const LoggedBody witch = LoggedBodyOf(game, "the witch casts", "Witch");
    EXPECT_EQ(witch.sequence, 2);
    ExpectBodiesAsTheirKindsShowThem(game, home, "the witch casts", {"Witch"});
}
