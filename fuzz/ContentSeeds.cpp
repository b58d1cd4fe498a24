#include "Seeds.h"

#include "core/label_nodes/LabelTestSupport.h"
#include "core/tilemap_nodes/TileMapTestSupport.h"

namespace kite::fuzz {

namespace {

std::string objectGroupXml()
{
    return "<objectgroup name=\"things\" x=\"1\" y=\"2\"><properties>" + test::property("kind", "spawn") +
           "</properties><object name=\"a\" type=\"door\" x=\"8\" y=\"16\" width=\"8\" height=\"8\"><properties>" +
           test::property("to", "b") + "</properties></object><object x=\"0\" y=\"0\"/></objectgroup>\n";
}

} // namespace

void writeContentSeeds()
{
    using test::TmxLayer;
    const std::vector<uint32_t> gids = {1, 2, 3, 4, 0, 0x80000002u};
    const std::string tileset = test::tilesetXml(1, "tiles.png");
    for (const char* compression : {"", "gzip", "zlib"}) {
        const std::string layer = test::layerXml(TmxLayer("ground", 3, 2, gids, compression, "opacity=\"0.5\"",
                                                          test::property("solid", "1")));
        writeSeed("tmx", std::string("ortho-") + (*compression != '\0' ? compression : "plain") + ".tmx",
                  test::mapXml("orthogonal", 3, 2, 8, 8, tileset + layer));
    }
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
    writeSeed("bmfont", "no-kernings.fnt", spaced.substr(0, spaced.find("kernings")));
}

} // namespace kite::fuzz
