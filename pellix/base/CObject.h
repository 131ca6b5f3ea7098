#pragma once
// Root of the containers and of most engine classes, and the opaque position
// type the lists and the map hand out.

class CObject {
public:
    virtual ~CObject() = default;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// A list position is its node; a map position is an association. Null means
// "none"; the map's position before its first association is all ones.
struct __POSITION {};
typedef __POSITION* POSITION;

#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1L))
