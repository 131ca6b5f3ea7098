// Creature snapshots in a session: 64 creatures of a loaded area, 16 of
// which changed their hit points since their last snapshot. One pass builds
// and marshals a snapshot of every creature (only the 16 changed ones give
// a payload), then a receiver reads and runs those sent, which bring the
// copies' hit points back to the sent values.
// The baseline, measured in the same run: per creature, a plain struct of
// the same values compared with its last-sent copy, copied over it and,
// when it changed, written into a buffer.
// Printed: the ratio of the snapshot pass to the baseline, the share of it
// that the sending machine's half takes, and the baseline's time per pass.
#include "bench/support/BenchApp.h"
#include "bench/support/BenchCheck.h"
#include "pellix/app/CTarvonPellix.h"
#include "tarvon/anim/CGameAnimationTypeCharacter.h"
#include "tarvon/area/AreaSearchCells.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageSpriteUpdate.h"
#include "tarvon/network/CNetwork.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tests/support/SessionByHand.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kCells = 64;
constexpr int kCreatures = 64;
constexpr int kChanged = 16;

struct World {
    CTarvonPellix* app = nullptr;
    CGameArea* area = nullptr;
    std::vector<CGameSprite*> creatures;
    // The hit points the changed creatures take next: kept across runs, so
    // that each pass changes them from what was last sent.
    int16_t value = 10;
};

World& Build()
{
    static World world;
    if (world.app != nullptr)
        return world;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvon-bench-snapshots";
    std::filesystem::create_directories(root / "override");
    datakit::BmpImage image;
    image.width = image.height = kCells;
    image.bits = 4;
    for (int i = 0; i < 16; ++i)
        image.palette.push_back(uint32_t(i) * 0x111111u);
    image.pixels.assign(size_t(kCells) * kCells, 1);
    std::ofstream(root / "override" / "BENCHSR.bmp", std::ios::binary) << datakit::WriteBmp(image);
    // The creatures' body images, as an area's creatures have them: the
    // standing and walking file and its parts by facing.
    const std::string body = datakit::WriteSolidBodyCell(16, 0xA0A0A0);
    for (const char* name : {"CHMB1G1", "CHMB1G11", "CHMB1G12", "CHMB1G13", "CHMB1G14", "CHMB1G15", "CHMB1G16",
                             "CHMB1G17", "CHMB1G18", "CHMB1G19"})
        std::ofstream(root / "override" / (std::string(name) + ".cev"), std::ios::binary) << body;
    world.app = BenchStartApp(root.c_str(), root.c_str(), true);
    CVasGame& game = *world.app->m_pGame;
    world.area = new CGameArea(0);
    world.area->m_searchMap.Load(world.area, "BENCHSR");
    world.area->m_resourceName = CResRef("BENCHAR");
    world.area->m_loaded = 1;
    game.m_gameAreas[0] = world.area;
    game.SetVisibleAreaIndex(0);
    // Host of a session of two: this machine is player 1.
    CNetwork& network = world.app->m_network;
    network.m_nSessionState = 1;
    network.m_bHosting = 1;
    SetSessionSlot(network, 0, 1, "one");
    SetSessionSlot(network, 1, 2, "two");
    network.m_nLocalSlot = 0;
    datakit::CreatureFile file;
    file.ea = 128;
    file.hitPoints = 30;
    file.maxHitPoints = 30;
    const std::string bytes = datakit::WriteCreatureFile(file);
    for (int i = 0; i < kCreatures; ++i) {
        CGameSprite* sprite = CGameSprite::Create(bytes.data(), uint32_t(bytes.size()), 0, -1, 0, 0, 0xFFFFFF,
                                                  CPoint(0, 0), 0, "BENCH");
        if (sprite == nullptr)
            continue;
        sprite->AddToArea(world.area, SearchCellCentre(CPoint(4 + (i % 8) * 7, 4 + (i / 8) * 7)), 0, 0);
        sprite->SetSequence(CGameSprite::kSeqReady);
        sprite->m_controllerPlayer = 1;
        sprite->m_controllerObjectId = sprite->m_id;
        game.m_remoteObjects.Add(1, uint32_t(sprite->m_id), uint32_t(sprite->m_id), 0);
        world.creatures.push_back(sprite);
    }
    // Everything the creatures hold has been sent once.
    for (CGameSprite* sprite : world.creatures) {
        CMessageSpriteUpdate first(sprite->m_id);
        uint8_t* data = nullptr;
        uint32_t size = 0;
        first.Marshal(&data, &size);
        delete[] data;
    }
    return world;
}

// The values a snapshot carries, as a plain struct (value-initialised, so
// that its padding compares equal too).
struct PlainSnapshot {
    int32_t path[16];
    int16_t pathNodes, pathIndex;
    int32_t destinationX, destinationY, positionX, positionY;
    int16_t sequence, facing;
    uint32_t stateFlags;
    int16_t hitPoints, maxHitPoints, armour[5];
    int32_t icons[8];
    int16_t iconCount;
    uint8_t allegiance[5], misc[6], spellStates[32];
    char area[8];
};

template <class Pass>
double Seconds(Pass pass)
{
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SnapshotsOfSixtyFourCreatures(benchmark::State& state)
{
    World& world = Build();
    std::vector<PlainSnapshot> plainNow(kCreatures), plainSent(kCreatures);
    std::vector<uint8_t> buffer(size_t(kCreatures) * sizeof(PlainSnapshot));
    std::vector<std::string> frames(kCreatures);
    // What the plain structs last sent: every creature as it stands.
    for (int i = 0; i < kCreatures; ++i) {
        plainNow[size_t(i)].positionX = world.creatures[size_t(i)]->m_position.x;
        plainNow[size_t(i)].positionY = world.creatures[size_t(i)]->m_position.y;
        plainNow[size_t(i)].facing = world.creatures[size_t(i)]->m_nDirection;
        plainNow[size_t(i)].sequence = world.creatures[size_t(i)]->m_nSequence;
        plainSent[size_t(i)] = plainNow[size_t(i)];
    }
    // They stand in their body images, as a shown creature does.
    const auto* body = world.creatures.empty()
                           ? nullptr
                           : dynamic_cast<const CGameAnimationTypeCharacter*>(world.creatures.front()->m_pAnimation);
    if (!BenchCheck(state, body != nullptr && body->m_cellG1.GetRes() != nullptr, "the creatures have no body image"))
        return;
    double plain = 0, snapshots = 0, sending = 0;
    int16_t& value = world.value;
    for (auto _ : state) {
        value = value == 10 ? 11 : 10;
        // Baseline: the same change in the plain structs.
        for (int i = 0; i < kChanged; ++i)
            plainNow[size_t(i)].hitPoints = value;
        size_t written = 0;
        plain += Seconds([&] {
            size_t at = 0;
            for (int i = 0; i < kCreatures; ++i) {
                CGameSprite* sprite = world.creatures[size_t(i)];
                PlainSnapshot& now = plainNow[size_t(i)];
                now.positionX = sprite->m_position.x;
                now.positionY = sprite->m_position.y;
                now.facing = sprite->m_nDirection;
                now.sequence = sprite->m_nSequence;
                if (std::memcmp(&now, &plainSent[size_t(i)], sizeof now) != 0) {
                    std::memcpy(buffer.data() + at, &now, sizeof now);
                    at += sizeof now;
                    ++written;
                }
                plainSent[size_t(i)] = now;
            }
            benchmark::DoNotOptimize(buffer.data());
        });

        for (int i = 0; i < kChanged; ++i)
            world.creatures[size_t(i)]->m_baseStats.m_hitPoints = value;
        size_t sent = 0;
        int applied = 0;
        sending += Seconds([&] {
            for (CGameSprite* sprite : world.creatures) {
                CMessageSpriteUpdate snapshot(sprite->m_id);
                uint8_t* data = nullptr;
                uint32_t size = 0;
                snapshot.Marshal(&data, &size);
                if (size > 0) {
                    // The frame header and payload, in a frame kept from
                    // the last pass as a network buffer would be.
                    std::string& frame = frames[sent++];
                    frame.assign("\xFF" "C\x39", 3);
                    frame.append(reinterpret_cast<char*>(data), size);
                }
                delete[] data;
            }
        });
        // Not timed: on the receiver the copies belong to the other player
        // and hold stale hit points.
        for (int i = 0; i < kChanged; ++i) {
            world.creatures[size_t(i)]->m_controllerPlayer = 2;
            world.creatures[size_t(i)]->m_baseStats.m_hitPoints = -1;
        }
        snapshots += Seconds([&] {
            for (size_t i = 0; i < sent; ++i) {
                const std::string& frame = frames[i];
                CMessageSpriteUpdate received;
                if (received.Unmarshal(reinterpret_cast<const uint8_t*>(frame.data()), uint32_t(frame.size())))
                    received.Run();
            }
        });
        for (int i = 0; i < kChanged; ++i) {
            CGameSprite* sprite = world.creatures[size_t(i)];
            applied += sprite->m_baseStats.m_hitPoints == value ? 1 : 0;
            sprite->m_controllerPlayer = 1;
        }
        if (!BenchCheck(state, written == size_t(kChanged), "the baseline missed changes") ||
            !BenchCheck(state, sent == size_t(kChanged), "not one snapshot per changed creature") ||
            !BenchCheck(state, applied == kChanged, "not every snapshot was applied"))
            break;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCreatures);
    snapshots += sending;
    state.counters["ratio_to_plain_structs"] = snapshots / plain;
    state.counters["sending_to_plain"] = sending / plain;
    state.counters["plain_ns"] = plain * 1e9 / double(state.iterations());
}
BENCHMARK(BM_SnapshotsOfSixtyFourCreatures);

} // namespace
