#pragma once
// The user's locale identifier ("de_DE"), from the environment.

#include <cstddef>

// Copies the identifier into the buffer: at most length bytes, terminated
// only when it fits. Without a usable locale the identifier is "en_US".
void GetLocaleIdentifier(char* buffer, size_t length);
