#include "tools/mkinstall/SampleBodies.h"

#include "tools/mkinstall/SamplePalette.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace mkinstall {
namespace {

using datakit::BodyCanvas;
using datakit::BodyCellShape;
using datakit::BodyCellSpec;
using datakit::RangeEntry;

// Colour ranges the pictures use: metal 0, minor 1, major 2 (tunic),
// skin 3, leather 4, armour 5.
enum : int { kMetal = 0, kMinor = 1, kMajor = 2, kSkin = 3, kLeather = 4, kArmour = 5 };

// The humanoid frame: 56 x 68, the foot at (28, 66); the shield's column
// left of the body (0-15), the body's (16-39), the weapon's (40-55).
constexpr BodyCellShape HumanShape(int badgeX, int badgeY) { return {56, 68, 28, 66, badgeX, badgeY}; }
constexpr BodyCellShape kHumanBody = HumanShape(29, 24);
constexpr BodyCellShape kHumanWeapon = HumanShape(41, 48);
constexpr BodyCellShape kHumanShield = HumanShape(0, 48);
// The glow's badge lies low in the shield's column, clear of the bar of
// hit points the area draws over a fighter's head.
constexpr BodyCellShape kHumanGlow = HumanShape(0, 32);
// The shadow's frame reaches below the feet, where its badge lies.
constexpr BodyCellShape kHumanShadow{56, 76, 28, 66, 29, 69};

enum class Pose { Stand, Walk, HeadTurn, Damage, Die, Twitch, Awake, Sleep, Cast, Attack, Shoot };

// The paper doll's cycle groups as its files hold them (nine stored
// facings each).
Pose GroupPose(int group)
{
    switch (group) {
    case 0: return Pose::Walk;
    case 2:
    case 7:
    case 8: return Pose::HeadTurn;
    case 4: return Pose::Damage;
    case 5: return Pose::Die;
    case 6: return Pose::Twitch;
    case 9: return Pose::Awake;
    case 10: return Pose::Sleep;
    default: return Pose::Stand;
    }
}

int PoseFrames(Pose pose)
{
    switch (pose) {
    case Pose::Walk: return 8;
    case Pose::Stand: return 4;
    case Pose::HeadTurn: return 6;
    case Pose::Damage: return 3;
    case Pose::Die: return 6;
    case Pose::Twitch: return 3;
    case Pose::Awake:
    case Pose::Sleep: return 5;
    case Pose::Cast: return kPaperDollCastFrames;
    case Pose::Attack:
    case Pose::Shoot: return kPaperDollAttackFrames;
    }
    return 1;
}

// How far down a falling or lying figure's top is (0 standing).
int Sink(Pose pose, int frame)
{
    switch (pose) {
    case Pose::Die: return frame * 7;
    case Pose::Awake: return (4 - frame) * 8;
    case Pose::Sleep: return 32 + frame;
    case Pose::Twitch: return 34;
    default: return 0;
    }
}

// What a humanoid figure wears over its tunic.
enum class Look { Plain, Leather, Chain, Hood, Cap };

// The figure of the humanoid bodies: head, tunic, arms and legs, drawn for
// the pose's frame.
void PaintFigure(BodyCanvas& c, Pose pose, int frame, Look look)
{
    const int sink = Sink(pose, frame);
    const int lean = pose == Pose::Damage ? -2 * (frame + 1) : pose == Pose::Twitch ? (frame % 2 ? 1 : -1) : 0;
    const int x0 = 28 + lean;
    const int squash = sink * 2 / 3;
    // Legs, apart by the step.
    static constexpr int kStride[8] = {-3, -2, 0, 2, 3, 2, 0, -2};
    const int step = pose == Pose::Walk ? kStride[frame % 8] : 0;
    const int hip = 45 + sink - squash / 3;
    c.Fill(x0 - 8 + step, hip, x0 - 2 + step, 67, RangeEntry(kLeather));
    c.Fill(x0 + 2 - step, hip, x0 + 8 - step, 67, RangeEntry(kLeather, -2));
    // Tunic, with the armour's plates over it.
    const int top = 18 + sink;
    c.Fill(x0 - 9, top, x0 + 10, hip, RangeEntry(kMajor));
    c.Fill(x0 - 9, top, x0 + 10, top + 2, RangeEntry(kMajor, 3));
    if (look == Look::Leather)
        for (int y = top + 3; y < hip - 2; y += 6)
            c.Fill(x0 - 8, y, x0 + 9, y + 2, RangeEntry(kLeather, 2));
    if (look == Look::Chain)
        for (int y = top + 3; y < hip - 1; y += 2)
            for (int x = x0 - 8 + (y / 2) % 2; x < x0 + 9; x += 2)
                c.Set(x, y, RangeEntry(kArmour, 3));
    // Arms: down, raised in a cast, forward in a shot or a blow.
    const int armTop = top + 1;
    if (pose == Pose::Cast) {
        const int lift = 4 + 3 * frame;
        c.Fill(x0 - 12, armTop - lift, x0 - 9, armTop + 8, RangeEntry(kSkin));
        c.Fill(x0 + 10, armTop - lift, x0 + 13, armTop + 8, RangeEntry(kSkin));
    } else if (pose == Pose::Attack || pose == Pose::Shoot) {
        c.Fill(x0 - 12, armTop, x0 - 9, armTop + 18, RangeEntry(kSkin));
        c.Fill(x0 + 10, armTop + 4, x0 + 12 + 2 * frame, armTop + 7, RangeEntry(kSkin));
    } else {
        const int swing = pose == Pose::Walk ? step : (pose == Pose::Stand ? frame % 2 : 0);
        c.Fill(x0 - 12, armTop + swing, x0 - 9, armTop + 18 + swing, RangeEntry(kSkin));
        c.Fill(x0 + 10, armTop - swing, x0 + 13, armTop + 18 - swing, RangeEntry(kSkin));
    }
    // Head, turning in a head turn.
    static constexpr int kTurn[6] = {-2, -1, 0, 1, 2, 1};
    const int headX = x0 + (pose == Pose::HeadTurn ? kTurn[frame % 6] : 0);
    c.Disc(headX, 11 + sink, 6, RangeEntry(kSkin));
    c.Set(headX + 3, 10 + sink, RangeEntry(kSkin, -5));
    if (look == Look::Hood)
        for (int y = 3; y < 12; ++y)
            c.Fill(headX - 7 + (12 - y) / 2, y + sink, headX + 7 - (12 - y) / 2, y + sink + 1, RangeEntry(kMinor));
    if (look == Look::Cap)
        c.Fill(headX - 7, 4 + sink, headX + 7, 8 + sink, RangeEntry(kMinor, 2));
}

// A glow over a body: a ring of light around the head and the shoulders.
void PaintGlow(BodyCanvas& c, Pose pose, int frame)
{
    const int sink = Sink(pose, frame);
    for (int a = 0; a < 36; ++a) {
        const double t = a * 3.14159265358979 / 18.0;
        const int r = 10 + frame % 3;
        c.Fill(28 + int(r * std::cos(t)), 12 + sink + int(r * std::sin(t)), 29 + int(r * std::cos(t)),
               13 + sink + int(r * std::sin(t)), RangeEntry(kArmour, 5));
    }
}

// A line of a given width from (x0, y0) towards the angle (degrees, 0
// pointing up, clockwise), `length` long.
void Blade(BodyCanvas& c, int x0, int y0, double degrees, int length, uint8_t entry)
{
    const double a = degrees * 3.14159265358979 / 180.0;
    for (int i = 0; i < length; ++i) {
        const int x = x0 + int(std::lround(std::sin(a) * i)), y = y0 - int(std::lround(std::cos(a) * i));
        c.Fill(x - 1, y - 1, x + 1, y + 1, entry);
    }
}

// The sword: upright in the hand while walking and standing, swung from
// behind the shoulder to straight out in an attack (the hit frame), then
// back; on the ground while the body lies.
void PaintSword(BodyCanvas& c, Pose pose, int frame)
{
    const int sink = Sink(pose, frame);
    if (pose == Pose::Attack) {
        static constexpr double kSwing[kPaperDollAttackFrames] = {-20, 20, 60, 90, 60, 20};
        Blade(c, 46, 44, kSwing[frame], 13, RangeEntry(kMetal, 3));
        c.Fill(44, 42, 48, 46, RangeEntry(kMinor));
        if (frame == kPaperDollHitFrame)
            c.Fill(53, 39, 56, 45, RangeEntry(kMetal, 5));
        return;
    }
    if (sink > 20) {
        c.Fill(40, 62, 56, 64, RangeEntry(kMetal, 3));
        return;
    }
    const int bob = pose == Pose::Walk ? (frame % 2) : 0;
    c.Fill(46, 12 + sink + bob, 49, 40 + sink + bob, RangeEntry(kMetal, 3));
    c.Fill(43, 40 + sink + bob, 52, 42 + sink + bob, RangeEntry(kMinor));
    c.Fill(46, 42 + sink + bob, 49, 46 + sink + bob, RangeEntry(kMinor, -2));
}

// The bow: an arc held upright, drawn back while shooting.
void PaintBow(BodyCanvas& c, Pose pose, int frame)
{
    const int sink = Sink(pose, frame);
    if (sink > 20) {
        c.Fill(40, 62, 56, 64, RangeEntry(kMinor));
        return;
    }
    const int draw = pose == Pose::Shoot ? std::min(frame, 3) : 0;
    for (int y = 8; y < 46; ++y) {
        const int bend = int(6.0 * std::sin((y - 8) * 3.14159265358979 / 38.0));
        c.Fill(44 + bend, y + sink, 47 + bend, y + sink + 1, RangeEntry(kMinor));
    }
    c.Fill(44 - draw * 2, 8 + sink, 45 - draw * 2, 46 + sink, RangeEntry(kMetal, 5));
}

// The shield: a board with a boss, lowered with the body.
void PaintShield(BodyCanvas& c, Pose pose, int frame)
{
    const int sink = std::min(Sink(pose, frame), 30);
    const int push = pose == Pose::Attack ? frame % 3 : 0;
    c.Fill(2 + push, 18 + sink, 14 + push, 46 + sink, RangeEntry(kArmour));
    c.Fill(2 + push, 18 + sink, 14 + push, 20 + sink, RangeEntry(kArmour, 4));
    c.Disc(8 + push, 32 + sink, 2, RangeEntry(kMinor, 3));
}

enum class Layer { Body, Leather, Chain, Hooded, Capped, Sword, Bow, Shield, Glow, Shadow };

// A shadow on the ground around the feet (the cell's shadow entry, drawn
// half dark), stretched as the body lies down.
void PaintShadow(BodyCanvas& c, Pose pose, int frame)
{
    const int sink = Sink(pose, frame);
    const int half = 12 + sink / 3;
    for (int y = 62; y < 70; ++y) {
        const int dy = y - 66;
        const int reach = int(half * std::sqrt(std::max(0.0, 1.0 - dy * dy / 16.0)));
        c.Fill(28 - reach, y, 28 + reach, y + 1, 1);
    }
}

void PaintLayer(BodyCanvas& c, Layer layer, Pose pose, int frame)
{
    switch (layer) {
    case Layer::Body: PaintFigure(c, pose, frame, Look::Plain); break;
    case Layer::Leather: PaintFigure(c, pose, frame, Look::Leather); break;
    case Layer::Chain: PaintFigure(c, pose, frame, Look::Chain); break;
    case Layer::Hooded: PaintFigure(c, pose, frame, Look::Hood); break;
    case Layer::Capped: PaintFigure(c, pose, frame, Look::Cap); break;
    case Layer::Sword: PaintSword(c, pose, frame); break;
    case Layer::Bow: PaintBow(c, pose, frame); break;
    case Layer::Shield: PaintShield(c, pose, frame); break;
    case Layer::Glow: PaintGlow(c, pose, frame); break;
    case Layer::Shadow: PaintShadow(c, pose, frame); break;
    }
}

BodyCellShape LayerShape(Layer layer)
{
    switch (layer) {
    case Layer::Sword:
    case Layer::Bow: return kHumanWeapon;
    case Layer::Shield: return kHumanShield;
    case Layer::Glow: return kHumanGlow;
    case Layer::Shadow: return kHumanShadow;
    default: return kHumanBody;
    }
}

class Catalogue {
public:
    // A file of a humanoid body or layer: its groups with their poses,
    // `facings` cycles a group, of which those from `first` to `last` are
    // in this file; the other cycles stay empty. The ranges are the
    // colours of the file's own palette.
    void Grouped(const std::string& name, Layer layer, const std::vector<std::pair<int, Pose>>& groups,
                 int facings = 9, int first = 0, int last = 8, const std::array<uint32_t, 6>* ranges = nullptr)
    {
        BodyCellSpec spec;
        spec.shape = LayerShape(layer);
        std::map<int, Pose> poses;
        int top = 0;
        for (const auto& [group, pose] : groups) {
            poses[group] = pose;
            top = std::max(top, group);
        }
        spec.framesPerCycle.assign(size_t(facings * (top + 1)), 0);
        for (const auto& [group, pose] : poses)
            for (int s = first; s <= last; ++s)
                spec.framesPerCycle[size_t(facings * group + s)] = PoseFrames(pose);
        spec.paint = [layer, poses, facings](BodyCanvas& c, int cycle, int frame) {
            PaintLayer(c, layer, poses.at(cycle / facings), frame);
        };
        // The weapons' metal and the shield's armour show as swatches.
        if (layer == Layer::Sword || layer == Layer::Bow)
            spec.swatch = RangeEntry(kMetal);
        if (layer == Layer::Shield)
            spec.swatch = RangeEntry(kArmour);
        if (ranges)
            spec.ranges = *ranges;
        Add(name, std::move(spec));
    }
    void PaperDoll(const std::string& name, Layer layer, const std::vector<std::pair<int, Pose>>& groups)
    {
        Grouped(name, layer, groups);
    }

    void Add(const std::string& name, BodyCellSpec spec)
    {
        spec.file = int(m_cells.size()) + 1;
        m_cells.push_back({name, std::move(spec)});
    }

    std::vector<SampleBodyCell> Take() { return std::move(m_cells); }

private:
    std::vector<SampleBodyCell> m_cells;
};

// The files of one armour level of the paper doll's body: the standing
// file (ready), the split files by their digit, the casting file, the
// one-handed attack files and the shooting files.
void PaperDollBody(Catalogue& out, const std::string& prefix, Layer layer)
{
    out.PaperDoll(prefix + "G1", layer, {{1, Pose::Stand}});
    const std::pair<char, std::vector<int>> split[] = {
        {'1', {0}}, {'2', {2}}, {'4', {4}}, {'5', {5}}, {'6', {6}}, {'7', {7}}, {'8', {8}}, {'9', {9, 10}},
    };
    for (const auto& [digit, groups] : split) {
        std::vector<std::pair<int, Pose>> posed;
        for (const int g : groups)
            posed.push_back({g, GroupPose(g)});
        out.PaperDoll(prefix + "G1" + digit, layer, posed);
    }
    std::vector<std::pair<int, Pose>> cast;
    for (int g = 0; g < 8; ++g)
        cast.push_back({g, Pose::Cast});
    out.PaperDoll(prefix + "CA", layer, cast);
    for (const char* attack : {"A1", "A3", "A5"})
        out.PaperDoll(prefix + attack, layer, {{0, Pose::Attack}});
    for (const char* shot : {"SA", "SX", "SS"})
        out.PaperDoll(prefix + shot, layer, {{0, Pose::Shoot}});
}

// A weapon or shield layer: its standing file with every group the body's
// standing and split files have, and its attack or shooting files.
void PaperDollLayer(Catalogue& out, const std::string& prefix, Layer layer,
                    const std::vector<std::pair<const char*, Pose>>& attacks)
{
    std::vector<std::pair<int, Pose>> standing;
    for (int g = 0; g <= 10; ++g)
        standing.push_back({g, GroupPose(g)});
    out.PaperDoll(prefix + "G1", layer, standing);
    for (const auto& [suffix, pose] : attacks)
        out.PaperDoll(prefix + suffix, layer, {{0, pose}});
}

// A paper-doll picture of the record screen: the standing figure or its
// layer at twice its size in a picture of kPaperDollWidth x
// kPaperDollHeight, cut in two: frame 0 the upper half, frame 2 the lower
// (frame 1 is not shown). The badge lies in the picture's empty top strip
// of each half, at the layer's own column.
BodyCellSpec PaperDollPicture(Layer layer, BadgeOffset badge)
{
    BodyCellSpec spec;
    spec.shape = {kPaperDollWidth, kPaperDollHalf, 0, 0, badge.dx, badge.dy};
    spec.framesPerCycle = {3};
    spec.paint = [layer](BodyCanvas& c, int, int frame) {
        if (frame == 1)
            return;
        BodyCanvas figure;
        figure.width = kHumanBody.width;
        figure.height = kHumanBody.height;
        figure.pixels.assign(size_t(figure.width * figure.height), 0);
        PaintLayer(figure, layer, Pose::Stand, 0);
        const int left = (kPaperDollWidth - 2 * figure.width) / 2, top = kPaperDollHeight - 2 * figure.height - 8;
        const int half = frame == 2 ? kPaperDollHalf : 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const int fx = (x - left) / 2, fy = (y + half - top) / 2;
                if (x >= left && y + half >= top && fx < figure.width && fy < figure.height)
                    if (const uint8_t entry = figure.pixels[size_t(fy * figure.width + fx)])
                        c.Set(x, y, entry);
            }
    };
    return spec;
}

// The town-static figures: sixteen facings in each of five groups
// (stand, head turn, damage, lying down, twitch), one file.
BodyCellSpec TownFigure(uint32_t tunic)
{
    static constexpr Pose kGroups[5] = {Pose::Stand, Pose::HeadTurn, Pose::Damage, Pose::Die, Pose::Twitch};
    BodyCellSpec spec;
    spec.shape = kHumanBody;
    for (const Pose pose : kGroups)
        spec.framesPerCycle.insert(spec.framesPerCycle.end(), 16, PoseFrames(pose));
    spec.paint = [](BodyCanvas& c, int cycle, int frame) { PaintFigure(c, kGroups[cycle / 16], frame, Look::Plain); };
    spec.ranges = {SampleColourRgb(kColourSteel), SampleColourRgb(kColourLeather), tunic, SampleColourRgb(kColourSkin),
                   SampleColourRgb(kColourLeather), SampleColourRgb(kColourSteel)};
    return spec;
}

// The four-legged bodies: the cow, the horse and the dog. A body between
// its legs, its head on the side it faces (the facing pair's side: pairs 1
// to 3 face west, 5 to 7 east, 0 and 4 down and up the screen).
struct Quadruped {
    int width, height;     // the frame; the foot at the middle of its bottom row
    int bodyTop, bodyBottom, legLength, headRadius;
    bool patches;          // black patches on the hide
};
constexpr Quadruped kCow{48, 46, 16, 33, 12, 5, true};
constexpr Quadruped kHorse{64, 52, 14, 32, 18, 6, false};
constexpr Quadruped kDog{40, 32, 12, 22, 8, 5, false};
constexpr Quadruped kOx{80, 60, 18, 40, 18, 8, true};

void PaintQuadruped(BodyCanvas& c, const Quadruped& q, Pose pose, int frame, int pair)
{
    const int side = pair >= 1 && pair <= 3 ? -1 : pair >= 5 ? 1 : 0;
    const int down = pose == Pose::Die ? 2 * frame : pose == Pose::Twitch ? 10 : 0;
    static constexpr int kStride[8] = {-2, -1, 0, 1, 2, 1, 0, -1};
    const int step = pose == Pose::Walk ? kStride[frame % 8] : 0;
    const int left = 6, right = q.width - 6, middle = q.width / 2;
    const int lunge = pose == Pose::Attack ? std::min(frame, 6 - frame) * 2 * (side == 0 ? 1 : side) : 0;
    if (down < 8)
        for (const int leg : {left + 4, left + 10, right - 12, right - 6}) {
            const int s = leg < middle ? step : -step;
            c.Fill(leg + s, q.bodyBottom - 1 + down, leg + 3 + s, q.height - 1, RangeEntry(kLeather, -3));
        }
    c.Fill(left, q.bodyTop + down, right, q.bodyBottom + down, RangeEntry(kMajor));
    if (q.patches) {
        c.Disc(left + 7, q.bodyTop + 5 + down, 3, RangeEntry(kLeather, -5));
        c.Disc(right - 8, q.bodyBottom - 6 + down, 4, RangeEntry(kLeather, -5));
    }
    const int graze = pose == Pose::HeadTurn ? 2 * frame : 0;
    const int headX = (side < 0 ? left - 2 : side > 0 ? right + 1 : middle) + lunge;
    const int headY = (side == 0 ? q.bodyTop - 4 : q.bodyTop) + graze + down;
    c.Disc(headX, headY, q.headRadius, RangeEntry(kMajor, 1));
    c.Disc(headX + (side == 0 ? 0 : side * 3), headY + 3, 2, RangeEntry(kSkin));
}

// A four-legged body's file: groups of eight facing pairs with their poses,
// the pairs from `first` to `last` in this file.
BodyCellSpec QuadrupedFile(const Quadruped& q, const std::vector<Pose>& groups, int first, int last,
                           const std::array<uint32_t, 6>& colours)
{
    BodyCellSpec spec;
    spec.shape = {q.width, q.height, q.width / 2, q.height - 2, q.width / 2 + 1, q.height / 2 - 2};
    for (const Pose pose : groups)
        for (int pair = 0; pair < 8; ++pair)
            spec.framesPerCycle.push_back(pair >= first && pair <= last ? PoseFrames(pose) : 0);
    spec.paint = [q, groups](BodyCanvas& c, int cycle, int frame) {
        PaintQuadruped(c, q, groups[size_t(cycle / 8)], frame, cycle % 8);
    };
    spec.ranges = colours;
    return spec;
}

// The cow of the ambient kind: walk, ready, graze (the head turn), damage,
// lying down, twitch; the base file holds pairs 0 to 4, the extend file 5
// to 7.
const std::vector<Pose> kCowPoses = {Pose::Walk, Pose::Stand, Pose::HeadTurn, Pose::Damage, Pose::Die, Pose::Twitch};
constexpr std::array<uint32_t, 6> kCowColours = {0xA8B0B8, 0x303030, 0xF0F0F0, 0xE0A0A0, 0x282018, 0x808080};

BodyCellSpec CowFile(bool extend)
{
    return QuadrupedFile(kCow, kCowPoses, extend ? 5 : 0, extend ? 7 : 4, kCowColours);
}

// The horse of the ambient-static kind: stand, head turn, damage, lying
// down, twitch; pairs 0 to 3 in the base file, 4 to 7 in the extend file.
const std::vector<Pose> kHorsePoses = {Pose::Stand, Pose::HeadTurn, Pose::Damage, Pose::Die, Pose::Twitch};
constexpr std::array<uint32_t, 6> kHorseColours = {0xA8B0B8, 0x202020, 0x7A4A28, 0xC0A080, 0x1C140C, 0x808080};

// The dog of the old-style monster kind: its first files walk, stand, turn
// its head, take damage, lie down and twitch, its second bite twice and
// bark (the shot); pairs 0 to 4 in the base files, 5 to 7 in the extend
// files.
const std::vector<Pose> kDogPoses = {Pose::Walk, Pose::Stand, Pose::HeadTurn, Pose::Damage, Pose::Die, Pose::Twitch};
const std::vector<Pose> kDogAttacks = {Pose::Attack, Pose::Attack, Pose::Shoot};
constexpr std::array<uint32_t, 6> kDogColours = {0xA8B0B8, 0x202020, 0x9A7A4A, 0x303030, 0x3A2A1A, 0x808080};

// The ox of the large kind: its first file turns its head, stands and
// walks, its second attacks twice, its third casts, takes damage, lies
// down and twitches; pairs 0 to 4 only, as the mirrored drawing reads.
const std::vector<std::vector<Pose>> kOxFiles = {{Pose::HeadTurn, Pose::Stand, Pose::Walk},
                                                 {Pose::Attack, Pose::Attack},
                                                 {Pose::Cast, Pose::Damage, Pose::Die, Pose::Twitch}};
constexpr std::array<uint32_t, 6> kOxColours = {0xA8B0B8, 0x202020, 0xB08850, 0xD0B090, 0x2A2018, 0x808080};

// The stag of the quadrant kind: 72 x 64 with the foot at (36, 62), drawn
// in two parts of 32 rows, one above the other, each placed by its own
// centre. Its group files hold sixteen facings a group: walking (G1);
// head turn, standing, damage, lying down and twitching (G2); three
// attacks (G3). Only facings 0 to 9 are drawn: the program mirrors the
// others.
constexpr Quadruped kStag{72, 64, 28, 44, 18, 7, false};
constexpr int kStagPartRows = 32;
const std::vector<std::vector<Pose>> kStagFiles = {{Pose::Walk},
                                                   {Pose::HeadTurn, Pose::Stand, Pose::Damage, Pose::Die, Pose::Twitch},
                                                   {Pose::Attack, Pose::Attack, Pose::Attack}};
constexpr std::array<uint32_t, 6> kStagColours = {0xA8B0B8, 0x202020, 0x8A5A30, 0xE8D8C0, 0x3A2A1A, 0xD8C8A0};

void PaintStag(BodyCanvas& c, Pose pose, int frame, int facing)
{
    const int pair = facing / 2;
    PaintQuadruped(c, kStag, pose, frame, pair);
    // The antlers over the head, on the side it faces.
    const int side = pair >= 1 && pair <= 3 ? -1 : pair >= 5 ? 1 : 0;
    const int down = pose == Pose::Die ? 2 * frame : pose == Pose::Twitch ? 10 : 0;
    const int headX = side < 0 ? 4 : side > 0 ? kStag.width - 5 : kStag.width / 2;
    const int top = (side == 0 ? kStag.bodyTop - 4 : kStag.bodyTop) - kStag.headRadius + down;
    c.Fill(headX - 1, top - 12, headX + 1, top, RangeEntry(kSkin, -2));
    c.Fill(headX - 6, top - 12, headX + 6, top - 10, RangeEntry(kSkin, -2));
}

BodyCellSpec StagPart(size_t file, int part)
{
    BodyCellSpec spec;
    const int top = part * kStagPartRows;
    spec.shape = {kStag.width, kStagPartRows, kStag.width / 2, kStag.height - 2 - top, kStag.width / 2 + 1, 6};
    const std::vector<Pose>& groups = kStagFiles[file];
    for (const Pose pose : groups)
        for (int facing = 0; facing < 16; ++facing)
            spec.framesPerCycle.push_back(facing <= 9 ? PoseFrames(pose) : 0);
    spec.paint = [groups, top](BodyCanvas& c, int cycle, int frame) {
        BodyCanvas whole;
        whole.width = kStag.width;
        whole.height = kStag.height;
        whole.pixels.assign(size_t(kStag.width * kStag.height), 0);
        PaintStag(whole, groups[size_t(cycle / 16)], frame, cycle % 16);
        std::copy(whole.pixels.begin() + top * kStag.width,
                  whole.pixels.begin() + (top + kStagPartRows) * kStag.width, c.pixels.begin());
    };
    spec.ranges = kStagColours;
    return spec;
}

// The birds: 24 x 26, the foot at (12, 25); two groups of nine stored
// facings (flapping, gliding), four frames of the wings.
void PaintBird(BodyCanvas& c, int cycle, int frame)
{
    const bool glide = cycle >= 9;
    c.Fill(8, 14, 17, 19, RangeEntry(kMajor));
    c.Disc(17, 14, 2, RangeEntry(kMajor, 2));
    c.Set(20, 14, RangeEntry(kMinor, 4));
    static constexpr int kWing[4] = {-5, -2, 2, -2};
    const int lift = glide ? 0 : kWing[frame % 4];
    for (int x = 0; x < 10; ++x) {
        const int y = 15 + lift * (10 - x) / 10;
        c.Fill(x, y, x + 1, y + 2, RangeEntry(kMajor, -2));
        c.Fill(23 - x, y, 24 - x, y + 2, RangeEntry(kMajor, -2));
    }
}

BodyCellSpec BirdFile()
{
    BodyCellSpec spec;
    spec.shape = {30, 26, 12, 25, 13, 1};
    spec.framesPerCycle.assign(18, 4);
    spec.paint = PaintBird;
    spec.ranges = {0x606060, 0xE0B020, 0x384858, 0x808080, 0x404040, 0x808080};
    return spec;
}

// The beast: 144 x 78 with the foot at (72, 76), drawn in three parts of
// 26 rows, one above another, each placed by its own centre. Its five
// group files hold: walking (group 0), standing (0), attacks (0), damage
// (0), dying (1) and twitching (2), casting (1).
constexpr int kBeastParts = 3, kBeastPartRows = 26;

Pose BeastPose(int groupFile, int cycle)
{
    switch (groupFile) {
    case 1: return Pose::Walk;
    case 3: return Pose::Attack;
    case 4: return cycle < 9 ? Pose::Damage : cycle < 18 ? Pose::Die : Pose::Twitch;
    case 5: return Pose::Cast;
    default: return Pose::Stand;
    }
}

void PaintBeast(BodyCanvas& c, Pose pose, int frame)
{
    const int down = pose == Pose::Die ? 4 * frame : pose == Pose::Twitch ? 22 : 0;
    const int recoil = pose == Pose::Damage ? 3 * (frame + 1) : 0;
    const int lunge = pose == Pose::Attack ? std::min(frame, 6 - frame) * 4 : 0;
    static constexpr int kStride[8] = {-4, -2, 0, 2, 4, 2, 0, -2};
    const int step = pose == Pose::Walk ? kStride[frame % 8] : 0;
    if (down < 16)
        for (const int leg : {34, 52, 92, 110}) {
            const int s = (leg == 34 || leg == 92) ? step : -step;
            c.Fill(leg + s + recoil, 50 + down, leg + 8 + s + recoil, 77, RangeEntry(kLeather, -2));
        }
    for (int y = 20; y < 56; ++y) {
        const double dy = (y - 38) / 18.0;
        const int half = int(52 * std::sqrt(std::max(0.0, 1 - dy * dy)));
        c.Fill(72 - half + recoil, y + down, 72 + half + recoil, y + down + 1, RangeEntry(kMajor, y < 30 ? 2 : 0));
    }
    for (int x = 36; x < 108; x += 12)
        c.Fill(x + recoil, 14 + down, x + 4 + recoil, 21 + down, RangeEntry(kMetal, 2));
    const int headX = 16 - lunge + recoil, headY = 26 + down + (pose == Pose::Stand ? frame % 2 : 0);
    c.Disc(headX, headY, 12, RangeEntry(kMajor, 1));
    c.Fill(headX - 12, headY + 2, headX - 2, headY + 6, RangeEntry(kSkin, -3));
    c.Set(headX - 4, headY - 5, RangeEntry(kMinor, 5));
    c.Fill(124 + recoil, 30 + down, 142, 34 + down, RangeEntry(kMajor, -2));
    if (pose == Pose::Cast)
        c.Disc(72, 8 + frame, 3 + frame, RangeEntry(kArmour, 5));
}

} // namespace

std::array<uint32_t, 6> SampleDogColours()
{
    // The replacement palette of the dog's id: a grey coat.
    std::array<uint32_t, 6> colours = kDogColours;
    colours[kMajor] = 0x8A8A80;
    return colours;
}

std::array<uint32_t, 6> SampleBeastColours(int groupFile)
{
    // Its own colours (0), then those of the palettes of its group files:
    // moss while walking, olive standing, rust attacking, ash hurt or dying,
    // violet casting.
    static constexpr uint32_t kHide[6] = {0x6A7A3A, 0x4A8A3A, 0x6A7A3A, 0x9A4A2A, 0x7A7A78, 0x7A4AA0};
    const uint32_t hide = kHide[groupFile >= 0 && groupFile <= 5 ? groupFile : 0];
    return {0xC0C8D0, 0xF0E060, hide, 0xD08868, 0x3A2A1A, 0xE0D0FF};
}

namespace {

BodyCellSpec BeastPart(int groupFile, int part)
{
    BodyCellSpec spec;
    const int top = part * kBeastPartRows;
    spec.shape = {144, kBeastPartRows, 72, 76 - top, 73, 6};
    const int cycles = groupFile == 4 ? 27 : groupFile == 5 ? 18 : 9;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const bool empty = groupFile == 5 && cycle < 9;
        spec.framesPerCycle.push_back(empty ? 0 : PoseFrames(BeastPose(groupFile, cycle)));
    }
    spec.paint = [groupFile, top](BodyCanvas& c, int cycle, int frame) {
        BodyCanvas whole;
        whole.width = 144;
        whole.height = 78;
        whole.pixels.assign(size_t(144 * 78), 0);
        PaintBeast(whole, BeastPose(groupFile, cycle), frame);
        std::copy(whole.pixels.begin() + top * 144, whole.pixels.begin() + (top + kBeastPartRows) * 144,
                  c.pixels.begin());
    };
    spec.ranges = SampleBeastColours(0);
    return spec;
}

// The colours of a hostile's own palette: its tunic and its hood or cap.
std::array<uint32_t, 6> HostileColours(uint32_t tunic, uint32_t minor)
{
    return {SampleColourRgb(kColourSteel), minor, tunic, SampleColourRgb(kColourSkin), 0x3A2A1A,
            SampleColourRgb(kColourSteel)};
}

// A general monster: its two files of nine stored facings (walking,
// standing, head turn, damage, lying down and twitching in the first;
// three attacks, two shots and two casts in the second), and its layer
// files of the same groups.
void GeneralMonster(Catalogue& out, const std::string& prefix, Layer layer, const std::array<uint32_t, 6>& colours,
                    const std::vector<std::pair<std::string, Layer>>& weapons, const std::string& glow = "")
{
    const std::vector<std::pair<int, Pose>> first = {{0, Pose::Walk},   {1, Pose::Stand}, {2, Pose::HeadTurn},
                                                     {3, Pose::Damage}, {4, Pose::Die},   {5, Pose::Twitch}};
    const std::vector<std::pair<int, Pose>> second = {{0, Pose::Attack}, {1, Pose::Attack}, {2, Pose::Attack},
                                                      {3, Pose::Shoot},  {4, Pose::Shoot},  {5, Pose::Cast},
                                                      {6, Pose::Cast}};
    out.Grouped(prefix + "G1", layer, first, 9, 0, 8, &colours);
    out.Grouped(prefix + "G2", layer, second, 9, 0, 8, &colours);
    for (const auto& [code, drawn] : weapons) {
        out.Grouped(prefix + "G1" + code, drawn, first, 9, 0, 8, &colours);
        out.Grouped(prefix + "G2" + code, drawn, second, 9, 0, 8, &colours);
    }
    if (!glow.empty()) {
        out.Grouped(glow + "G1", Layer::Glow, first, 9, 0, 8, &colours);
        out.Grouped(glow + "G2", Layer::Glow, second, 9, 0, 8, &colours);
    }
}

// A layered monster: its two files of eight facing pairs (walking,
// standing, head turn, damage, lying down, twitching; two attacks and the
// shot), the pairs beyond the fifth in the extend files, and its weapons'
// files named by their codes' first letters, laid out alike.
// The spell-casting kind keeps its head turn in group 1 and its standing
// in group 2 of the first file, and casts in group 1 of the second.
void LayeredMonster(Catalogue& out, const std::string& prefix, Layer layer, const std::array<uint32_t, 6>& colours,
                    const std::vector<std::pair<char, Layer>>& weapons, bool spell = false)
{
    const Pose one = spell ? Pose::HeadTurn : Pose::Stand, two = spell ? Pose::Stand : Pose::HeadTurn;
    const std::vector<std::pair<int, Pose>> first = {{0, Pose::Walk},   {1, one},       {2, two},
                                                     {3, Pose::Damage}, {4, Pose::Die}, {5, Pose::Twitch}};
    const std::vector<std::pair<int, Pose>> second = {
        {0, Pose::Attack}, {1, spell ? Pose::Cast : Pose::Attack}, {2, Pose::Shoot}};
    const auto files = [&](const std::string& name, Layer drawn) {
        out.Grouped(name + "G1", drawn, first, 8, 0, 4, &colours);
        out.Grouped(name + "G2", drawn, second, 8, 0, 4, &colours);
        out.Grouped(name + "G1E", drawn, first, 8, 5, 7, &colours);
        out.Grouped(name + "G2E", drawn, second, 8, 5, 7, &colours);
    };
    files(prefix, layer);
    for (const auto& [letter, drawn] : weapons)
        files(prefix + letter, drawn);
}

// An old-style character: the body's files (standing and most sequences,
// the odd facings' walking, casting, the attack slots) and their shadows,
// eight facing pairs per group, the pairs past the fifth in the extend
// files, and, for the mirrored drawing, the shadows' own files of those
// pairs.
void OldCharacter(Catalogue& out, const std::string& body, const std::string& shadow,
                  const std::array<uint32_t, 6>& colours)
{
    const std::vector<std::pair<int, Pose>> standing = {{0, Pose::Walk},   {1, Pose::Stand}, {2, Pose::HeadTurn},
                                                        {3, Pose::Stand},  {5, Pose::Damage}, {6, Pose::Die},
                                                        {7, Pose::Twitch}};
    std::vector<std::pair<int, Pose>> casting;
    for (int g = 0; g < 8; ++g)
        casting.push_back({g, Pose::Cast});
    const std::vector<std::pair<std::string, std::vector<std::pair<int, Pose>>>> files = {
        {"G1", standing},
        {"W2", {{0, Pose::Walk}}},
        {"CA", casting},
        {"A1", {{0, Pose::Attack}, {1, Pose::Shoot}}},
        {"A3", {{0, Pose::Attack}}},
        {"A5", {{0, Pose::Attack}}},
    };
    for (const auto& [suffix, groups] : files) {
        out.Grouped(body + suffix, Layer::Body, groups, 8, 0, 4, &colours);
        out.Grouped(body + suffix + "E", Layer::Body, groups, 8, 5, 7, &colours);
        out.Grouped(shadow + suffix, Layer::Shadow, groups, 8, 0, 4);
        out.Grouped(shadow + suffix + "E", Layer::Shadow, groups, 8, 5, 7);
        out.Grouped(shadow + suffix + "X", Layer::Shadow, groups, 8, 5, 7);
    }
}

std::vector<SampleBodyCell> BuildCatalogue()
{
    Catalogue out;
    // Armour levels 1 (no armour) and 2 (leather) take the body's own
    // letter; level 3 (chain mail), the top level the body has, the
    // armoured letter.
    PaperDollBody(out, std::string(kPaperDollPrefix) + "B1", Layer::Body);
    PaperDollBody(out, std::string(kPaperDollPrefix) + "B2", Layer::Leather);
    PaperDollBody(out, std::string(kPaperDollPrefix) + "C3", Layer::Chain);
    const std::string layers = kPaperDollLayerPrefix;
    constexpr Pose kHit = Pose::Attack, kShot = Pose::Shoot;
    PaperDollLayer(out, layers + kSwordCode, Layer::Sword, {{"A1", kHit}, {"A3", kHit}, {"A5", kHit}});
    PaperDollLayer(out, layers + kBowCode, Layer::Bow, {{"SA", kShot}, {"SX", kShot}, {"SS", kShot}});
    PaperDollLayer(out, layers + kShieldCode, Layer::Shield, {{"A1", kHit}, {"A3", kHit}, {"A5", kHit}, {"SS", kShot}});
    // The riverbank's raiders: the swordsman and the lookout general
    // monsters with their sword layers (the lookout's glow over him), the
    // poacher a layered monster with a bow or a sword.
    GeneralMonster(out, kRaiderPrefix, Layer::Hooded, HostileColours(0x801818, 0x402020), {{kSwordCode, Layer::Sword}});
    GeneralMonster(out, kLookoutPrefix, Layer::Capped, HostileColours(0x303030, 0x606070), {{kSwordCode, Layer::Sword}},
                   kLookoutGlowPrefix);
    LayeredMonster(out, kPoacherPrefix, Layer::Hooded, HostileColours(0x2C4818, 0x486030),
                   {{kBowCode[0], Layer::Bow}, {kSwordCode[0], Layer::Sword}});
    // The hedge witch: a dark green robe and hood.
    LayeredMonster(out, kWitchPrefix, Layer::Hooded, HostileColours(0x2C5A30, 0x102010), {}, true);
    out.Add(kVillagerCell, TownFigure(SampleColourRgb(kColourBrown)));
    OldCharacter(out, std::string(kFisherPrefix) + "1", kFisherShadow, HostileColours(SampleColourRgb(kColourWood), 0x4A5A30));
    out.Add(kPilgrimCell, TownFigure(kPilgrimTunic));
    out.Add(std::string(kCowPrefix) + "G1", CowFile(false));
    out.Add(std::string(kCowPrefix) + "G1E", CowFile(true));
    out.Add(std::string(kHorsePrefix) + "G1", QuadrupedFile(kHorse, kHorsePoses, 0, 3, kHorseColours));
    out.Add(std::string(kHorsePrefix) + "G1E", QuadrupedFile(kHorse, kHorsePoses, 4, 7, kHorseColours));
    out.Add(std::string(kDogPrefix) + "G1", QuadrupedFile(kDog, kDogPoses, 0, 4, kDogColours));
    out.Add(std::string(kDogPrefix) + "G1E", QuadrupedFile(kDog, kDogPoses, 5, 7, kDogColours));
    out.Add(std::string(kDogPrefix) + "G2", QuadrupedFile(kDog, kDogAttacks, 0, 4, kDogColours));
    out.Add(std::string(kDogPrefix) + "G2E", QuadrupedFile(kDog, kDogAttacks, 5, 7, kDogColours));
    out.Add(kBirdCell, BirdFile());
    for (int groupFile = 1; groupFile <= 5; ++groupFile)
        for (int part = 0; part < kBeastParts; ++part)
            out.Add(std::string(kBeastPrefix) + "G" + char('0' + groupFile) + char('1' + part), BeastPart(groupFile, part));
    for (size_t file = 0; file < kOxFiles.size(); ++file)
        out.Add(std::string(kOxPrefix) + "G" + char('1' + file), QuadrupedFile(kOx, kOxFiles[file], 0, 4, kOxColours));
    for (size_t file = 0; file < kStagFiles.size(); ++file)
        for (int part = 0; part < kStagParts; ++part)
            out.Add(std::string(kStagPrefix) + "G" + char('1' + file) + char('1' + part), StagPart(file, part));
    // The paper doll's pictures: the body as the record screen names it
    // (its base name, whose fourth letter is the armour's, then "1" and
    // "INV") and the layers' ("INV" after each).
    out.Add(std::string(kPaperDollPrefix) + "B1INV", PaperDollPicture(Layer::Body, kDollBodyBadge));
    out.Add(std::string(kPaperDollPrefix) + "C1INV", PaperDollPicture(Layer::Chain, kDollBodyBadge));
    out.Add(layers + kSwordCode + "INV", PaperDollPicture(Layer::Sword, kDollWeaponBadge));
    out.Add(layers + kBowCode + "INV", PaperDollPicture(Layer::Bow, kDollWeaponBadge));
    out.Add(layers + kShieldCode + "INV", PaperDollPicture(Layer::Shield, kDollShieldBadge));
    return out.Take();
}

} // namespace

int PaperDollFrames(int group) { return PoseFrames(GroupPose(group)); }

const std::vector<SampleBodyCell>& SampleBodyCells()
{
    static const std::vector<SampleBodyCell> cells = BuildCatalogue();
    return cells;
}

const SampleBodyCell* SampleBodyCellOfTag(int tag)
{
    const auto& cells = SampleBodyCells();
    return tag >= 1 && size_t(tag) <= cells.size() ? &cells[size_t(tag) - 1] : nullptr;
}

const SampleBodyCell* SampleBodyCellNamed(const std::string& name)
{
    for (const SampleBodyCell& cell : SampleBodyCells())
        if (cell.name == name)
            return &cell;
    return nullptr;
}

std::vector<SampleAreaFile> SampleBodyFiles()
{
    std::vector<SampleAreaFile> files;
    for (const SampleBodyCell& cell : SampleBodyCells()) {
        std::string file = cell.name;
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        files.push_back({file + ".cev", datakit::WriteBodyCell(cell.spec)});
    }
    return files;
}

} // namespace mkinstall
