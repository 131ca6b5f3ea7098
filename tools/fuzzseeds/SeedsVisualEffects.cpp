#include "tools/datakit/VefWriter.h"
#include "tools/datakit/VvcWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace fuzzseeds {

// A VVC with every part named and mirrored facings paired with a VEF whose
// components place it, play a sound, start the VEF itself again and repeat;
// then each cut short, a VEF whose arrays point past its end, and a VVC whose
// cell offsets lie at the integer limits.
Seeds VisualEffectSeeds()
{
    datakit::VvcFileData vvc;
    vvc.animation = "FUZZCEV";
    vvc.underlayAnimation = "FUZZUND";
    vvc.overlayAnimation = "FUZZOVR";
    vvc.displayFlags = 0x10034;
    vvc.sequenceFlags = 0x5F;
    vvc.offsetFlags = 1;
    vvc.offsetX = 12;
    vvc.frameRate = 25;
    vvc.directionCount = 16;
    vvc.facingFlags = 1;
    vvc.paletteBitmap = "FUZZPAL";
    vvc.lightWidth = vvc.lightHeight = 20;
    vvc.lightIntensity = 200;
    vvc.duration = 9;
    vvc.secondSequence = 2;
    vvc.endingSequence = 3;
    vvc.startSound = "FUZZSND";
    vvc.endSound = "FUZZEND";
    datakit::VefFileData vef;
    vef.components = {{0, 0, 1, "FUZZVVC", 1}, {2, 3, 0, "FUZZSND", 0}};
    vef.extraComponents = {{1, 0, 2, "FUZZVEF", 0}, {4, 0, 1, "FUZZCEV", 0}};
    const std::string wholeVvc = datakit::WriteVvcFile(vvc);
    const std::string wholeVef = datakit::WriteVefFile(vef);
    datakit::VefFileData outside = vef;
    outside.componentsOffset = 0xFFFFFF00u;
    outside.extraComponentsCount = 0x7FFFFFFF;
    datakit::VvcFileData far = vvc;
    far.offsetX = INT32_MAX - 10;
    far.offsetY = -0x7FFFFFF0;
    Seeds seeds;
    for (const auto& [first, second] : std::initializer_list<std::pair<std::string, std::string>>{
             {wholeVvc, wholeVef},
             {wholeVvc.substr(0, 0x9C), wholeVef.substr(0, 0x18 + 224 + 100)},
             {wholeVvc.substr(0, 0x9B), wholeVef.substr(0, 0x17)},
             {wholeVvc, datakit::WriteVefFile(outside)},
             {datakit::WriteVvcFile(far), wholeVef},
         })
        seeds.push_back(Pair(first, second));
    return seeds;
}

} // namespace fuzzseeds
