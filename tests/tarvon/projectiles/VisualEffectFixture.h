#pragma once
// Effect cells and visual effects in a real area (the blast rings' 960 x 720
// area with its wall column at x 640..655): VVC, VEF, cell and wave files
// are written by the data kit into the override folder and read through the
// resource manager of a running application; sounds go to the mixer over
// the recording OpenAL stand-in.

#include "pellix/sound/CSoundMixer.h"
#include "pellix/sound/SoundServices.h"
#include "tarvon/messages/CMessageVisualEffects.h"
#include "tarvon/projectiles/CVEFVidCell.h"
#include "tarvon/projectiles/CVisualEffect.h"
#include "tests/support/FakeAL.h"
#include "tests/tarvon/projectiles/BlastRingFixture.h"
#include "tools/datakit/RiffWriter.h"
#include "tools/datakit/VefWriter.h"
#include "tools/datakit/VvcWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace visualeffects {

// A cell animation of `cycles` cycles of `frames` 4 x 4 frames centred on
// their middle, filled with entry 4 (white in its own palette).
inline std::string Cell(int cycles, int frames, int width = 4, int height = 4)
{
    datakit::CevV1 cev;
    cev.palette.assign(256, 0);
    cev.palette[4] = 0xFFFFFF;
    for (int c = 0; c < cycles; ++c) {
        std::vector<uint16_t> cycle;
        for (int f = 0; f < frames; ++f) {
            datakit::CevV1Frame frame;
            frame.width = uint16_t(width);
            frame.height = uint16_t(height);
            frame.centerX = int16_t(width / 2);
            frame.centerY = int16_t(height / 2);
            frame.data.assign(size_t(width * height), char(4));
            cycle.push_back(uint16_t(cev.frames.size()));
            cev.frames.push_back(frame);
        }
        cev.cycles.push_back(cycle);
    }
    return datakit::WriteCevV1(cev);
}

// A wave whose bytes are all `fill`, so that a played buffer names it.
inline std::string Wave(char fill)
{
    return datakit::WriteRiffWave(
        {{"fmt ", datakit::RiffPcmFormat(1, 22050, 16)}, {"data", std::string(400, fill)}});
}

} // namespace visualeffects

class VisualEffectTest : public BlastRingTest {
protected:
    // Writes the files, starts the application and the mixer.
    void StartEffects(const std::vector<std::pair<std::string, std::string>>& files)
    {
        StartRing(files);
        m_area->m_view.m_nAreaWidth = 960;
        m_area->m_view.m_nAreaHeight = 720;
        m_al = std::make_unique<FakeAL>();
        m_mixer = new CSoundMixer;
        SoundSetMixer(m_mixer);
        m_mixer->Initialize(16, 21);
        m_mixer->SetActiveArea(m_area);
    }
    void TearDown() override
    {
        if (m_app)
            m_app->m_router.DiscardMessages();
        SoundSetMixer(nullptr);
        delete m_mixer;
        m_mixer = nullptr;
        m_al.reset();
        BlastRingTest::TearDown();
    }
    static std::pair<std::string, std::string> Vvc(const std::string& name, const datakit::VvcFileData& data)
    {
        return {name + ".vvc", datakit::WriteVvcFile(data)};
    }
    static std::pair<std::string, std::string> Vef(const std::string& name, const datakit::VefFileData& data)
    {
        return {name + ".vef", datakit::WriteVefFile(data)};
    }
    // A cell from the VVC of that name, as the effects make them.
    static CVEFVidCell* FromVVC(const char* name)
    {
        CVVCResHelper holder;
        holder.SetResRef(CResRef(name));
        return CreateVEFVidCell(holder);
    }
    // Places a registered object in the test area.
    template <class T>
    T* Place(T* object, CPoint point)
    {
        object->AddToArea(m_area, point, 0, DRAW_LIST_FRONT);
        return object;
    }
    template <class T = CGameObject>
    T* Find(int32_t id) const
    {
        CGameObject* object = nullptr;
        if (id == -1 || m_game->m_objectRegistry.GetShared(uint32_t(id), &object) != CGameObjectRegistry::kSuccess)
            return nullptr;
        return dynamic_cast<T*>(object);
    }
    // Registered objects in the whole registry.
    int32_t RegisteredCount() const
    {
        int32_t count = 0;
        for (int32_t i = 0; i <= m_game->m_objectRegistry.GetHighestIndex(); ++i)
            if (CGameObjectRegistry::GetEntryObject(i) != CGameObjectRegistry::FreeMark())
                ++count;
        return count;
    }
    // Registered objects made in the chain headed by `head`.
    int32_t MadeFrom(int32_t head) const
    {
        int32_t count = 0;
        for (int32_t i = 0; i <= m_game->m_objectRegistry.GetHighestIndex(); ++i) {
            const CGameObject* object = CGameObjectRegistry::GetEntryObject(i);
            if (object != CGameObjectRegistry::FreeMark() && object != nullptr && object->m_lineage.m_root == head)
                ++count;
        }
        return count;
    }
    // The effect's cells that resolve, in order.
    std::vector<CVEFVidCell*> CellsOf(const CVisualEffect& effect) const
    {
        std::vector<CVEFVidCell*> out;
        POSITION pos = effect.GetCells().GetHeadPosition();
        while (pos != nullptr)
            if (auto* cell = Find<CVEFVidCell>(effect.GetCells().GetNext(pos)))
                out.push_back(cell);
        return out;
    }
    // Times a buffer filled with the byte was started.
    int Plays(char fill) const
    {
        int n = 0;
        for (const auto& [id, source] : m_al->sources) {
            const auto buffer = m_al->buffers.find(ALuint(source.buffer));
            if (buffer != m_al->buffers.end() && !buffer->second.data.empty() && buffer->second.data[0] == fill)
                n += source.plays;
        }
        return n;
    }
    // Whether a source with that buffer is playing, and looping.
    bool Playing(char fill, bool* looping = nullptr) const
    {
        for (const auto& [id, source] : m_al->sources) {
            const auto buffer = m_al->buffers.find(ALuint(source.buffer));
            if (source.state == AL_PLAYING && buffer != m_al->buffers.end() && !buffer->second.data.empty()
                && buffer->second.data[0] == fill) {
                if (looping)
                    *looping = source.looping != 0;
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<FakeAL> m_al;
    CSoundMixer* m_mixer = nullptr;
};
