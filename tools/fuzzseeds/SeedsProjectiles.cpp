#include "tools/datakit/ProjectileFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// Projectile files of each kind with their flags set, each also cut inside
// its header and just short of the last section its kind reads.
Seeds ProjectileSeeds()
{
    Seeds seeds;
    for (uint16_t kind : {1, 2, 3, 9}) {
        datakit::ProjectileFileData data;
        data.kind = kind;
        data.flags = 0x1FF;
        data.extendedFlags = 0x800001;
        data.travelSound = "TRAVEL";
        data.visualEffect = "SPARKS";
        data.cell = "SPMAGMIS";
        data.explosionAnimation = "BLAST";
        const std::string whole = datakit::WriteProjectileFile(data);
        seeds.push_back(whole);
        seeds.push_back(whole.substr(0, 0x30));
        const size_t end = kind == 3 ? 0x24C : kind == 2 ? 0x158 : 0x58;
        seeds.push_back(whole.substr(0, end));
        seeds.push_back(whole.substr(0, end - 1));
    }
    seeds.push_back(std::string("PRO V1.0", 8));
    return seeds;
}

} // namespace fuzzseeds
