#include "tools/datakit/ZipWriter.h"

#include <filesystem>

#include <minizip/zip.h>
#include <zlib.h>

namespace datakit {

bool WriteZip(const std::string& path, const std::vector<ZipMember>& members)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return false;
    bool ok = true;
    for (const ZipMember& m : members) {
        zip_fileinfo info = {};
        const int method = m.compress ? Z_DEFLATED : 0;
        ok = zipOpenNewFileInZip64(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                   m.compress ? Z_DEFAULT_COMPRESSION : 0, 0) == ZIP_OK
            && zipWriteInFileInZip(zip, m.bytes.data(), unsigned(m.bytes.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
        if (!ok)
            break;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

} // namespace datakit
