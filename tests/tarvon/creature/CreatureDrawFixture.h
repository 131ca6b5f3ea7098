#pragma once
// A loaded area on a real GL context with two creatures: a party member
// (EA 2, portrait slot 0) and a hostile guard (EA 255), each a 20-pixel
// white square standing on its foot point. The creature and area files, the
// animation INI and body cell, the tile set and the light, height and
// search maps are written by the data kit and read by the real resource
// manager.

#include "pellix/app/AppDisplay.h"
#include "pellix/video/CVidDisplay.h"
#include "tarvon/area/CGameArea.h"
#include "tarvon/area/CObjectMarker.h"
#include "tarvon/creature/CGameSprite.h"
#include "tarvon/game/CVasGame.h"
#include "tarvon/messages/CMessageActions.h"
#include "tarvon/ui/CGameCursor.h"

#include "pellix/base/PellixClock.h"
#include "tests/support/DrawLayerGL.h"
#include "tests/support/GLContext.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/AreaFileWriter.h"
#include "tools/datakit/BmpWriter.h"
#include "tools/datakit/CevWriter.h"
#include "tools/datakit/CreatureFileWriter.h"
#include "tools/datakit/GameFileWriter.h"
#include "tools/datakit/ItemFileWriter.h"
#include "tools/datakit/MosWriter.h"
#include "tools/datakit/TisWriter.h"
#include "tools/datakit/TwoDAWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace creaturedraw {

constexpr uint32_t kLight = 0x4080C0;   // red C0, green 80, blue 40 (red low)
constexpr uint32_t kGround = 0x808080;
constexpr uint32_t kBody = 0xFFFFFF;
constexpr uint32_t kSpellName = 0xF00044;  // the name of the spell "SPTARGET"
inline const CPoint kMemberAt(64, 100);
inline const CPoint kGuardAt(180, 100);
// Search-map cells under the guard's mirror images 3 and 1, off the line
// between the two creatures.
inline const CPoint kBlockedCell(180 / 16, 125 / 12);
inline const CPoint kClass14Cell(205 / 16, 100 / 12);

// Pixels read back are 0xAABBGGRR: the colour word plus alpha.
// The colour of the small map of the fixture's area.
constexpr uint32_t kSmallMap = 0x606060;

inline bool Near(uint32_t pixel, uint32_t rgb, int tolerance = 4)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(pixel >> shift & 0xFF) - int(rgb >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

inline std::string Bitmap(int width, int height, int bits, uint32_t colour, uint8_t index)
{
    datakit::BmpImage image;
    image.width = width;
    image.height = height;
    image.bits = bits;
    image.palette.assign(bits == 4 ? 16 : 256, 0);
    // The bitmap palette is 0x00RRGGBB.
    image.palette[index] = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    image.pixels.assign(size_t(width) * height, index);
    return datakit::WriteBmp(image);
}

inline datakit::AreaRecord Actor(const CPoint& at, const std::string& creature)
{
    datakit::AreaRecord actor = datakit::AreaSectionRecord(datakit::AreaSection::Actors);
    actor.I16(0x20, int16_t(at.x)).I16(0x22, int16_t(at.y)).I32(0x38, -1).U32(0x40, 0xFFFFFF).Text(0x80, creature, 8);
    return actor;
}

} // namespace creaturedraw

using namespace creaturedraw;

class CreatureDrawTest : public TarvonAppTest {
protected:
    void SetUp() override
    {
        TarvonAppTest::SetUp();
        datakit::TwoDAWriter master("0");
        master.Columns({"AREA"});
        master.Row("AR7100", {"1"});
        Override("MASTAREA.2da", master.Build());
        Override("AR7100.wed", datakit::WedFile({datakit::UniformGround(4, 4, "AR7100")}, 0));
        Override("AR7100.tis", datakit::WriteTisTiles({datakit::SolidTile(kGround)}));
        Override("AR7100LM.bmp", Bitmap(16, 16, 8, kLight, 3));
        // The area's small map: grey, a quarter of the area's size.
        datakit::MosV1 map;
        map.width = map.height = 64;
        map.columns = map.rows = 1;
        map.palettes = {std::vector<uint32_t>(256, kSmallMap)};
        map.pixels = {std::vector<uint8_t>(64 * 64, 0)};
        Override("AR7100.mos", datakit::WriteMosV1(map));
        Override("AR7100HT.bmp", Bitmap(16, 22, 8, 0x808080, 8));  // height 8: no offset
        // Open ground (class 1) but for two cells by the guard: one blocked
        // (class 0) and one of class 14.
        datakit::BmpImage search;
        search.width = 16;
        search.height = 22;
        search.bits = 4;
        search.palette.assign(16, 0x808080);
        search.pixels.assign(16 * 22, 1);
        search.pixels[kBlockedCell.x + kBlockedCell.y * 16] = 0;
        search.pixels[kClass14Cell.x + kClass14Cell.y * 16] = 14;
        Override("AR7100SR.bmp", datakit::WriteBmp(search));
        // A party member and a hostile guard, each a 20-pixel white square
        // standing on its foot point.
        for (const auto& [id, cell] : {std::pair<uint16_t, std::string>{0x4001, "BODYA"}, {0x4002, "BODYB"}}) {
            datakit::AnimationIni ini;
            ini.resref = cell;
            Override(datakit::AnimationIniName(id) + ".ini", datakit::WriteAnimationIni(ini));
            Override(cell + ".cev", datakit::WriteSolidBodyCell(20, kBody));
        }
        datakit::CreatureFile member;
        member.ea = 2;
        member.animation = 0x4001;
        member.name = 0xFFFFFFFF;
        Override("MEMBER.cre", datakit::WriteCreatureFile(member));
        // A spell a pending order can name.
        datakit::SpellFileData spell;
        spell.name = kSpellName;
        Override("SPTARGET.spl", datakit::SpellFile(spell));
        datakit::CreatureFile guard;
        guard.ea = 255;
        guard.animation = 0x4002;
        Override("GUARD.cre", datakit::WriteCreatureFile(guard));
        // The texture dashed lines are drawn with: plain white.
        datakit::BmpImage line;
        line.width = line.height = 32;
        line.bits = 24;
        line.pixels.assign(32 * 32 * 3, 0xFF);
        Override("circle00.bmp", datakit::WriteBmp(line));
        // Overlay cells: a red and a blue 40-pixel square, and a two-frame
        // blue 10-pixel square for the damage visual.
        Override("SANCT.cev", datakit::WriteSolidBodyCell(40, 0x0000FF, 1));
        Override("GLOBE.cev", datakit::WriteSolidBodyCell(40, 0xFF0000, 1));
        {
            datakit::CevV1 hit;
            hit.palette.assign(256, 0);
            hit.palette[0] = 0x00FF00;
            hit.palette[100] = 0xFF0000;
            datakit::CevV1Frame frame;
            frame.width = frame.height = 10;
            frame.centerX = 5;
            frame.centerY = 9;
            frame.data.assign(100, char(100));
            hit.frames.push_back(frame);
            hit.cycles.push_back({0, 0});
            Override("HITCELL.cev", datakit::WriteCevV1(hit));
        }
        Override("LOCARROW.cev", LocatorArrowCell());
        MoreFiles();
        MakeWithEngines();
        m_game = m_app->m_pGame;
        // The options as the program reads them (the tap's snap radius).
        m_game->ReadGameOptions();
        m_gl = std::make_unique<GLContext>(256, 256);
        ASSERT_TRUE(m_gl->Ok());
        ASSERT_TRUE(StartDrawLayer(256, 256, 256, 256));
        // The display as a window installs it: the images' display (its
        // effect buffer) and the line texture.
        m_app->GetDisplay()->m_vid.Install();
        PellixFreezeTicks(1000);

        m_area = new CGameArea(0);
        m_area->m_resourceName = "AR7100";
        m_game->m_gameAreas[0] = m_area;
        datakit::AreaFileWriter writer;
        writer.Header().Text(0x08, "AR7100", 8).Text(0x94, "AR7100", 8);
        writer.Section(datakit::AreaSection::Actors, {Actor(kMemberAt, "MEMBER"), Actor(kGuardAt, "GUARD")});
        m_image = writer.Image();
        ASSERT_TRUE(m_area->LoadFromFile(m_image.data(), uint32_t(m_image.size()), 0));
        m_game->SetVisibleAreaIndex(0);
        m_area->SortDrawLists();
        ASSERT_EQ(m_area->m_view.InitViewport(CRect(0, 0, 256, 256)), 1);
        m_area->m_view.m_viewPosition = CPoint(0, 0);
        m_member = Find(kMemberAt);
        m_guard = Find(kGuardAt);
        ASSERT_TRUE(m_member && m_guard);
        ASSERT_NE(m_member->m_pAnimation, nullptr);
        m_game->m_characters[0] = m_game->m_characterPortraits[0] = m_member->m_id;
        m_game->m_nCharacters = 1;
        // Every cell explored and in sight of viewer 0: no fog over the
        // ground.
        for (int32_t y = 0; y < m_area->m_visibility.GetHeight(); ++y)
            for (int32_t x = 0; x < m_area->m_visibility.GetWidth(); ++x)
                Sight(CPoint(x * 32, y * 32), 0x8001);
        for (CGameSprite* creature : {m_member, m_guard}) {
            creature->m_subclassCounter = 8;
            for (CObjectMarker* marker : {Marker(), Overlay()})
                if (marker && !marker->m_ids.Find(reinterpret_cast<void*>(intptr_t(creature->m_id))))
                    marker->AddId(creature->m_id);
        }
    }
    void TearDown() override
    {
        PellixUnfreezeTicks();
        DrawShutdown();
        m_gl.reset();
        TarvonAppTest::TearDown();
    }
    CGameSprite* Find(const CPoint& at)
    {
        for (POSITION pos = m_area->m_frontList.GetHeadPosition(); pos;) {
            CGameObject* object = nullptr;
            m_game->m_objectRegistry.GetShared(uint32_t(reinterpret_cast<intptr_t>(m_area->m_frontList.GetNext(pos))),
                                               &object);
            if (object && object->GetObjectType() == CGameObject::kTypeCreature && object->m_position == at)
                return static_cast<CGameSprite*>(object);
        }
        return nullptr;
    }
    // The area's circle marker and its overlay marker (health bars).
    CObjectMarker* Marker()
    {
        CGameObject* object = nullptr;
        m_game->m_objectRegistry.GetShared(uint32_t(m_area->m_frontMarkerId), &object);
        return dynamic_cast<CObjectMarker*>(object);
    }
    CObjectMarker* Overlay()
    {
        CGameObject* object = nullptr;
        m_game->m_objectRegistry.GetShared(uint32_t(m_area->m_flightMarkerId), &object);
        return dynamic_cast<CObjectMarker*>(object);
    }
    template <class T>
    std::vector<T*> Queued()
    {
        std::vector<T*> out;
        const CPtrList& queue = m_app->m_router.GetQueue();
        for (POSITION at = queue.GetHeadPosition(); at;)
            if (auto* message = dynamic_cast<T*>(static_cast<CMessage*>(queue.GetNext(at))))
                out.push_back(message);
        return out;
    }
    // Each queued add-action message as (to whom, action id, aimed at).
    std::vector<std::tuple<int32_t, int16_t, int32_t>> GivenActions()
    {
        std::vector<std::tuple<int32_t, int16_t, int32_t>> out;
        for (CMessageAddAction* m : Queued<CMessageAddAction>())
            out.emplace_back(m->m_targetId, m->m_action.m_actionId, m->m_action.m_target.m_instance);
        return out;
    }
    void Sight(const CPoint& at, uint16_t bits) { m_area->m_visibility.SetCellAt(at, bits); }
    // A frame as the game draws it: the update has recoloured the circles.
    // The locator arrow: a 10-pixel white square on its bottom centre.
    virtual std::string LocatorArrowCell() { return datakit::WriteSolidBodyCell(10, 0xFFFFFF, 1); }
    // Files a test adds before the resources are scanned.
    virtual void MoreFiles() {}
    void Frame()
    {
        for (CGameSprite* creature : {m_member, m_guard})
            creature->m_targetMarker.UpdateColor(*creature);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        m_area->RenderWithOverlays();
        DrawFlush();
    }
    // The creature alone, as the area's draw lists call it, over black.
    void Draw(CGameObject* object)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawResetState();
        object->Render();
        DrawFlush();
    }
    // The middle of a body standing at the point.
    uint32_t BodyAt(const CPoint& at) const { return m_gl->PixelAt(at.x, at.y - 10); }

    CVasGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
    CGameSprite* m_member = nullptr;
    CGameSprite* m_guard = nullptr;
    std::unique_ptr<GLContext> m_gl;
    std::string m_image;
};

