#pragma once
// Helpers shared by the fuzz targets: a writable copy of the input, inputs
// made of two parts, and a scratch folder for readers that take paths.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

// Fuzz input as a writable block: the parsers may rewrite their data.
inline std::vector<uint8_t> FuzzBytes(const uint8_t* data, size_t size)
{
    return std::vector<uint8_t>(data, data + size);
}

// An input of two parts: a little-endian 32-bit length, the first part (cut
// to what is there), then the second part.
struct FuzzPair {
    const uint8_t* first = nullptr;
    size_t firstSize = 0;
    const uint8_t* second = nullptr;
    size_t secondSize = 0;
};
inline FuzzPair FuzzSplit(const uint8_t* data, size_t size)
{
    FuzzPair p;
    if (size < 4)
        return p;
    size_t n = size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24;
    if (n > size - 4)
        n = size - 4;
    p.first = data + 4;
    p.firstSize = n;
    p.second = data + 4 + n;
    p.secondSize = size - 4 - n;
    return p;
}

// A folder of this process's own under the temporary folder, made at first
// use and removed with everything in it when the process ends, so that runs
// neither meet each other's files nor leave any behind.
inline const std::string& FuzzScratchFolder()
{
    struct Folder {
        std::string path;
        Folder()
        {
            const char* tmp = getenv("TMPDIR");
            std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvon-fuzz-XXXXXX";
            std::vector<char> buffer(pattern.begin(), pattern.end());
            buffer.push_back('\0');
            if (mkdtemp(buffer.data()) != nullptr)
                path = buffer.data();
        }
        ~Folder()
        {
            std::error_code ec;
            if (!path.empty())
                std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// A subfolder of the scratch folder for one target (made when missing): the
// targets that share a process each see only their own files.
inline std::string FuzzScratchSubfolder(const char* name)
{
    const std::string path = FuzzScratchFolder() + "/" + name;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return path;
}

// Writes bytes to a file (replaced); false when it cannot.
inline bool FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}
