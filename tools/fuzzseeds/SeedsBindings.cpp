// Binding seeds: calls of rows of every argument kind the tables use (int,
// unsigned, 16-bit, 64-bit, text, CString, CResRef, boolean, object) and
// of the variable, constant, constructor, static and module rows, each
// with fitting
// arguments and with refused ones (too few, too many, wrong kinds, nil, a
// foreign object, numbers beyond 64 bits and not finite), in the format of
// fuzz_bindings.cpp.
#include "tools/fuzzseeds/FuzzSeeds.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace fuzzseeds {

namespace {

// The objects of the target's list by their place in it.
enum Object : unsigned char { kApplication = 0, kWorldScreen = 1, kGame = 22, kTimer = 24, kOptions = 25 };
enum Self : unsigned char { kOwn = 0, kNil = 2, kClassTable = 3, kOther = 4, kNumber = 5 };

class CallWriter {
public:
    // The row by name, what stands at position 1, the argument count.
    CallWriter& Call(const std::string& row, unsigned char self, int arguments)
    {
        m_bytes += char(0x80);
        m_bytes += char(row.size());
        m_bytes += row;
        m_bytes += char(self);
        m_bytes += char(arguments);
        return *this;
    }
    CallWriter& Number(double value)
    {
        m_bytes += char(0);
        char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        m_bytes.append(bytes, sizeof bytes);
        return *this;
    }
    CallWriter& Small(int value)
    {
        m_bytes += char(1);
        m_bytes += char(value);
        return *this;
    }
    CallWriter& Text(const std::string& text)
    {
        m_bytes += char(2);
        m_bytes += char(text.size());
        m_bytes += text;
        return *this;
    }
    CallWriter& Nil()
    {
        m_bytes += char(3);
        return *this;
    }
    CallWriter& Boolean(bool value)
    {
        m_bytes += char(4);
        m_bytes += char(value ? 1 : 0);
        return *this;
    }
    CallWriter& Table()
    {
        m_bytes += char(5);
        return *this;
    }
    CallWriter& Global(Object object)
    {
        m_bytes += char(6);
        m_bytes += char(object);
        return *this;
    }
    // A variable's row: the getter or the setter.
    CallWriter& Setter(bool set)
    {
        m_bytes += char(set ? 1 : 0);
        return *this;
    }
    std::string Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

} // namespace

Seeds BindingSeeds()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    Seeds seeds;
    // int
    seeds.push_back(CallWriter()
                        .Call("CVasGame.GetPaletteSize", kOwn, 1).Number(3.9)
                        .Call("CVasGame.GetPaletteSize", kOwn, 1).Text("x")
                        .Call("CVasGame.GetPaletteSize", kOwn, 2).Small(3).Small(4)
                        .Call("CVasGame.GetPaletteSize", kNil, 1).Small(3)
                        .Call("CTarvonEngine.OnLeftPanelButtonClick", kOwn, 1).Number(-1e300)
                        .Bytes());
    // unsigned, with numbers that carry no low bits
    seeds.push_back(CallWriter()
                        .Call("CTimerWorld.AdvanceCurrentTime", kOwn, 1).Number(nan)
                        .Call("CTimerWorld.AdvanceCurrentTime", kOwn, 1).Number(infinity)
                        .Call("CTimerWorld.AdvanceCurrentTime", kOwn, 1).Number(std::ldexp(1.0, 70))
                        .Call("CTimerWorld.AdvanceCurrentTime", kOwn, 1).Small(-1)
                        .Call("CTimerWorld.AdvanceCurrentTime", kOwn, 0)
                        .Bytes());
    // 16-bit, on the class
    seeds.push_back(CallWriter()
                        .Call("CVasToolTip.FormatTooltipPrefix", kOwn, 3).Text("Open").Number(70000).Number(65535)
                        .Call("CVasToolTip.FormatTooltipPrefix", kOther, 3).Text("Open").Small(1).Small(2)
                        .Bytes());
    // CString and CResRef
    seeds.push_back(CallWriter()
                        .Call("CVasGame.SetCampaign", kOwn, 1).Small(5)
                        .Call("CVasGame.SetCampaign", kOwn, 1).Nil()
                        .Call("CVasGame.SetCampaign", kOwn, 1).Table()
                        .Call("CTarvonProjector.PlayMovie", kOwn, 1).Text("NOSUCHMOVIE")
                        .Bytes());
    // boolean, with the default left out
    seeds.push_back(CallWriter()
                        .Call("CSoundMixer.StartSong", kOwn, 3).Small(0).Small(1).Boolean(true)
                        .Call("CSoundMixer.StartSong", kOwn, 2).Small(-1).Small(1)
                        .Call("CSoundMixer.StartSong", kOwn, 3).Small(0).Small(1).Small(1)
                        .Bytes());
    // objects: a screen, nil, another class
    seeds.push_back(CallWriter()
                        .Call("CTarvonPellix.SelectEngine", kOwn, 1).Global(kWorldScreen)
                        .Call("CTarvonPellix.SelectEngine", kOwn, 1).Nil()
                        .Call("CTarvonPellix.SelectEngine", kOwn, 1).Global(kGame)
                        .Call("CTarvonPellix.GetActiveEngine", kOwn, 0)
                        .Bytes());
    // variables: each kind, a wrong value, a foreign object
    seeds.push_back(CallWriter()
                        .Call("CGameOptions.m_gore", kOwn, 1).Number(1.9).Setter(true)
                        .Call("CGameOptions.m_nAreaEffectsDensity", kOwn, 1).Number(70000).Setter(true)
                        .Call("CGameOptions.m_bConfirmDialog", kOwn, 1).Small(1).Setter(true)
                        .Call("CGameOptions.m_bConfirmDialog", kOwn, 1).Boolean(true).Setter(true)
                        .Call("CGameOptions.m_nDifficultyMultiplier", kOwn, 0).Setter(false)
                        .Call("CGameOptions.m_gore", kOther + 6 * kGame, 1).Small(3).Setter(true)
                        .Bytes());
    // constants, constructors, statics, the application variable
    seeds.push_back(CallWriter()
                        .Call("CTimerWorld.TIME_DAWN", kNil, 0)
                        .Call("CLUAConsole.new", kOwn, 0)
                        .Call("CLUAConsole.new", kOwn, 1).Small(5)
                        .Call("CTarvonPellix.GetVersionString", kOwn, 0)
                        .Call("CTarvonPellix.GetVersionString", kOther, 0)
                        .Call(".g_pTarvonPellix", kOwn, 1).Nil().Setter(true)
                        .Call(".g_pTarvonPellix", kOwn, 1).Global(kApplication).Setter(true)
                        .Bytes());
    // the screens' rows: a 64-bit id whole and beyond, texts where numbers
    // go and numbers where texts go, a boolean with its fixed arguments,
    // nil as the screen
    seeds.push_back(CallWriter()
                        .Call("CScreenWorld.OnGroundButtonClick", kOwn, 3).Small(1).Number(std::ldexp(1.0, 40)).Text("MISC07")
                        .Call("CScreenWorld.OnGroundButtonClick", kOwn, 3).Small(1).Number(-std::ldexp(1.0, 62)).Nil()
                        .Call("CScreenWorld.OnGroundButtonClick", kOwn, 3).Small(1).Text("12").Small(3)
                        .Call("CScreenWorld.OnGroundButtonClick", kOwn, 3).Text("x").Number(nan).Text("GEM")
                        .Call("CScreenWorld.TogglePauseGame", kOwn, 1).Boolean(true)
                        .Call("CScreenWorld.TogglePauseGame", kOwn, 1).Small(1)
                        .Call("CScreenWorld.CheckIfPaused", kNil, 0)
                        .Call("CScreenWorld.GetHardPaused", kOwn, 0)
                        .Bytes());
    seeds.push_back(CallWriter()
                        .Call("CScreenLoad.LoadGame", kOwn, 1).Small(5)
                        .Call("CScreenLoad.LoadGame", kOwn, 1).Nil()
                        .Call("CScreenSave.SaveGame", kOwn, 2).Text("x").Text("name")
                        .Call("CScreenStart.SetEngineState", kOwn, 1).Number(std::ldexp(1.0, 40))
                        .Call("CScreenStart.GetEngineState", kNil, 0)
                        .Call("CScreenMultiPlayer.SetCharacterSlot", kOwn, 1).Number(1e12)
                        .Call("CScreenMultiPlayer.GetEngineState", kOwn, 0)
                        .Call("CScreenWorldMap.StartWorldMap", kOwn, 1).Text("1")
                        .Call("CScreenWorldMap.IsTravelButtonClickable", kNil, 0)
                        .Call("CScreenConnection.IsValidAddress", kOwn, 1).Number(-0.5)
                        .Bytes());
    // the second GetWorldTimer, refused and called
    seeds.push_back(CallWriter()
                        .Call("CVasGame.GetWorldTimer", kOwn, 1).Small(1)
                        .Call("CVasGame.GetWorldTimer", kNumber, 0)
                        .Call("CVasGame.GetWorldTimer", kOwn, 0)
                        .Bytes());
    return seeds;
}

} // namespace fuzzseeds
