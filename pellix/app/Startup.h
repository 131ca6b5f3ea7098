#pragma once
// Program start-up: prepares the process, the Lua state, the roots, the
// engine identity and the settings, then has the application object built
// and run. The application side is a seam so that start-up runs in tests
// with a fake application and without a window.

class PellixStartupApplication {
public:
    virtual ~PellixStartupApplication() = default;
    // Builds the application object (it reads --set and --exitonerror).
    virtual void Construct(int argc, char** argv) = 0;
    // Builds the display, resources, screen engines and game object.
    virtual void InitEngines() = 0;
    // The automation hook was installed: tick it every frame.
    virtual void SetAutomationFlag() = 0;
    // Creates the debug console and runs luaAuto.cfg.
    virtual void CreateConsole() = 0;
    // Starts graphics and sound, selects the start engine, sizes the window
    // and installs the frame callback.
    virtual void Run() = 0;
};

struct PellixStartupOptions {
    // Starts the platform layer's timer, audio and video parts (tests leave
    // it out).
    void (*initPlatform)() = nullptr;
};

// Runs the start-up in order and returns main's status (0).
int PellixStartup(int argc, char** argv, PellixStartupApplication& application,
                  const PellixStartupOptions& options);

// The program's main: the real platform and the real application.
int PellixMain(int argc, char** argv);
// The same with the application the game supplies.
int PellixMain(int argc, char** argv, PellixStartupApplication& application);

// Makes the game's application object; supplied by the application code.
PellixStartupApplication& PellixGetStartupApplication();
