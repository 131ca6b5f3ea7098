#pragma once
// The spawn lists an area reads from its spawn INI (the INI resource of the
// area's name): periodic lists offered every frame, the list run when the
// party enters and the one run when it leaves. The area owns it from its
// load until it is destroyed. So far it keeps the INI and the names its
// main section gives; making the creatures comes with the spawn lists.

#include "pellix/base/CString.h"
#include "pellix/res/CMemINI.h"

#include <memory>
#include <vector>

class CSpawnFile {
public:
    CSpawnFile() = default;
    // Takes the INI over and reads the "spawn_main" section: "events" (the
    // periodic list names, separated by "," or ".", not trimmed), "enter"
    // and "exit" (one name each, trimmed).
    explicit CSpawnFile(std::unique_ptr<CMemINI> ini);
    virtual ~CSpawnFile() = default;

    // The periodic lists, every frame; the enter and exit lists. Each
    // returns the number of creatures made: none until the lists are read.
    int32_t Run() { return 0; }
    int32_t RunEnter() { return 0; }
    int32_t RunExit() { return 0; }

    std::unique_ptr<CMemINI> m_ini;
    std::vector<CString> m_eventLists;
    CString m_enterList;
    CString m_exitList;
};
