#pragma once
// A store in use by the game, held in one of its twelve store slots. So far
// an empty object the game deletes at teardown; the store file and its
// operations come with the stores.

class CStore {
public:
    CStore() = default;
    CStore(const CStore&) = delete;
    CStore& operator=(const CStore&) = delete;
};
