/*
 * Builds a node tree from a scene file, JSON or binary, and keeps a pointer to its root for
 * lookups by tag. For each game object both forms follow the same order: make the components,
 * choose or create the node, set its properties, attach the components, then recurse into the
 * children. Triggers in the file are handed to TriggerMng once the tree stands. The reader does
 * not own the root; a special root node tells the live readers when it is destroyed.
 */
#include "kite/editor-support/studio/SceneReader.h"

#include "kite/audio/SimpleAudioEngine.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/studio/ComponentData.h"
#include "kite/editor-support/studio/CsbLoader.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/EditorFile.h"
#include "kite/editor-support/studio/KTComAttribute.h"
#include "kite/editor-support/studio/KTComAudio.h"
#include "kite/editor-support/studio/KTComController.h"
#include "kite/editor-support/studio/KTComRender.h"
#include "kite/editor-support/studio/TriggerMng.h"
#include "kite/gui/ObjectFactory.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kite::extension {
namespace {

// Made on first use; purge and the destructor set it back to null.
SceneReader* s_sharedReader = nullptr;
/// Every reader alive (the shared one and those scripts make), so that a
/// scene root that goes is forgotten by whichever reader built it.
std::vector<SceneReader*> s_liveReaders;

// Where the binary form keeps its members.
constexpr int kRootGameObjectsPosition = 11;
// The binary form is read by position, and the root's layout differs from a game object's:
// components sit at 15 in the root but at 13 in a game object, children at 11 and 12.
constexpr int kRootComponentsPosition = 15;
// Shared by game objects and components.
constexpr int kClassNamePosition = 1;
constexpr int kChildrenPosition = 12;
constexpr int kComponentsPosition = 13;

/// The root of a scene built by the reader: tells the reader when it goes,
/// so that getNodeByTag never walks a freed tree.
class SceneRoot : public kite::KTNode
{
public:
    // Readers that did not build this root ignore the call. A reader deleted earlier has already
    // left the list, so roots may outlive their reader.
    ~SceneRoot() override
    {
        for (SceneReader* reader : s_liveReaders)
            reader->forgetRoot(this);
    }
};

/// The member at position when there is one (and, when name is given, only
/// under that name), else null.
const stExpCsbNode* memberAt(const CsbLoader* loader, const stExpCsbNode& object, int position,
                             const char* name = nullptr)
{
    // Positions count from 0: an object with 12 members ends at position 11, so asking for
    // position 12 gives null.
    if (position >= object.GetChildNum())
        return nullptr;
    const stExpCsbNode* member = object.GetChildArray(loader) + position;
    if (name != nullptr && std::string_view(member->GetName(loader)) != name)
        return nullptr;
    return member;
}

/// The component the factory makes for className, set up from data; null
/// when the class is unknown, no component, or its description fails.
kite::KTComponent* makeComponent(const char* className, ComponentData& data)
{
    // The cast turns both an unknown class (null) and an object that is no component into null, so
    // one test covers them.
    auto* component = dynamic_cast<kite::KTComponent*>(ObjectFactory::getInstance()->createComponent(className));
    if (component == nullptr || !component->serialize(&data))
        return nullptr;
    return component;
}

// The root has depth 0 and an object at exactly kMaxDepth is still built. The limit bounds the
// recursion of nodeFromJson and nodeFromBinary, and the message is logged for each object cut off.
bool tooDeep(int depth)
{
    if (depth <= SceneReader::kMaxDepth)
        return false;
    kite::KTLog("A scene's game objects nest deeper than %d levels; the deeper ones are left out",
                SceneReader::kMaxDepth);
    return true;
}

} // namespace

SceneReader* SceneReader::sharedSceneReader()
{
    if (s_sharedReader == nullptr)
        s_sharedReader = new SceneReader();
    return s_sharedReader;
}

// Pointers obtained from sharedSceneReader are invalid after this. Readers made elsewhere stay
// alive, and so do scenes already built, whose roots no longer find the deleted reader in the
// list.
void SceneReader::purge()
{
    DictionaryHelper::purgeDictionaryHelper();
    TriggerMng::destroyInstance();
    KiteSound::SimpleAudioEngine::end();
    delete s_sharedReader;
    s_sharedReader = nullptr;
}

SceneReader::SceneReader()
{
    // Constructing a record registers it; the first registration of a name stands.
    const ObjectFactory::TInfo types[] = {
        {"KTComAttribute", &KTComAttribute::createInstance},
        {"KTComRender", &KTComRender::createInstance},
        {"KTComAudio", &KTComAudio::createInstance},
        {"KTComController", &KTComController::createInstance},
    };
    (void)types;
    // From here on a dying SceneRoot can reach this reader; the destructor undoes it.
    s_liveReaders.push_back(this);
}

SceneReader::~SceneReader()
{
    // Without this, the next SceneRoot to be destroyed would call forgetRoot on freed memory.
    s_liveReaders.erase(std::find(s_liveReaders.begin(), s_liveReaders.end(), this));
    // A script may delete the shared reader: the next sharedSceneReader makes a new one.
    if (s_sharedReader == this)
        s_sharedReader = nullptr;
}

// Called from the root's destructor, so the pointer is just compared, never followed.
void SceneReader::forgetRoot(const kite::KTNode* root)
{
    if (m_pRoot == root)
        m_pRoot = nullptr;
}

// The attach mode is stored in the reader because childNode needs it throughout the build. An
// unsupported extension or a null name gives null and leaves the previous root in place.
kite::KTNode* SceneReader::createNodeWithSceneFile(const char* fileName, int attachComponent)
{
    if (fileName == nullptr)
        return nullptr;
    m_nAttachComponentType = attachComponent;
    const std::string extension = EditorFile::upperExtension(fileName);
    // A lambda, so that the path is searched for just when the extension is one that can be read.
    const auto fullPath = [fileName] { return kite::KTFileUtils::sharedFileUtils()->fullPathForFilename(fileName); };
    if (extension == ".JSON")
        return readJsonFile(fullPath());
    if (extension == ".CSB")
        return readBinaryFile(fullPath());
    std::printf("read json file extension [%s] error!\n", fileName);
    std::fflush(stdout);
    return nullptr;
}

// If parsing fails, m_pRoot still refers to the scene read before. On success it is set before the
// triggers are parsed, so getNodeByTag already searches the new tree by then.
kite::KTNode* SceneReader::readJsonFile(const std::string& fullPath)
{
    const EditorFile file(fullPath, "r");
    rapidjson::Document document;
    if (!file.parseJson(document))
        return nullptr;
    m_pRoot = nodeFromJson(document, nullptr, 0);
    TriggerMng::getInstance()->parse(document);
    return m_pRoot;
}

kite::KTNode* SceneReader::readBinaryFile(const std::string& fullPath)
{
    const EditorFile file(fullPath, "rb");
    CsbLoader loader;
    if (file.empty() || !loader.ReadCsbBinBuff(file.bytes(), file.size()))
        return nullptr;
    const stExpCsbNode* tree = loader.GetRootNode();
    // An empty root object, or a root of another type, counts as unreadable.
    if (tree->GetType(&loader) != rapidjson::kObjectType || tree->GetChildNum() == 0)
        return nullptr;
    kite::KTNode* root = newRoot();
    Components components;
    if (const stExpCsbNode* list = memberAt(&loader, *tree, kRootComponentsPosition, "components"))
        componentsFromBinary(&loader, *list, components);
    setPropertiesFromBinary(&loader, *tree, root);
    addComponents(root, components);
    // The root's game objects start at depth 1, as they do in the JSON form, so both share the
    // same nesting limit.
    if (const stExpCsbNode* children = memberAt(&loader, *tree, kRootGameObjectsPosition, "gameobjects")) {
        const stExpCsbNode* elements = children->GetChildArray(&loader);
        for (int i = 0; i < children->GetChildNum(); ++i)
            nodeFromBinary(&loader, elements[i], root, 1);
    }
    TriggerMng::getInstance()->parse(&loader, tree->GetChildArray(&loader), tree->GetChildNum());
    m_pRoot = root;
    return root;
}

// The root itself is tested too. JSON objects without an objecttag get -1, so a search for -1
// finds the first such node. Null means no scene or no match.
kite::KTNode* SceneReader::getNodeByTag(int nTag)
{
    // Depth first without recursion: scripts may have nested the tree deeply.
    std::vector<kite::KTNode*> pending;
    if (m_pRoot != nullptr)
        pending.push_back(m_pRoot);
    while (!pending.empty()) {
        kite::KTNode* node = pending.back();
        pending.pop_back();
        if (node->getTag() == nTag)
            return node;
        kite::KTArray* children = node->getChildren();
        // Pushed last to first, so the first child is popped next: for children A, B, C the stack
        // receives C, B, A, and A's whole subtree is searched before B. With duplicate tags the
        // first in that order wins. Counting down to 1 and using i - 1 keeps the unsigned index
        // from wrapping.
        for (unsigned int i = children != nullptr ? children->count() : 0; i > 0; --i)
            pending.push_back(static_cast<kite::KTNode*>(children->objectAtIndex(i - 1)));
    }
    return nullptr;
}

// The render component is set aside, since childNode may use its node as the game object; if
// several come, the last is held. Null is ignored, so the result of makeComponent can be passed
// without a test.
void SceneReader::Components::add(kite::KTComponent* component)
{
    if (auto* renderComponent = dynamic_cast<KTComRender*>(component))
        render = renderComponent;
    else if (component != nullptr)
        kept.push_back(component);
}

// A SceneRoot rather than a plain node, because m_pRoot holds no reference and has to be cleared
// when the tree goes. The root is autoreleased: a caller who wants to keep it must retain it or
// add it to a parent.
kite::KTNode* SceneReader::newRoot()
{
    auto* root = new SceneRoot();
    return kite::ktAutoreleasedIf<kite::KTNode>(root, root->init());
}

// With a nonzero attach mode, the node the render component carries becomes the game object
// itself. Otherwise a plain node is made and the render component joins the kept ones, so that
// addComponents attaches it. It changes components and must therefore run before addComponents.
kite::KTNode* SceneReader::childNode(kite::KTNode* parent, Components& components) const
{
    kite::KTNode* node = nullptr;
    if (m_nAttachComponentType != 0 && components.render != nullptr && components.render->getNode() != nullptr) {
        node = components.render->getNode();
    } else {
        node = kite::KTNode::create();
        if (components.render != nullptr)
            components.kept.push_back(components.render);
    }
    parent->addChild(node);
    return node;
}

void SceneReader::addComponents(kite::KTNode* node, const Components& components)
{
    for (kite::KTComponent* component : components.kept)
        node->addComponent(component);
}

// A null parent marks the scene's root. An object of another class, or one nested too deeply, is
// left out with all its children, but its siblings are still read. The depth is tested last, so
// objects of other classes log nothing.
kite::KTNode* SceneReader::nodeFromJson(const rapidjson::Value& object, kite::KTNode* parent, int depth)
{
    DictionaryHelper* helper = DictionaryHelper::shareHelper();
    const char* className = helper->getStringValue_json(object, "classname");
    if (className == nullptr || std::string_view(className) != "KTNode" || tooDeep(depth))
        return nullptr;
    Components components;
    componentsFromJson(object, components);
    kite::KTNode* node = parent != nullptr ? childNode(parent, components) : newRoot();
    // Set after childNode, so the stored position, scale and the rest also apply to a node taken
    // from the render component.
    setPropertiesFromJson(object, node);
    addComponents(node, components);
    const int count = helper->getArrayCount_json(object, "gameobjects");
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& child = helper->getDictionaryFromArray_json(object, "gameobjects", i);
        // A null element ends the list, so entries after it are not read.
        if (child.IsNull())
            break;
        nodeFromJson(child, node, depth + 1);
    }
    return node;
}

void SceneReader::componentsFromJson(const rapidjson::Value& object, Components& components) const
{
    DictionaryHelper* helper = DictionaryHelper::shareHelper();
    const int count = helper->getArrayCount_json(object, "components");
    for (int i = 0; i < count; ++i) {
        const rapidjson::Value& element = helper->getDictionaryFromArray_json(object, "components", i);
        if (element.IsNull())
            break;
        const char* className = helper->getStringValue_json(element, "classname");
        // Just this component is skipped; the ones after it are still read.
        if (className == nullptr)
            continue;
        ComponentData data;
        // Points into the parsed document, which outlives the serialize call made through
        // makeComponent.
        data.json = &element;
        components.add(makeComponent(className, data));
    }
}

// Missing keys still write a value: visible becomes 1, the tag -1 and both scales 1, even on a
// node that came from a render component.
void SceneReader::setPropertiesFromJson(const rapidjson::Value& object, kite::KTNode* node)
{
    DictionaryHelper* helper = DictionaryHelper::shareHelper();
    node->setPosition(kite::KTPoint(helper->getFloatValue_json(object, "x"), helper->getFloatValue_json(object, "y")));
    node->setVisible(helper->getIntValue_json(object, "visible", 1) != 0);
    node->setTag(helper->getIntValue_json(object, "objecttag", -1));
    node->setZOrder(helper->getIntValue_json(object, "zorder"));
    node->setScaleX(helper->getFloatValue_json(object, "scalex", 1.0f));
    node->setScaleY(helper->getFloatValue_json(object, "scaley", 1.0f));
    node->setRotation(helper->getFloatValue_json(object, "rotation"));
}

// The parent must not be null: the binary root is built by readBinaryFile, not here.
kite::KTNode* SceneReader::nodeFromBinary(const CsbLoader* loader, const stExpCsbNode& object, kite::KTNode* parent,
                                          int depth)
{
    // A class name that is absent from its position is accepted; one that is present must be
    // KTNode. The JSON form requires the key.
    const stExpCsbNode* className = memberAt(loader, object, kClassNamePosition, "classname");
    if ((className != nullptr && std::string_view(className->GetValue(loader)) != "KTNode") || tooDeep(depth))
        return nullptr;
    Components components;
    if (const stExpCsbNode* list = memberAt(loader, object, kComponentsPosition, "components"))
        componentsFromBinary(loader, *list, components);
    kite::KTNode* node = childNode(parent, components);
    setPropertiesFromBinary(loader, object, node);
    addComponents(node, components);
    // The children are found by position alone, without a check of the member's name.
    if (const stExpCsbNode* children = memberAt(loader, object, kChildrenPosition)) {
        const stExpCsbNode* elements = children->GetChildArray(loader);
        for (int i = 0; i < children->GetChildNum(); ++i)
            nodeFromBinary(loader, elements[i], node, depth + 1);
    }
    return node;
}

void SceneReader::componentsFromBinary(const CsbLoader* loader, const stExpCsbNode& list,
                                       Components& components) const
{
    const stExpCsbNode* elements = list.GetChildArray(loader);
    for (int i = 0; i < list.GetChildNum(); ++i) {
        const stExpCsbNode* className = memberAt(loader, elements[i], kClassNamePosition, "classname");
        // Entries with a missing or empty class name are skipped without asking the factory.
        if (className == nullptr || className->GetValue(loader)[0] == '\0')
            continue;
        // The JSON pointer is null here; the component gets its member array, their count and the
        // loader needed to read them.
        ComponentData data{nullptr, elements[i].GetChildArray(loader), elements[i].GetChildNum(), loader};
        components.add(makeComponent(className->GetValue(loader), data));
    }
}

// Works from the members present, so a property that is not stored keeps the node's current value,
// unlike in setPropertiesFromJson. Order does not matter, since each key sets one property, and
// unknown keys are passed over.
void SceneReader::setPropertiesFromBinary(const CsbLoader* loader, const stExpCsbNode& object, kite::KTNode* node)
{
    const stExpCsbNode* members = object.GetChildArray(loader);
    for (int i = 0; i < object.GetChildNum(); ++i) {
        const std::string_view key = members[i].GetName(loader);
        const char* value = members[i].GetValue(loader);
        // Converts when called, so text values such as the class name are not parsed as numbers.
        // Text that does not start with a number gives 0.
        const auto number = [value] { return static_cast<float>(std::atof(value)); };
        if (key == "x")
            node->setPositionX(number());
        else if (key == "y")
            node->setPositionY(number());
        else if (key == "visible")
            node->setVisible(std::atoi(value) != 0);
        else if (key == "objecttag")
            node->setTag(std::atoi(value));
        else if (key == "zorder")
            node->setZOrder(std::atoi(value));
        else if (key == "scalex")
            node->setScaleX(number());
        else if (key == "scaley")
            node->setScaleY(number());
        else if (key == "rotation")
            node->setRotation(number());
    }
}

} // namespace kite::extension
