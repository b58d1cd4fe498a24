/*
 * Turns a scene's file description into one node and shows it under the component's owner.
 * serialize reads the description, resolves its paths and picks a maker by resource type and class
 * name; the result, or null on failure, goes to setNode. From then on the component holds a
 * reference to the node, onEnter adds it to the owner and onExit takes it out again. serialize
 * itself does not attach anything, so it has to run before onEnter for the node to appear.
 */
#include "kite/editor-support/studio/KTComRender.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/core/tilemap_nodes/KTTMXTiledMap.h"
#include "kite/editor-support/studio/ComponentData.h"
#include "kite/editor-support/studio/CsbLoader.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/EditorFile.h"
#include "kite/editor-support/studio/GUIReader.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTArmatureAnimation.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/TouchGroup.h"
#include "kite/gui/Widget.h"

#include <rapidjson/document.h>

#include <cstring>

namespace kite::extension {
namespace {

const ObjectFactory::TInfo s_renderType("KTComRender", &KTComRender::createInstance);

/// In binary descriptions the file data is member 4, an armature's
/// selected movement member 6.
constexpr int kFileDataPosition = 4;
constexpr int kSelectedActionPosition = 6;

bool contains(const std::string& text, const char* part)
{
    // Matches anywhere in the text and by exact case: "hero.png" contains ".png", "hero.PNG" does
    // not.
    return text.find(part) != std::string::npos;
}

std::string resolve(const std::string& path)
{
    return kite::KTFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str());
}

/// A touch group holding the layout of the file, or null when the file
/// gives no layout.
kite::KTNode* layoutNode(const std::string& filePath)
{
    // The extension is compared in upper case, so "menu.json" and "menu.JSON" take the same
    // branch. Any other extension leaves the widget null.
    const std::string extension = EditorFile::upperExtension(filePath);
    kite::ui::Widget* widget = nullptr;
    if (extension == ".JSON" || extension == ".EXPORTJSON")
        widget = GUIReader::shareReader()->widgetFromJsonFile(filePath.c_str());
    else if (extension == ".CSB")
        widget = GUIReader::shareReader()->widgetFromBinaryFile(filePath.c_str());
    if (widget == nullptr)
        return nullptr;
    kite::ui::TouchGroup* group = kite::ui::TouchGroup::create();
    if (group != nullptr)
        group->addWidget(widget);
    return group;
}

/// The armature named by a JSON armature file: "name" of the first element
/// of "armature_data"; empty when there is none.
std::string armatureNameInJson(const std::string& filePath)
{
    const EditorFile file(filePath, "r");
    rapidjson::Document document;
    if (!file.parseJson(document)) {
        kite::KTLog("read json file[%s] error!\n", filePath.c_str());
        return "";
    }
    DictionaryHelper* helper = DictionaryHelper::shareHelper();
    // The name is looked up in element 0 of the array; later armatures in the file are not
    // considered.
    const char* name =
        helper->getStringValue_json(helper->getSubDictionary_json(document, "armature_data", 0), "name");
    return name != nullptr ? name : "";
}

/// The same for a binary armature file: the first "armature_data" member of
/// the root, its first element's "name".
std::string armatureNameInCsb(const std::string& filePath)
{
    const EditorFile file(filePath, "rb");
    CsbLoader loader;
    if (file.empty() || !loader.ReadCsbBinBuff(file.bytes(), file.size()))
        return "";
    const stExpCsbNode* root = loader.GetRootNode();
    // The members are searched by name below, which makes sense only for an object at the root.
    if (root == nullptr || root->GetType(&loader) != rapidjson::kObjectType)
        return "";
    const stExpCsbNode* members = root->GetChildArray(&loader);
    for (int i = 0; i < root->GetChildNum(); ++i) {
        if (std::strcmp(members[i].GetName(&loader), "armature_data") != 0)
            continue;
        // An empty list ends the search here, since the next step reads element 0.
        if (members[i].GetChildNum() < 1)
            return "";
        const stExpCsbNode& first = members[i].GetChildArray(&loader)[0];
        const stExpCsbNode* fields = first.GetChildArray(&loader);
        for (int j = 0; j < first.GetChildNum(); ++j) {
            // A "name" field without a value is passed over and the search goes on. A found value
            // is copied into the returned string, so it no longer depends on the loader, which is
            // destroyed on return.
            const char* value = fields[j].GetValue(&loader);
            if (std::strcmp(fields[j].GetName(&loader), "name") == 0 && value != nullptr)
                return value;
        }
        return "";
    }
    return "";
}

/// The armature of the file, playing the selected movement (null for none);
/// null when the file names no armature.
kite::KTNode* armatureNode(const std::string& filePath, const char* selectedMovement)
{
    const std::string extension = EditorFile::upperExtension(filePath);
    // The name has to be read from the file first, because the armature is created by name and not
    // by path.
    std::string name;
    if (extension == ".JSON" || extension == ".EXPORTJSON")
        name = armatureNameInJson(filePath);
    else if (extension == ".CSB")
        name = armatureNameInCsb(filePath);
    else
        return nullptr;
    if (name.empty()) {
        kite::KTLog("The armature file %s cannot be read or names no armature", filePath.c_str());
        return nullptr;
    }
    // The file's data is registered with the manager before the armature is created, so that the
    // name can be found there.
    KTArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(filePath.c_str());
    KTArmature* armature = KTArmature::create(name.c_str());
    // Without a selected movement the armature is still returned, just not playing.
    if (armature != nullptr && selectedMovement != nullptr && armature->getAnimation() != nullptr)
        armature->getAnimation()->play(selectedMovement, -1, -1, -1, 10000);
    return armature;
}

} // namespace

KTComRender* KTComRender::create()
{
    auto* render = new KTComRender();
    return kite::ktAutoreleasedIf(render, render->init());
}

KTComRender* KTComRender::create(kite::KTNode* node, const char* name)
{
    KTComRender* render = create();
    if (render != nullptr) {
        // The component takes its own reference, so the caller's reference to the node stays the
        // caller's to release.
        render->setNode(node);
        render->setName(name);
    }
    return render;
}

kite::KTObject* KTComRender::createInstance()
{
    return create();
}

KTComRender::KTComRender()
{
    m_sComponentName = "KTComRender";
}

KTComRender::~KTComRender()
{
    // Gives back the reference to the node. Inside a destructor the call runs this class's
    // setNode, even if a subclass overrides it.
    setNode(nullptr);
}

void KTComRender::onEnter()
{
    // A component whose description gave no node enters without adding anything.
    if (m_pOwner != nullptr && m_pRender != nullptr)
        m_pOwner->addChild(m_pRender, m_pRender->getZOrder(), m_pRender->getTag());
}

void KTComRender::onExit()
{
    // The node outlives its removal because the component still holds a reference, so a later
    // onEnter can add it again. Cleanup applies to the node's running actions and schedules, which
    // do not come back by themselves.
    if (m_pOwner != nullptr && m_pRender != nullptr)
        m_pOwner->removeChild(m_pRender, true);
}

void KTComRender::setNode(kite::KTNode* node)
{
    // Changes only the reference and not the owner's children; onEnter and onExit work with
    // whichever node is held when they run.
    kite::ktAssignRetained(m_pRender, node);
}

bool KTComRender::serialize(void* r)
{
    if (r == nullptr)
        return false;
    ComponentFile file;
    if (!file.read(*static_cast<const ComponentData*>(r), kFileDataPosition, false))
        return false;
    // Set before the file checks, so the component has its name even when false is returned below.
    setName(file.name.c_str());
    // One of the two is enough to go on; a path that is missing becomes an empty string, and the
    // makers refuse what they cannot use.
    if (!file.hasPath && !file.hasPlistFile)
        return false;
    const std::string filePath = file.hasPath ? resolve(file.path) : std::string();
    const std::string plistPath = file.hasPlistFile ? resolve(file.plistFile) : std::string();
    kite::KTNode* node = nullptr;
    // Type 1 means a frame in a sprite sheet and type 0 a file of its own; any other type leaves
    // the node null. Armatures are handled apart from the other plain files because they also need
    // the movement from the description.
    if (file.resourceType == 1)
        node = nodeFromSheet(file, filePath, plistPath);
    else if (file.resourceType == 0 && file.className == "KTArmature")
        node = armatureNode(filePath, selectedMovement(*static_cast<const ComponentData*>(r)));
    else if (file.resourceType == 0)
        node = nodeFromFile(file, filePath);
    // Also done for null, so a failed read drops the node held before instead of keeping an
    // outdated one.
    setNode(node);
    return node != nullptr;
}

kite::KTNode* KTComRender::nodeFromSheet(const ComponentFile& file, const std::string& filePath,
                                         const std::string& plistPath) const
{
    // Finds the first ".plist" in the path; without one there is no sheet to load.
    const size_t plist = plistPath.find(".plist");
    if (file.className != "KTSprite" || plist == std::string::npos)
        return nullptr;
    // The texture is expected beside the sheet under the same name: "ui/icons.plist" gives
    // "ui/icons.png".
    const std::string texturePath = plistPath.substr(0, plist) + ".png";
    kite::KTSpriteFrameCache* cache = kite::KTSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(plistPath.c_str(), texturePath.c_str());
    // Here filePath is the name of a frame and not of an image file. The sheet has to be in the
    // cache before this lookup, and a frame that is still missing is logged and gives null.
    if (cache->spriteFrameByName(filePath.c_str()) == nullptr) {
        kite::KTLog("The sprite sheet %s has no frame %s", plistPath.c_str(), filePath.c_str());
        return nullptr;
    }
    return kite::KTSprite::createWithSpriteFrameName(filePath.c_str());
}

kite::KTNode* KTComRender::nodeFromFile(const ComponentFile& file, const std::string& filePath) const
{
    const std::string& type = file.className;
    // The class name alone is not enough: the path must also contain a fitting extension, or the
    // result is null. A "KTSprite" with "hero.jpg" gives no node.
    if (type == "KTSprite")
        return contains(filePath, ".png") || contains(filePath, ".pvr.ktz") ? kite::KTSprite::create(filePath.c_str())
                                                                             : nullptr;
    if (type == "KTTMXTiledMap")
        return contains(filePath, ".tmx") ? kite::KTTMXTiledMap::create(filePath.c_str()) : nullptr;
    if (type == "KTParticleSystemQuad") {
        if (!contains(filePath, ".plist"))
            return nullptr;
        kite::KTParticleSystemQuad* particles = kite::KTParticleSystemQuad::create(filePath.c_str());
        // Moves the system to its parent's origin, whatever position it was created with.
        if (particles != nullptr)
            particles->setPosition(kite::KTPoint(0, 0));
        return particles;
    }
    if (type == "GUIComponent")
        return layoutNode(filePath);
    // An unknown class gives null, which makes serialize return false.
    return nullptr;
}

const char* KTComRender::selectedMovement(const ComponentData& data)
{
    // A description comes either as JSON, read by key, or as binary members, read by position; a
    // set json pointer decides which.
    if (data.json != nullptr)
        return DictionaryHelper::shareHelper()->getStringValue_json(*data.json, "selectedactionname");
    return data.memberValue(kSelectedActionPosition);
}

} // namespace kite::extension
