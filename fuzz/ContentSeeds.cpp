/*
 * Writes starting inputs for the particle, plist_files, tga, rich_text, tmx and bmfont targets,
 * mostly built with the tests' own encoders. writeContentSeeds is the entry point: it runs the
 * four writers above it, then makes the tile maps and fonts itself. Each input leaves through
 * writeSeed with its target, file name and bytes. Where a target expects a leading byte,
 * withSelector puts it in front, and that number must agree with how the target reads it.
 */
#include "Seeds.h"

#include "core/label_nodes/LabelTestSupport.h"
#include "core/particle_nodes/ParticleTestSupport.h"
#include "core/tilemap_nodes/TileMapTestSupport.h"
#include "support/DataEncoders.h"
#include "support/ImageWriters.h"

#include <png.h>

namespace kite::fuzz {

namespace {

// The first object carries a name, type, size and its own property, the second only a position, so
// a reader meets both a full object and one whose other attributes are missing.
std::string objectGroupXml()
{
    return "<objectgroup name=\"things\" x=\"1\" y=\"2\"><properties>" + test::property("kind", "spawn") +
           "</properties><object name=\"a\" type=\"door\" x=\"8\" y=\"16\" width=\"8\" height=\"8\"><properties>" +
           test::property("to", "b") + "</properties></object><object x=\"0\" y=\"0\"/></objectgroup>\n";
}

// Built from the iterator range, so zero bytes inside the image data stay in the seed instead of
// ending it.
std::string text(const test::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

void writeParticleSeeds()
{
    using test::particlePlist;
    using test::plistString;
    const test::Bytes png = test::writePng(test::makePixels(4, 2, [](int x, int) {
        return test::RGBA{255, 255, static_cast<unsigned char>(x * 60), 255};
    }), PNG_FORMAT_RGBA);
    // The same PNG is embedded twice, once as gzip and once as zlib data; base64 turns the
    // compressed bytes into text that an XML string can hold.
    for (bool gzip : {true, false})
        writeSeed("particle", gzip ? "embedded-gzip.plist" : "embedded-zlib.plist",
                  particlePlist({{"maxParticles", "8"}, {"particleLifespan", "1"}, {"duration", "-1"},
                                 {"speed", "20"}, {"gravityx", "3"}, {"startParticleSize", "4"},
                                 {"finishParticleSize", "-1"}, {"rotationStart", "30"},
                                 {"blendFuncSource", "770"}, {"blendFuncDestination", "1"},
                                 {"textureImageData", plistString(test::base64Encode(test::deflateBytes(png, gzip)))}}));
    // Sets the emitter type and its radius keys, and names its texture by file instead of
    // embedding one, so the seed holds no image data.
    writeSeed("particle", "radius.plist",
              particlePlist({{"maxParticles", "20"}, {"emitterType", "1"}, {"maxRadius", "40"},
                             {"maxRadiusVariance", "4"}, {"minRadius", "2"}, {"rotatePerSecond", "90"},
                             {"particleLifespan", "2"}, {"textureFileName", plistString("fx.png")}}));
}

/// Sprite sheets, animations, a label atlas and a configuration file; the
/// first byte picks the reader (0 to 3 in that order).
void writePlistFileSeeds()
{
    using namespace test;
    // One entry per frame layout, all put into each sheet below. Whichever format the metadata
    // declares, the two other entries are laid out differently, so missing keys are covered along
    // with the matching ones.
    const std::string frames =
        plistKey("format0", plistDict(plistKey("x", plistReal(2)) + plistKey("y", plistReal(4)) +
                                      plistKey("width", plistReal(10)) + plistKey("height", plistReal(12)) +
                                      plistKey("originalWidth", plistInteger(-40)))) +
        plistKey("format2", plistDict(plistKey("frame", plistString("{{3,5},{7,9}}")) +
                                      plistKey("offset", plistString("{-1,2}")) +
                                      plistKey("sourceSize", plistString("{11,13}")) +
                                      plistKey("rotated", plistBool(true)))) +
        plistKey("format3", plistDict(plistKey("textureRect", plistString("{{6,8},{99,99}}")) +
                                      plistKey("spriteSize", plistString("{14,16}")) +
                                      plistKey("textureRotated", plistBool(true)) +
                                      plistKey("aliases", plistArray(plistString("alias")))));
    for (int format : {0, 2, 3})
        writeSeed("plist_files", "sheet-format" + std::to_string(format) + ".plist",
                  withSelector(0, plistDocument(plistKey("frames", plistDict(frames)) +
                                                plistKey("metadata", plistDict(plistKey("format", plistInteger(format)) +
                                                    plistKey("textureFileName", plistString("content.png")))))));

    // Names the "format2" entry of the sheets above as its frame; the v2 animation below lists
    // this dictionary twice.
    const std::string v2Frame = plistDict(plistKey("spriteframe", plistString("format2")) +
                                          plistKey("delayUnits", plistReal(2)) +
                                          plistKey("notification", plistDict(plistKey("hit", plistBool(true)))));
    // Here the frames are plain names sharing one delay, and there is no properties dictionary to
    // give a format.
    writeSeed("plist_files", "animations-v1.plist",
              withSelector(1, plistDocument(plistKey("animations", plistDict(plistKey("a", plistDict(
                                  plistKey("frames", plistArray(plistString("f0") + plistString("f1"))) +
                                  plistKey("delay", plistReal(0.5f)))))))));
    writeSeed("plist_files", "animations-v2.plist",
              withSelector(1, plistDocument(plistKey("properties", plistDict(plistKey("format", plistInteger(2)) +
                                                plistKey("spritesheets", plistArray(plistString("content.plist"))))) +
                                            plistKey("animations", plistDict(plistKey("a", plistDict(
                                                plistKey("loops", plistInteger(3)) +
                                                plistKey("frames", plistArray(v2Frame + v2Frame)))))))));
    writeSeed("plist_files", "label-atlas.plist",
              withSelector(2, plistDocument(plistKey("version", plistInteger(1)) +
                                            plistKey("textureFilename", plistString("content.png")) +
                                            plistKey("itemWidth", plistInteger(32)) +
                                            plistKey("itemHeight", plistInteger(32)) +
                                            plistKey("firstChar", plistInteger('0')))));
    writeSeed("plist_files", "config.plist",
              withSelector(3, "<plist><dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
                              "<key>data</key><dict><key>kite.fps</key><integer>30</integer><key>kite.texture."
                              "pixel_format</key><string>rgba4444</string><key>kite.display_fps</key><true/>"
                              "</dict></dict></plist>"));
}

void writeTgaSeeds()
{
    using test::Bytes;
    // Twelve bytes are exactly the 2 x 2 pixels of the first image at 3 bytes each.
    const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    writeSeed("tga", "true-colour.tga", text(test::tgaFile(2, 2, 2, 24, 0, rgb)));
    // Two pixels of 4 bytes; 0x20 is the TGA descriptor bit for rows stored from the top down.
    writeSeed("tga", "top-first.tga", text(test::tgaFile(2, 2, 1, 32, 0x20, {1, 2, 3, 4, 5, 6, 7, 8}, {9, 9})));
    writeSeed("tga", "grey.tga", text(test::tgaFile(3, 3, 1, 8, 0, {7, 8, 9})));
    // Run-length encoded: a run of three pixels, then one raw pixel.
    writeSeed("tga", "rle.tga", text(test::tgaFile(10, 4, 1, 24, 0, {0x82, 1, 2, 3, 0x00, 4, 5, 6})));
    writeSeed("tga", "indexed.tga", text(test::tgaFile(1, 1, 1, 8, 0, {0}, {}, {1, 2, 3})));
}

void writeRichTextSeeds()
{
    // The first byte is the wrapping width (halved).
    writeSeed("rich_text", "runs", withSelector(40, "say <font size=30 color=#ff0000>hi</font> to <b>all</b> of "
                                                    "<font family='Mono' size=9>you</font>"));
    // Mixes three-byte and two-byte UTF-8 characters with a colour whose "zz" is not hexadecimal;
    // the leading 8 stands for a width of 16.
    writeSeed("rich_text", "unicode", withSelector(8, "\xe4\xbd\xa0\xe5\xa5\xbd <i size=14 color=#00zz80>"
                                                      "w\xc3\xb6rld</i>\nnext line"));
    // The font tag is never closed and the text ends in a bare "<", at a wrapping width of 0.
    writeSeed("rich_text", "broken", withSelector(0, "a<font size=3>b<c size=10>d</c>e<"));
}

} // namespace

void writeContentSeeds()
{
    writeParticleSeeds();
    writePlistFileSeeds();
    writeTgaSeeds();
    writeRichTextSeeds();

    using test::TmxLayer;
    // Six cells for the 3 x 2 layer: 0 is an empty cell, and 0x80000002 is tile 2 with the top bit
    // set, which the TMX format uses for a horizontal flip.
    const std::vector<uint32_t> gids = {1, 2, 3, 4, 0, 0x80000002u};
    const std::string tileset = test::tilesetXml(1, "tiles.png");
    for (const char* compression : {"", "gzip", "zlib"}) {
        const std::string layer = test::layerXml(TmxLayer("ground", 3, 2, gids, compression, "opacity=\"0.5\"",
                                                          test::property("solid", "1")));
        writeSeed("tmx", std::string("ortho-") + (*compression != '\0' ? compression : "plain") + ".tmx",
                  test::mapXml("orthogonal", 3, 2, 8, 8, tileset + layer));
    }
    // Brings a hidden layer, a map property and an object group, none of which the orthogonal maps
    // have.
    writeSeed("tmx", "iso-objects.tmx",
              test::mapXml("isometric", 2, 1, 16, 8,
                           "<properties>" + test::property("name", "iso") + "</properties>" + tileset +
                               test::layerXml(TmxLayer("top", 2, 1, {1, 4}, "", "visible=\"0\"")) + objectGroupXml()));
    writeSeed("tmx", "hex-tsx.tmx",
              test::mapXml("hexagonal", 1, 1, 8, 8,
                           "<tileset firstgid=\"1\" source=\"tiles.tsx\"/>" +
                               test::layerXml(TmxLayer("one", 1, 1, {1}))));

    writeSeed("bmfont", "font.fnt", test::fontText());
    const std::string spaced = test::fontText("other page.png");
    // Cuts the text just before the first "kernings", so the file ends there; if the word were
    // absent, find would return npos and substr would keep the whole text.
    writeSeed("bmfont", "no-kernings.fnt", spaced.substr(0, spaced.find("kernings")));
}

} // namespace kite::fuzz
