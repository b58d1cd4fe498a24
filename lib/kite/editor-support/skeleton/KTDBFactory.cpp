/*
 * Loads skeleton and atlas files and builds the engine-side objects an armature is made of. Both
 * loaders go through readDocument and the XML parser, then hand the result to the factory's store
 * under a name. The create methods wrap engine nodes in KTDBNode, the form the display bridge
 * works with. A file that cannot be read or parsed is logged and reported, and leaves the store
 * unchanged.
 */
#include "kite/editor-support/skeleton/KTDBFactory.h"

#include "kite/core/data/KTAssetFailure.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/skeleton/Armature.h"
#include "kite/editor-support/skeleton/KTDBAtlasNode.h"
#include "kite/editor-support/skeleton/KTDBDisplayBridge.h"
#include "kite/editor-support/skeleton/KTDBNode.h"
#include "kite/editor-support/skeleton/KTDBTextureAtlas.h"
#include "kite/editor-support/skeleton/SkeletonData.h"
#include "kite/editor-support/skeleton/SkeletonXmlParser.h"
#include "kite/editor-support/skeleton/Slot.h"
#include "kite/editor-support/skeleton/TextureAtlasData.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <memory>

namespace skeleton {
namespace {

/// The file parsed; false (logged, and reported as the call's failed asset)
/// when it does not read, does not parse or has no root element.
bool readDocument(const std::string& path, tinyxml2::XMLDocument& document, const char* call)
{
    unsigned long size = 0;
    unsigned char* bytes = kite::KTFileUtils::sharedFileUtils()->getFileData(path.c_str(), "rb", &size);
    if (bytes == nullptr) {
        kite::KTLog("KTDBFactory: cannot read \"%s\"", path.c_str());
        kite::KTAssetFailure::report(path.c_str(), call);
        return false;
    }
    // tinyxml2 copies the text it parses, so the buffer can be freed right away, ahead of the
    // error check, which covers both outcomes with one free.
    const tinyxml2::XMLError error = document.Parse(reinterpret_cast<const char*>(bytes), size);
    free(bytes);
    if (error != tinyxml2::XML_SUCCESS || document.RootElement() == nullptr) {
        kite::KTLog("KTDBFactory: \"%s\" is no XML document (%s)", path.c_str(), document.ErrorStr());
        kite::KTAssetFailure::report(path.c_str(), call);
        return false;
    }
    return true;
}

} // namespace

void KTDBFactory::loadSkeletonFile(const std::string& path, const std::string& name)
{
    // A name already in use returns before the file is touched: the first data loaded under it
    // stays.
    if (hasSkeletonData(name))
        return;
    tinyxml2::XMLDocument document;
    if (!readDocument(path, document, "KTDBFactory:loadSkeletonFile"))
        return;
    // The pointer owns the data until it has been added, so an exception on the way frees it;
    // release then leaves it to the factory.
    std::unique_ptr<SkeletonData> data(SkeletonXmlParser().parseSkeletonData(document.RootElement()));
    addSkeletonData(data.get(), name);
    data.release();
}

void KTDBFactory::loadTextureAtlasFile(const std::string& path, const std::string& name)
{
    if (hasTextureAtlas(name))
        return;
    // Null means the failure has already been logged and reported by readDocument.
    TextureAtlasData* data = parseTextureAtlasFile(path);
    if (data == nullptr)
        return;
    auto atlas = std::make_unique<KTDBTextureAtlas>(data);
    addTextureAtlas(atlas.get(), "");
    atlas.release();
}

TextureAtlasData* KTDBFactory::parseTextureAtlasFile(const std::string& path)
{
    tinyxml2::XMLDocument document;
    if (!readDocument(path, document, "KTDBFactory:parseTextureAtlasFile"))
        return nullptr;
    tinyxml2::XMLElement* root = document.RootElement();
    // Image paths are relative to the atlas file, so its directory is put in front: "ui/hero.xml"
    // with imagePath "hero.png" gives "ui/hero.png". A path without a slash leaves the attribute
    // alone. Only the document in memory changes.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
        const char* imagePath = root->Attribute("imagePath");
        root->SetAttribute("imagePath", (path.substr(0, slash + 1) + (imagePath != nullptr ? imagePath : "")).c_str());
    }
    return SkeletonXmlParser().parseTextureAtlasData(root, 1);
}

Object* KTDBFactory::createDisplay(ITextureAtlas* atlas, const std::string& textureName, float pivotX, float pivotY)
{
    // The quad index and the engine texture atlas used below come from KTDBTextureAtlas, so
    // another kind of atlas yields null.
    auto* engineAtlas = dynamic_cast<KTDBTextureAtlas*>(atlas);
    if (engineAtlas == nullptr)
        return nullptr;
    const Rectangle region = engineAtlas->getRegion(textureName);
    // An empty region has no size to anchor the pivot in.
    if (region.width <= 0 || region.height <= 0)
        return nullptr;
    const float width = static_cast<float>(region.width);
    const float height = static_cast<float>(region.height);
    const int quadIndex = engineAtlas->getQuadIndex(textureName);
    kite::KTDBAtlasNode* node = kite::KTDBAtlasNode::create(engineAtlas->getTextureAtlas(),
                                                            static_cast<unsigned int>(quadIndex < 0 ? 0 : quadIndex),
                                                            kite::KTRect(0, 0, width, height));
    if (node == nullptr)
        return nullptr;
    node->setCascadeOpacityEnabled(true);
    // The pivot is in pixels from the region's top left, the anchor a fraction from the bottom
    // left, so y is flipped. In a region of 100 by 50, pivot (25, 10) becomes anchor (0.25, 0.8).
    // The size check above keeps these divisions from dividing by 0.
    node->setAnchorPoint(kite::KTPoint(pivotX / width, (height - pivotY) / height));
    node->setContentSize(kite::KTSize(width, height));
    return new KTDBNode(node);
}

Armature* KTDBFactory::createArmature()
{
    // A plain node that draws no image itself; it serves as the armature's own display.
    kite::KTNode* node = kite::KTNode::create();
    if (node == nullptr)
        return nullptr;
    node->setCascadeOpacityEnabled(true);
    return new Armature(new KTDBNode(node));
}

Slot* KTDBFactory::createSlot()
{
    // The bridge starts without a display, so its node calls do nothing until setDisplay gives it
    // one.
    return new Slot(new KTDBDisplayBridge());
}

} // namespace skeleton
