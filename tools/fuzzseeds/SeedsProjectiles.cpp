#include "tools/datakit/EffectFileWriter.h"
#include "tools/datakit/ProjectileFileWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

// Projectile files of each kind with their flags set, each also cut inside
// its header and just short of the last section its kind reads; hard-wired
// ids, multis, and area projectiles whose rays or targets are themselves.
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
    // A travelling resource with the beam flag: the factory makes a beam
    // that keeps its effects and sweeps.
    datakit::ProjectileFileData beam;
    beam.kind = 2;
    beam.extendedFlags = 0x4000;
    beam.cell = "SPSCORIC";
    seeds.push_back(datakit::WriteProjectileFile(beam));
    // The first two bytes as every hard-wired projectile id (and a few the
    // lists decide), ahead of a travelling projectile's data.
    datakit::ProjectileFileData travelling;
    travelling.kind = 2;
    travelling.cell = "SPMAGMIS";
    const std::string body = datakit::WriteProjectileFile(travelling).substr(2);
    std::vector<uint16_t> ids = {1,   2,   4,   14,  22,  25,  26,  45,  66,  67,  79,  97,  110, 119,
                                 120, 121, 143, 144, 145, 146, 147, 148, 189, 191, 195, 196, 197, 198,
                                 199, 200, 201, 202, 203, 206, 207, 208, 209, 241, 242, 255, 256};
    for (uint16_t id = 68; id <= 91; ++id)
        ids.push_back(id);
    for (uint16_t id = 122; id <= 142; ++id)
        ids.push_back(id);
    for (uint16_t id : ids)
        seeds.push_back(std::string{char(id & 0xFF), char(id >> 8)} + body);
    // Multis of the resource kind (plain and with jitter) whose run of ids
    // meets the instant (2, 3), the hard-wired hands' cone (23), a storm
    // (92), a spell hit (209), a strike (300) and its own cap (5000); and
    // the column kind, plain and in three phases.
    for (uint32_t extended : {0x400u, 0x400u | 0x200000u, 0x80u, 0x80u | 0x20000u}) {
        datakit::ProjectileFileData multi = travelling;
        multi.extendedFlags = extended;
        const std::string multiBody = datakit::WriteProjectileFile(multi).substr(2);
        for (uint16_t id : {2, 3, 23, 92, 209, 300, 5000})
            seeds.push_back(std::string{char(id & 0xFF), char(id >> 8)} + multiBody);
    }
    // Area projectiles made of themselves: 64 rays that are the projectile,
    // and an explosion whose per-target and secondary projectiles are.
    for (const bool rays : {true, false}) {
        constexpr uint16_t self = 300;
        datakit::ProjectileFileData area;
        area.kind = 3;
        area.cell = "SPMAGMIS";
        area.speed = 20;
        area.explosionRadius = 100;
        area.explosionCount = 1;
        area.perTargetProjectile = self;
        if (rays) {
            area.rayCount = 64;
            area.coneWidth = 5;
            area.triggerRadius = 50;
        } else {
            area.secondaryProjectile = self;
        }
        seeds.push_back(std::string{char(self & 0xFF), char(self >> 8)} + datakit::WriteProjectileFile(area).substr(2));
    }
    return seeds;
}

// Saved traps: the 28-byte record, then the marshalled 264-byte effect
// records paired with an effect file, for a waiting trap, a fireball in
// flight and one restored long after, with none, one and a cut second
// effect, and effects that apply an effect file that applies itself.
Seeds ProjectileTrapSeeds()
{
    Seeds seeds;
    datakit::EffectFileData effect;
    effect.opcode = 12;
    effect.targetType = 2;
    const std::string record = datakit::EffectRecord264(effect);
    auto u16 = [](std::string& out, uint32_t v) {
        out += char(v & 0xFF);
        out += char(v >> 8 & 0xFF);
    };
    for (uint32_t place : {0u, 1u, 2000u}) {
        std::string head("TRAP\0\0\0\0", 8);
        u16(head, place);
        u16(head, place >> 16);
        u16(head, uint32_t(record.size()));
        for (uint32_t v : {8u, 1u, 2u, 300u, 200u, 0u})  // id, countdown, count, x, y, height
            u16(head, v);
        head += char(30);  // allegiance
        head += char(0);   // portrait slot
        seeds.push_back(head);
        seeds.push_back(head + Pair(record, ""));
        seeds.push_back(head + Pair(record + record.substr(0, 100), ""));
    }
    // A trap whose effect applies the effect file, which applies itself
    // again and again, or wraps itself.
    datakit::EffectFileData applyFile;
    applyFile.opcode = 177;
    applyFile.targetType = 2;
    applyFile.param2 = 3;
    applyFile.timing = 1;
    applyFile.resource = "FUZZEFF";
    std::string head("TRAP\0\0\0\0", 8);
    for (uint32_t v : {0u, 0u, 264u, 8u, 1u, 2u, 300u, 200u, 0u})
        u16(head, v);
    head += char(30);
    head += char(0);
    const std::string applyRecord = datakit::EffectRecord264(applyFile);
    seeds.push_back(head + Pair(applyRecord, SelfRepeatingEffectFile()));
    seeds.push_back(head + Pair(applyRecord, SelfWrappingEffectFile()));
    return seeds;
}

} // namespace fuzzseeds
