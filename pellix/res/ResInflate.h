#pragma once
// zlib inflation shared by the compressed cell animations, mosaics and
// texture pages.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Largest block a resource may claim to inflate to; a stated length above it
// marks the data as corrupt.
constexpr uint32_t kResMaxInflated = 128u << 20;

// Inflates `source` into `out`, sized `statedLength` + 1 (a NUL after the
// data). Fails when the stated length is 0 or too large, or zlib reports an
// error; on success `out` holds exactly the bytes produced (and the NUL).
bool ResInflate(const uint8_t* source, size_t sourceLength, uint32_t statedLength,
                std::vector<uint8_t>& out, size_t& produced);

// The compressed container of cell animations and mosaics: the fourth byte
// of the signature is 'C', u32 at 8 the inflated length, zlib data from 12.
bool ResIsCompressedContainer(const uint8_t* data, size_t size);
bool ResInflateContainer(const uint8_t* data, size_t size, std::vector<uint8_t>& out,
                         size_t& produced);
// When `data` is the compressed container of a file whose signature starts
// with `tag` (three characters), inflates it into `inflated` and points
// `data` and `size` at the result. False for a bad container, logged with
// the resource's label `what`.
bool ResUnpackContainer(const char* tag, const char* what, const uint8_t*& data, size_t& size,
                        std::vector<uint8_t>& inflated);
// The shared front of the cell and mosaic readers: unpacks the container,
// then checks the signature `signature` ("CEV ", "MOS ") and the version
// "V1  " or "V2  ". Returns 1 or 2; 0 for a bad container, another file or
// another version, each refusal logged once with the label `what`.
int ResUnpackVersioned(const char* signature, const char* what, const uint8_t*& data, size_t& size,
                       std::vector<uint8_t>& inflated);
// Four bytes of a file's tag as printable text for a log line (others as '?').
std::string ResTagText(const uint8_t* data, size_t size, size_t offset);
