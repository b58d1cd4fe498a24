// Compares the frames an example game saved (SHOTS/frame-N.png) with the
// references kept in the repository (REFERENCES/frame-N.png), or writes the
// references when KITE_UPDATE_REFERENCES is set.
//
//   example_compare_frames REFERENCES SHOTS N [N...]
//
// References are the frames shrunk by averaging 4 x 4 blocks, as RGB: a few
// kilobytes each, and blind to single-pixel differences of rasterisation.
// A frame matches when at most 0.02% of its shrunk pixels (7 of 240 x 160)
// differ from the reference by more than 12 units in a channel: a changed
// digit of a score fails, a rasteriser rounding differently does not. Exit
// status 0 when every frame matches (or was written); 1 otherwise, with the reason printed and
// the shrunk frame written beside the shot as frame-N-shrunk.png.

#include "support/ImageWriters.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using kite::test::Pixels;

constexpr int kBlock = 4;
constexpr int kTolerance = 12;
constexpr int kAllowedOffPerTenThousand = 2;

/// The RGB average of each kBlock x kBlock block of an RGBA image.
Pixels shrink(const Pixels& frame)
{
    Pixels small{frame.width / kBlock, frame.height / kBlock, 3, {}};
    small.data.resize(size_t(small.width) * size_t(small.height) * 3);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < kBlock; ++dy)
                    for (int dx = 0; dx < kBlock; ++dx)
                        sum += frame.at(x * kBlock + dx, y * kBlock + dy)[c];
                small.data[(size_t(y) * size_t(small.width) + size_t(x)) * 3 + size_t(c)] =
                    static_cast<unsigned char>(sum / (kBlock * kBlock));
            }
    return small;
}

/// The reference read back as RGB (readPngFile gives RGBA).
Pixels readReference(const std::string& path)
{
    const Pixels rgba = kite::test::readPngFile(path);
    Pixels rgb{rgba.width, rgba.height, 3, {}};
    for (size_t i = 0; i + 3 < rgba.data.size(); i += 4)
        rgb.data.insert(rgb.data.end(), rgba.data.begin() + long(i), rgba.data.begin() + long(i) + 3);
    return rgb;
}

/// Empty when the shrunk frame matches the reference, else why not.
std::string difference(const Pixels& actual, const Pixels& reference)
{
    if (reference.data.empty())
        return "no reference image (run tools/update-example-references)";
    if (actual.width != reference.width || actual.height != reference.height)
        return "the reference is " + std::to_string(reference.width) + " x " + std::to_string(reference.height) +
               ", the shrunk frame " + std::to_string(actual.width) + " x " + std::to_string(actual.height);
    int off = 0;
    int largest = 0;
    for (size_t i = 0; i < actual.data.size(); i += 3) {
        int pixelLargest = 0;
        for (size_t c = 0; c < 3; ++c)
            pixelLargest = std::max(pixelLargest, std::abs(int(actual.data[i + c]) - int(reference.data[i + c])));
        largest = std::max(largest, pixelLargest);
        off += pixelLargest > kTolerance ? 1 : 0;
    }
    const int pixels = actual.width * actual.height;
    if (off * 10000 <= pixels * kAllowedOffPerTenThousand)
        return {};
    return std::to_string(off) + " of " + std::to_string(pixels) + " shrunk pixels differ by more than " +
           std::to_string(kTolerance) + " (largest difference " + std::to_string(largest) + ")";
}

void writeRgb(const std::string& path, const Pixels& image)
{
    kite::test::writeFile(path, kite::test::writePng(image, PNG_FORMAT_RGB));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s REFERENCES SHOTS N [N...]\n", argv[0]);
        return 2;
    }
    const std::string references = argv[1];
    const std::string shots = argv[2];
    const bool update = std::getenv("KITE_UPDATE_REFERENCES") != nullptr;
    int failures = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string name = "frame-" + std::string(argv[i]);
        const Pixels frame = kite::test::readPngFile(shots + "/" + name + ".png");
        if (frame.data.empty()) {
            std::printf("%s: the run saved no %s.png\n", name.c_str(), name.c_str());
            ++failures;
            continue;
        }
        const Pixels small = shrink(frame);
        if (update) {
            std::filesystem::create_directories(references);
            writeRgb(references + "/" + name + ".png", small);
            std::printf("%s: reference written\n", name.c_str());
            continue;
        }
        const std::string why = difference(small, readReference(references + "/" + name + ".png"));
        if (why.empty()) {
            std::printf("%s: matches its reference\n", name.c_str());
            continue;
        }
        writeRgb(shots + "/" + name + "-shrunk.png", small);
        std::printf("%s: %s; the shrunk frame is %s/%s-shrunk.png\n", name.c_str(), why.c_str(), shots.c_str(),
                    name.c_str());
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
