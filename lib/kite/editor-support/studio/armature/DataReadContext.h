#pragma once
// The state of one armature file while it is parsed, and what the parse
// produced: the data objects in parse order and the sprite sheets the file
// names. The parsers only fill a context; the data reader stores its results
// into the data manager on the main thread, so a context filled on the
// loader thread is never seen by the main thread before it is handed over.

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace kite {
class KTObject;
}

namespace kite::extension {

class KTArmatureData;

struct DataReadContext {
    enum class Kind { Armature, Animation, Texture, XmlAnimation };
    /// One result; owns one reference to object. An XmlAnimation is an
    /// animation element whose armature lies in another file: it is built
    /// on the main thread from element, which the kept document holds.
    struct Item {
        Kind kind;
        KTObject* object;
        const tinyxml2::XMLElement* element;
    };

    DataReadContext();
    ~DataReadContext();
    DataReadContext(const DataReadContext&) = delete;
    DataReadContext& operator=(const DataReadContext&) = delete;

    /// Takes over the caller's reference.
    void add(Kind kind, KTObject* object);
    /// The last armature of this file stored under name, or null.
    KTArmatureData* armatureNamed(const std::string& name) const;
    /// A "config_file_path" entry: cut before its last "." and queued.
    void addSpriteSheet(const std::string& entry);

    /// True when the context is parsed on the main thread, where the data
    /// manager may be asked for what other files stored.
    bool onMainThread = true;
    /// Whether the sprite sheets the file names are to be loaded.
    bool autoLoadSpriteFile = false;
    /// Sprite-sheet base names (relative to baseFolder), in file order.
    std::deque<std::string> spriteSheets;
    float contentScale = 0;
    std::string filePath;
    /// The file path up to and including its last "/".
    std::string baseFolder;
    /// From the XML root.
    float toolVersion = 0;
    /// From the last armature read.
    float dataVersion = 0;
    std::vector<Item> items;
    /// Kept while an XmlAnimation item points into it.
    std::unique_ptr<tinyxml2::XMLDocument> xmlDocument;
};

} // namespace kite::extension
