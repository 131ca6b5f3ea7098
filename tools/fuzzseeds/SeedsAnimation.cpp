// Seeds of the animation INI: the data kit's INI and damaged variants.

#include "tools/datakit/AnimationWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

Seeds AnimationIniSeeds()
{
    datakit::AnimationIni plain;
    plain.resref = "BODY";
    datakit::AnimationIni wide = plain;
    wide.ellipse = 2000000000;
    wide.personalSpace = 255;
    return {
        datakit::WriteAnimationIni(plain),
        datakit::WriteAnimationIni(wide),
        "[general]\nellipse=-2147483648\nmove_scale=99999\nHEIGHT=abc\nwalk=wal_04\n",
        "[general]\npersonal_space=0\n[town_static]\nresref=\n",
        "[general\nellipse",
    };
}

} // namespace fuzzseeds
