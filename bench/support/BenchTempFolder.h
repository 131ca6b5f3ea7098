#pragma once
// A fresh folder under the system's temporary folder, removed with everything
// in it when the benchmark program ends, so repeated runs leave nothing behind.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

inline std::string BenchTempFolder(const char* stem)
{
    struct Folders {
        std::vector<std::filesystem::path> paths;
        ~Folders()
        {
            for (const std::filesystem::path& path : paths) {
                std::error_code error;
                std::filesystem::remove_all(path, error);
            }
        }
    };
    static Folders s_folders;
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "_XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "No temporary folder for %s\n", stem);
        std::abort();
    }
    s_folders.paths.emplace_back(pattern);
    return pattern;
}
