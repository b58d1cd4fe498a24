#include "Seeds.h"

#include "audio/AudioTestSupport.h"
#include "core/gl/TextureTestSupport.h"
#include "support/FontWriter.h"
#include "support/ImageWriters.h"

#include <png.h>

#include "kite/core/gl/KTImage.h"

namespace kite::fuzz {

namespace {

std::string text(const test::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

test::Pixels gradient(int channels)
{
    test::Pixels pixels{8, 8, channels, {}};
    for (int i = 0; i < 8 * 8 * channels; ++i)
        pixels.data.push_back(static_cast<unsigned char>(i * 7));
    return pixels;
}

} // namespace

void writeMediaSeeds()
{
    writeSeed("image", "rgba.png", withSelector(KTImage::kFmtPng, text(test::writePng(gradient(4), PNG_FORMAT_RGBA))));
    writeSeed("image", "grey.png", withSelector(KTImage::kFmtUnKnown, text(test::writePng(gradient(1), PNG_FORMAT_GRAY))));
    writeSeed("image", "rgb.jpg", withSelector(KTImage::kFmtJpg, text(test::writeJpeg(gradient(3)))));
    writeSeed("image", "rgba.tiff", withSelector(KTImage::kFmtTiff, text(test::writeTiff(gradient(4), 2))));
    writeSeed("image", "lossless.webp", withSelector(KTImage::kFmtWebp, text(test::writeWebp(gradient(4), true))));
    writeSeed("image", "raw", withSelector(KTImage::kFmtRawData, std::string(16 * 16 * 4, '\x7f')));

    const test::Bytes texels(2 * 2 * 4, 0xCC);
    const test::Bytes v2 = test::pvrV2(2, 2, 0x12, 0xFF, texels);
    writeSeed("pvr", "v2.pvr", withSelector(0, text(v2)));
    writeSeed("pvr", "v3.pvr", withSelector(0, text(test::pvrV3(2, 2, 0x0808080861626772ULL, 1, test::Bytes(15, 0xEE), texels))));
    writeSeed("pvr", "v2.pvr.ccz", withSelector(1, text(test::ktzFile(v2))));
    writeSeed("pvr", "v2.pvr.gz", withSelector(2, text(test::gzipFile(v2))));

    test::ScratchFolder folder;
    const struct {
        const char* name;
        int selector;
        int format;
    } sounds[] = {
        {"tone.wav", 0, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"tone.caf", 1, SF_FORMAT_CAF | SF_FORMAT_PCM_16},
        {"tone.ogg", 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"tone.aiff", 4, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"tone.flac", 5, SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
    };
    for (const auto& sound : sounds) {
        const std::string path = folder.file(sound.name);
        if (test::writeTone(path, sound.format, 2, 22050, 2205))
            writeSeed("audio_file", sound.name, withSelector(sound.selector, test::readBytes(path)));
    }

    writeSeed("font", "block.ttf", test::writeBlockFont());
}

} // namespace kite::fuzz
