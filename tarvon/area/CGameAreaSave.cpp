// Writing the live area back into an area-file image.

#include "tarvon/area/CGameArea.h"
#include "tarvon/projectiles/CAirEffectObjects.h"

#include "pellix/resman/CRes.h"
#include "pellix/resman/ResTable.h"
#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/area/AreaFileRules.h"
#include "tarvon/area/CAreaFileBuilder.h"
#include "tarvon/area/CGameContainer.h"
#include "tarvon/area/CGameDoor.h"
#include "tarvon/area/CGameTrigger.h"
#include "tarvon/area/CGameSound.h"
#include "tarvon/area/CGameSpawning.h"
#include "tarvon/area/CGameStatic.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/game/GameContext.h"
#include "tarvon/objects/CGameAIArea.h"
#include "tarvon/script/CAIScript.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Progress units: each of the five object lists is worth four stages, and the remaining data one
// more.
constexpr int32_t kSaveStageUnits = 120000;
constexpr int32_t kClientSaveUnits = 3000000;
constexpr uint32_t kTicksPerSecond = 15;
constexpr uint16_t kAreaTypeExtendedNight = 0x40;
} // namespace

// Builds the area image and hands it to the caller, who frees it with std::free. The image stays
// null with size 0 on a client in a session or when the build fails. Limbo creatures are
// marshalled only for the master area, and their marks are cleared on both ways out.
void CGameArea::Marshal(uint8_t** ppImage, uint32_t* pSize, int32_t bProgress)
{
    *ppImage = nullptr;
    *pSize = 0;
    // Emptied before the limbo lists are marshalled, so the walk below meets only arrivals added
    // during this save, and emptied again after it.
    m_arrivingList.RemoveAll();
    CVasGame* game = GetGame();
    const bool master = game && game->m_pMasterArea == this;
    if (master) {
        MarshalLimboList(game->m_delayedMoveList, this);
        MarshalLimboList(game->m_pendingMoveList, this);
    }
    if (CSoundMixer* mixer = SoundGetMixer())
        mixer->UpdateMusic();
    if (bProgress)
        ReportProgress(0, 1);
    // Only the host, or a game outside a session, writes areas. A client still has to undo the
    // limbo marks set above before it leaves.
    if (GameInSession() && !GameIsHost()) {
        if (bProgress)
            ReportProgress(kClientSaveUnits, 0);
        if (master) {
            ClearLimboMarks(game->m_delayedMoveList);
            ClearLimboMarks(game->m_pendingMoveList);
        }
        return;
    }
    CAreaFileBuilder builder;

    auto writeCreature = [&](CGameSprite* creature) {
        // The game file keeps the party and the creatures made global.
        if (creature->m_bGlobal || (game && game->IsKeptInGameFile(creature->m_id)))
            return;
        CAreaFileActor record;
        uint8_t* image = nullptr;
        uint32_t size = 0;
        creature->FillAreaActorRecord(record, &image, &size);
        builder.AddActor(record, image, size);
        // The image is allocated by FillAreaActorRecord and belongs to this lambda, so it is
        // released once the builder has taken the record.
        std::free(image);
    };
    // The lists in their save order: flight, under, front, arriving, back.
    const CPtrList* lists[] = {&m_flightList, &m_underList, &m_frontList, &m_arrivingList, &m_backList};
    for (const CPtrList* list : lists) {
        const int32_t count = list->GetCount();
        // Splits one list's four stages among its entries: seven entries report 68571 each. An
        // empty list reports all 480000 at once, which also avoids dividing by zero.
        const int32_t share = count ? 4 * kSaveStageUnits / count : 4 * kSaveStageUnits;
        if (bProgress && count == 0)
            ReportProgress(share, 0);
        for (POSITION at = list->GetHeadPosition(); at;) {
            CGameObject* object = Resolve(list->GetNext(at));
            // Reported before the null check, so ids that no longer resolve still move the
            // progress on.
            if (bProgress)
                ReportProgress(share, 0);
            if (!object)
                continue;
            // Each type is written only from certain lists, and an object met in any other list
            // gets no record. A new object type needs its own case here, or it is dropped from the
            // save by the default.
            switch (object->GetObjectType()) {
            case OBJECT_CREATURE:
                writeCreature(static_cast<CGameSprite*>(object));
                break;
            case OBJECT_DOOR:
                // Doors count only in the front list, and the outlines and cell lists travel
                // beside the fixed-size record.
                if (list == &m_frontList) {
                    CAreaFileDoor record;
                    CGameDoor::CArrays arrays;
                    static_cast<CGameDoor*>(object)->Marshal(record, arrays);
                    builder.AddDoor(record, arrays.openOutline, arrays.closedOutline, arrays.openCells,
                                    arrays.closedCells);
                }
                break;
            case OBJECT_CONTAINER:
                if (list == &m_backList) {
                    CAreaFileContainer record;
                    CGameContainer::CArrays arrays;
                    static_cast<CGameContainer*>(object)->Marshal(record, arrays);
                    builder.AddContainer(record, arrays.outline, arrays.items);
                }
                break;
            case OBJECT_TILED:
                if (list == &m_frontList)
                    SaveTiledObject(*object, builder);
                break;
            case OBJECT_REGION:
                if (list == &m_frontList || list == &m_backList) {
                    CAreaFileRegion record;
                    std::vector<CAreaFileVertex> outline;
                    static_cast<CGameTrigger*>(object)->Marshal(record, outline);
                    builder.AddRegion(record, outline);
                }
                break;
            case OBJECT_SOUND:
                // With front and arriving ruled out, sounds are written from the flight, under and
                // back lists; spawn points follow the same rule.
                if (list != &m_frontList && list != &m_arrivingList) {
                    CAreaFileSound record;
                    static_cast<CGameSound*>(object)->Marshal(record);
                    builder.AddSound(record);
                }
                break;
            case OBJECT_SPAWN_POINT:
                if (list != &m_frontList && list != &m_arrivingList) {
                    CAreaFileSpawnPoint record;
                    static_cast<CGameSpawning*>(object)->Marshal(record);
                    builder.AddSpawnPoint(record);
                }
                break;
            case OBJECT_STATIC:
                if (list != &m_arrivingList) {
                    CAreaFileStatic record;
                    static_cast<CGameStatic*>(object)->Marshal(record);
                    builder.AddStatic(record);
                }
                break;
            case OBJECT_AREA_PROJECTILE:
                if (list != &m_arrivingList) {
                    // The type tag alone is not relied on here: the cast is checked, and an object
                    // of another class is skipped.
                    const auto* trap = dynamic_cast<const CProjectileArea*>(object);
                    if (trap != nullptr) {
                        CAreaFileProjectileTrap record;
                        std::vector<uint8_t> effects;
                        trap->FillSaveRecord(record, effects);
                        // AddTrap takes a 16-bit size. Without the cut to 65535, 70000 bytes would
                        // be passed as 4464.
                        effects.resize(std::min<size_t>(effects.size(), UINT16_MAX));
                        builder.AddTrap(record, effects.data(), uint16_t(effects.size()));
                    }
                }
                break;
            default:
                break;
            }
        }
    }
    m_arrivingList.RemoveAll();

    // The string has to outlive SetExplored, which reads its buffer. The length is passed along
    // because the data may contain zero bytes.
    const std::string explored = m_visibility.SaveExplored();
    builder.SetExplored(reinterpret_cast<const uint8_t*>(explored.data()), uint32_t(explored.size()));
    CVariable* variables = nullptr;
    uint16_t variableCount = 0;
    m_variables.ExportVariables(&variables, &variableCount);
    for (uint16_t i = 0; i < variableCount; ++i) {
        CAreaFileVariable record;
        // Copies the leading bytes of the live variable as they are, so CVariable and
        // CAreaFileVariable must keep the same layout over the length of the record.
        std::memcpy(&record, &variables[i], sizeof(record));
        builder.AddVariable(record);
    }
    // The exported array belongs to this method and is freed after the last copy.
    delete[] variables;
    // Unlike the object lists, this one holds real pointers to entrance records, so no id lookup
    // is needed.
    for (POSITION at = m_entryPoints.GetHeadPosition(); at;)
        builder.AddEntrance(*static_cast<const CAreaFileEntrance*>(m_entryPoints.GetNext(at)));
    for (int32_t i = 0; i < m_noteList.GetCount(); ++i)
        builder.AddMapNote(m_noteList.GetNote(i));
    if (bProgress)
        ReportProgress(kSaveStageUnits, 0);

    // The kept area record goes over the header first. The fields set below must follow it, since
    // a later copy would overwrite those in its range, and the night bit is added to the area type
    // copied here.
    std::memcpy(reinterpret_cast<uint8_t*>(&builder.m_header) + 0x08, m_areaRecord, kAreaRecordSize);
    if (m_bExtendedNightInForce)
        builder.m_header.m_areaType |= kAreaTypeExtendedNight;
    // Game ticks become seconds: 4500 ticks are stored as 300.
    builder.m_header.m_lastSaved = game ? game->m_worldTime.m_gameTime / kTicksPerSecond : 0;
    builder.m_music = m_music;
    builder.m_rest = m_restEncounter;
    std::memcpy(builder.m_header.m_restMovieDay, m_restMovieDay.GetResRef(), 8);
    std::memcpy(builder.m_header.m_restMovieNight, m_restMovieNight.GetResRef(), 8);
    // The script name is taken from slot 6 of the object that runs the area script. If that object
    // or script is absent, the header keeps the name it already has.
    if (CGameObject* object = Resolve(reinterpret_cast<void*>(intptr_t(m_areaScriptId))))
        if (auto* owner = dynamic_cast<CGameAIArea*>(object); owner && owner->m_scripts[6])
            std::memcpy(builder.m_header.m_script, owner->m_scripts[6]->m_resRef.GetResRef(), 8);
    *ppImage = builder.Build(pSize);
    if (!*ppImage)
        *pSize = 0;
    // The marks are cleared only after the walk and the build are done, and whether or not an
    // image came out.
    if (master) {
        ClearLimboMarks(game->m_delayedMoveList);
        ClearLimboMarks(game->m_pendingMoveList);
    }
}

// Puts the area image into the cached resource of the same name, without reporting progress.
// Returns false when no image was made, as on a client in a session, or when the resource cannot
// be had.
bool CGameArea::SaveToResourceCache()
{
    uint8_t* image = nullptr;
    uint32_t size = 0;
    Marshal(&image, &size, 0);
    if (!image)
        return false;
    CRes* resource = dimmGetRes(m_resourceName, 1010, 0);
    if (resource)
        resource->SetData(image, int(size), true, true);
    // Freed whether or not the resource was found. SetData must have its own copy by this point,
    // because the buffer is gone afterwards.
    std::free(image);
    return resource != nullptr;
}
