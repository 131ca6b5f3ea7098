#pragma once
// What the end-to-end run checks of the creatures' bodies: each frame the
// sample's bodies show carries a badge naming its file, cycle and frame
// (tools/mkinstall SampleBodies.h). On every "bodies <what>" screenshot
// the scenario took, the badges of the creatures it logged ("SCENARIO:
// body <what>: ..." lines, read right after the frame the shot shows) must
// name the file, cycle, frame and mirroring their kind's rules pick for the
// sequence, facing and equipment logged, layer by layer.

#include "tools/datakit/BodyCellWriter.h"
#include "tools/mkinstall/SampleBodies.h"

#include <optional>
#include <string>
#include <vector>

class GameProcess;
struct SampleScreenshot;

// One logged body.
struct LoggedBody {
    std::string what, name;
    int x = 0, y = 0, wx = 0, wy = 0;
    // On explored ground, where the area draws it.
    bool shown = false;
    unsigned id = 0;
    int requested = -1, sequence = -1, direction = 0, cycle = -1, frame = -1;
    std::string cells[4];
    std::vector<std::string> items;
};
std::vector<LoggedBody> LoggedBodies(const GameProcess& game, const std::string& what);
// The body of that name on a picture; fails the test when there is none.
LoggedBody LoggedBodyOf(const GameProcess& game, const std::string& what, const std::string& name);

// A badge read off a picture.
struct SeenBadge {
    bool mirrored = false;
    datakit::BadgeCode code;
    const mkinstall::SampleBodyCell* cell = nullptr;
};
// The badge of a layer whose foot point is drawn at the window point (a
// few rows of slack for the height the area lifts it by): the first whose
// file, cycle and frame name a frame of the sample's cells.
std::optional<SeenBadge> FindBadge(const SampleScreenshot& picture, int wx, int wy, mkinstall::BadgeOffset offset);

// The paper doll drawn with its top-left corner at the window point: the
// body's and the weapon's pictures, both halves of each, unmirrored.
void ExpectPaperDoll(const SampleScreenshot& picture, int left, int top, const std::string& body,
                     const std::string& weapon, const std::string& where);

// Checks the named bodies on the "bodies <what>" screenshot against their
// kinds' rules.
void ExpectBodiesAsTheirKindsShowThem(const GameProcess& game, const std::string& home, const std::string& what,
                                      const std::vector<std::string>& names);

// The village: the paper doll, the town-static figures and the cow on each
// of the village's pictures; Rowan's walking frames advancing between the
// two pictures of his walk, drawn mirrored as he walks east, and his
// standing frames after it; the cow's grazing frames moving on; Rowan's
// body without his mail and with it again.
void ExpectVillageBodies(const GameProcess& game, const std::string& home);

// The riverbank: the birds flying, their wings moving on between two
// pictures, and the multi-part beast in its three parts.
void ExpectRiverbankBodies(const GameProcess& game, const std::string& home);
