#include "kite/core/platform/ios/KTFontCatalog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kite {

namespace {

/// Where the page puts the fonts it ships into the program's file system.
constexpr const char* kFontFolder = "/fonts";

bool isFontFile(const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".ttf" || extension == ".otf" || extension == ".ttc";
}

} // namespace

/// The browser has no font service: every font of the page's folder, the
/// one whose file is named after the family first, the rest in name order.
std::vector<KTFontCatalog::Font> KTFontCatalog::fontsFor(const std::string& family)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kFontFolder, error)) {
        if (entry.is_regular_file(error) && isFontFile(entry.path()))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::stable_partition(files.begin(), files.end(),
                          [&](const std::filesystem::path& file) { return file.stem() == family; });
    std::vector<Font> fonts;
    for (const auto& file : files)
        fonts.push_back({file.string(), 0});
    return fonts;
}

} // namespace kite
