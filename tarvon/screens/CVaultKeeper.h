#pragma once
// The start engine: loads the pointer's cursors when the engines start and
// hands over to the start screen as soon as it becomes active.

#include "tarvon/screens/CTarvonEngine.h"

class CVaultKeeper : public CTarvonEngine {
public:
    void OnInit() override;
    void OnActivate() override;
};
