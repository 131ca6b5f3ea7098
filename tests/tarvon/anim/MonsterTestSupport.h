#pragma once
// What the monster kinds' tests share: an application over an override
// folder holding animation INIs, marked cell sets written by the data kit
// and the settings the kinds read ("Sprite Mirror", "Use Sprite Outlines"),
// and scripted rolls.

#include "pellix/base/PellixRandom.h"
#include "pellix/resman/ResOverrides.h"
#include "pellix/settings/PellixSettings.h"
#include "tarvon/anim/CGameAnimationType.h"
#include "tests/support/TarvonAppSupport.h"
#include "tools/datakit/AnimationWriter.h"
#include "tools/datakit/IniWriter.h"

#include <memory>
#include <string>
#include <vector>

class MonsterAnimationTest : public TarvonAppTest {
protected:
    void TearDown() override
    {
        PellixScriptRand(nullptr, 0);
        // The settings store outlives the application, which saves its
        // options when it closes: the next test starts with both off.
        m_app.reset();
        WritePrivateProfileString("Program Options", "Sprite Mirror", "0");
        WritePrivateProfileString("Graphics", "Use Sprite Outlines", "0");
        TarvonAppTest::TearDown();
    }
    void Ini(uint16_t id, const std::vector<datakit::IniSection>& sections)
    {
        Override(datakit::AnimationIniName(id) + ".ini", datakit::WriteIni(sections));
    }
    // A marked cell named `name` whose colours carry `tag`.
    void Cell(const std::string& name, int tag, const datakit::MarkedCellShape& shape)
    {
        Override(name + ".cev", datakit::WriteMarkedCell(tag, shape));
    }
    // The application over what was written so far; files written later
    // are found after Rescan.
    // Both switches start off, whatever the store held before.
    void Start()
    {
        MakeWithEngines();
        SpriteMirror(false);
        Outlines(false);
    }
    static void Rescan()
    {
        dimmBuildOverrideList();
        dimmScanOverrides("*", "*");
    }
    // Program and game options as the settings store gives them.
    void Setting(const char* section, const char* key, int value)
    {
        WritePrivateProfileString(section, key, std::to_string(value).c_str());
        m_app->LoadOptions();
    }
    void SpriteMirror(bool on) { Setting("Program Options", "Sprite Mirror", on ? 1 : 0); }
    void Outlines(bool on) { Setting("Graphics", "Use Sprite Outlines", on ? 1 : 0); }
    static void Rolls(std::vector<int> values)
    {
        static std::vector<int> held;
        held = std::move(values);
        PellixScriptRand(held.data(), held.size());
    }
    template <class Kind>
    static std::unique_ptr<Kind> Make(uint16_t id, int32_t facing = 0, const uint8_t* colors = nullptr)
    {
        CGameAnimationType* made = CGameAnimationType::CreateAnimationType(id, colors, facing);
        auto* kind = dynamic_cast<Kind*>(made);
        if (kind == nullptr)
            delete made;
        return std::unique_ptr<Kind>(kind);
    }
    static std::string Current(const CGameAnimationType& animation, int part = 0)
    {
        CString names[4];
        animation.GetCurrentResRefs(names[0], names[1], names[2], names[3]);
        return names[part].GetString();
    }
    static std::string Written(const CGameAnimationType& animation)
    {
        char* text = nullptr;
        uint32_t length = 0;
        animation.WriteINI(text, length);
        std::string written(text, length);
        delete[] text;
        return written;
    }
    // The text after the [general] section.
    static std::string OwnSection(const std::string& written)
    {
        const size_t at = written.find("\n[", 1);
        return at == std::string::npos ? std::string() : written.substr(at + 1);
    }
};
