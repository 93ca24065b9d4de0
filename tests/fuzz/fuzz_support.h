#pragma once
// What the fuzz targets share: a scratch folder for the files a reader needs on disk, with the
// program's log pointed into it and kept short, and a check that halts with the failed property.
#include "platform/log_service.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace hx::fuzz {

// A fresh folder for the run, removed at exit. Holds the program folder's log too, so that the
// failures a target provokes on purpose neither grow a file elsewhere nor fill the disk.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "hx-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
        logService().ProgramFolder(m_path.string() + "/");
        logService().LogFileName("HX.log");
        logService().LogLimit(100);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return (m_path / name).string(); }
    // Writes bytes to a file of the folder and returns its path.
    std::string write(const std::string& name, std::string_view bytes) const
    {
        const std::string path = file(name);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::filesystem::path m_path;
};

// The folder of the whole run (one per target process).
inline ScratchFolder& scratch()
{
    static ScratchFolder folder;
    return folder;
}

// A property of the code under test that must hold for every input: when it does not, the input
// is a finding like a crash.
inline void require(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n", property);
        std::abort();
    }
}

} // namespace hx::fuzz
