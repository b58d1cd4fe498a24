/*
 * Builds the node tree of an editor node file and, from the same parse, puts the file's animation
 * into ActionTimelineCache. Control runs from createNode, which sets the folder that names are
 * resolved against, through loadNodeWithFile and loadTree to the recursive loadNode, where
 * "classname" picks a creator. A plain node may name another file, which leads back into
 * createNode, so the open files, the folder and the depth are state shared by nested reads. A node
 * that cannot be made is left out with its whole subtree.
 */
#include "kite/editor-support/studio/timeline/NodeReader.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/nodes/KTNode.h"
#include "kite/core/particle_nodes/KTParticleSystemQuad.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/GUIReader.h"
#include "kite/editor-support/studio/WidgetPropertiesReader0300.h"
#include "kite/editor-support/studio/timeline/ActionTimelineCache.h"
#include "kite/editor-support/studio/timeline/TimelineActionData.h"
#include "kite/editor-support/studio/timeline/TimelineFile.h"
#include "kite/gui/TouchGroup.h"
#include "kite/gui/Widget.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <iterator>

namespace studio::timeline {
namespace {

NodeReader* s_instance = nullptr;

/// The class names read by the UI layout reader.
const char* const kWidgetClasses[] = {
    "Button", "CheckBox", "ImageView", "LabelAtlas", "LabelBMFont", "Text",   "LoadingBar", "Slider",
    "Layout", "ScrollView", "ListView", "PageView", "Widget", "Panel", "Label", "TextField",
};

kite::extension::DictionaryHelper* json()
{
    return kite::extension::DictionaryHelper::shareHelper();
}

/// Leaves a level of the tree, whichever way loadNode returns.
struct Level {
    int& depth;
    ~Level() { --depth; }
};

/// The folder part of a file name, up to its last "/" ("" without one).
std::string folderOf(const std::string& fileName)
{
    // The slash stays on the result because names are appended to it directly: "ui/main.json"
    // gives "ui/", and "a.png" then becomes "ui/a.png".
    const size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

} // namespace

NodeReader* NodeReader::getInstance()
{
    if (s_instance == nullptr) {
        s_instance = new NodeReader();
        s_instance->init();
    }
    return s_instance;
}

void NodeReader::destroyInstance()
{
    NodeReader* reader = s_instance;
    s_instance = nullptr;
    if (reader != nullptr)
        reader->release();
}

NodeReader::~NodeReader()
{
    if (s_instance == this)
        s_instance = nullptr;
}

// Nothing to drop: the nodes go to the caller and the parsed actions are kept by
// ActionTimelineCache.
void NodeReader::purge()
{
}

void NodeReader::init()
{
    m_nodeCreators = {
        {"Node", &NodeReader::loadSimpleNode},
        {"Sprite", &NodeReader::loadSprite},
        {"Particle", &NodeReader::loadParticle},
    };
    for (const char* widgetClass : kWidgetClasses)
        m_nodeCreators[widgetClass] = &NodeReader::loadWidget;
}

kite::KTNode* NodeReader::createNode(const std::string& fileName)
{
    kite::extension::GUIReader* layouts = kite::extension::GUIReader::shareReader();
    // A nested file reads with its own folder; the nodes after it with ours.
    const bool nested = !m_openFiles.empty();
    // Both folders are saved by value because the lines below overwrite them. Only a nested read
    // puts them back; after an outermost one the new folder stays, and a later loadNodeWithContent
    // resolves its names against it.
    const std::string jsonPath = m_jsonPath;
    const std::string layoutPath = layouts->getFilePath();
    m_jsonPath = m_recordJsonPath ? folderOf(fileName) : std::string();
    layouts->setFilePath(m_jsonPath);
    kite::KTNode* node = loadNodeWithFile(fileName);
    if (nested) {
        m_jsonPath = jsonPath;
        layouts->setFilePath(layoutPath);
    }
    return node;
}

kite::KTNode* NodeReader::loadNodeWithFile(const std::string& fileName)
{
    const std::string fullPath = kite::KTFileUtils::sharedFileUtils()->fullPathForFilename(fileName.c_str());
    // Compared by full path rather than by the name as written. The list holds only the files
    // being read at this moment: two siblings may name the same file, while A naming B naming A is
    // refused.
    if (std::find(m_openFiles.begin(), m_openFiles.end(), fullPath) != m_openFiles.end()) {
        kite::KTLog("The node file %s names itself, directly or through other files: it is not read again",
                    fileName.c_str());
        return nullptr;
    }
    if (m_openFiles.size() >= static_cast<size_t>(kMaxFileDepth)) {
        kite::KTLog("Node files nest deeper than %d files: %s is not read", kMaxFileDepth, fileName.c_str());
        return nullptr;
    }
    std::string content;
    rapidjson::Document document;
    if (!TimelineFile::read(fileName, content) || !TimelineFile::parse(fileName, content, document))
        return nullptr;
    // Pushed only after the last early return, so the push always meets its pop; createNode also
    // takes a non-empty list as the sign of a nested read.
    m_openFiles.push_back(fullPath);
    kite::KTNode* node = loadTree(document);
    m_openFiles.pop_back();
    // A later createAction for this file name finds the action cached and reads nothing. This
    // happens even when the tree gave no node.
    ActionTimelineCache::getInstance()->loadAnimationActionWithDocument(fileName, document);
    return node;
}

kite::KTNode* NodeReader::loadNodeWithContent(const std::string& content)
{
    rapidjson::Document document;
    if (!TimelineFile::parse("(text)", content, document))
        return nullptr;
    return loadTree(document);
}

kite::KTNode* NodeReader::loadTree(const rapidjson::Value& document)
{
    const int sheets = json()->getArrayCount_json(document, "textures");
    // Sheets come before the nodes, because loadSprite looks its names up in the sprite frame
    // cache. The two arrays pair by index: textures[1] goes with texturesPng[1], and an entry
    // missing either name is skipped.
    for (int i = 0; i < sheets; ++i) {
        const char* plist = json()->getStringValueFromArray_json(document, "textures", i);
        const char* image = json()->getStringValueFromArray_json(document, "texturesPng", i);
        if (plist != nullptr && image != nullptr)
            kite::KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((m_jsonPath + plist).c_str(),
                                                                                     (m_jsonPath + image).c_str());
    }
    return loadNode(json()->getSubDictionary_json(document, "nodeTree"), nullptr);
}

kite::KTNode* NodeReader::loadNode(const rapidjson::Value& object, kite::KTNode* parent)
{
    const char* name = json()->getStringValue_json(object, "classname");
    if (name == nullptr)
        return nullptr;
    const auto creator = m_nodeCreators.find(name);
    if (creator == m_nodeCreators.end())
        return nullptr;
    // Checked before the depth is raised, so this return leaves the count alone. Levels add up
    // across files: a file named by a node at the third level has its root at the fourth.
    if (m_depth >= kMaxDepth) {
        if (!m_depthLogged)
            kite::KTLog("A node file nests nodes deeper than %d levels: the deeper ones are not read", kMaxDepth);
        m_depthLogged = true;
        return nullptr;
    }
    ++m_depth;
    Level level{m_depth};
    const bool widgetClass = isUiWidget(name);
    // A widget class gets the whole object, since the layout reader also builds the children from
    // it; the other creators need only "options".
    kite::KTNode* node =
        (this->*creator->second)(widgetClass ? object : json()->getSubDictionary_json(object, "options"), parent);
    if (node == nullptr)
        return nullptr;
    if (auto* widget = dynamic_cast<kite::ui::Widget*>(node)) {
        // The layout reader has read the widget's children.
        if (parent != nullptr) {
            // The group takes over the widget's z-order because the group is what sits among the
            // parent's children. A root widget is returned bare; when its file was named by a
            // plain node, the outer loadNode wraps it here if that node has a parent.
            kite::ui::TouchGroup* group = kite::ui::TouchGroup::create();
            group->setZOrder(widget->getZOrder());
            group->addWidget(widget);
            parent->addChild(group);
        }
        return widget;
    }
    const int children = json()->getArrayCount_json(object, "children");
    for (int i = 0; i < children; ++i) {
        kite::KTNode* child = loadNode(json()->getDictionaryFromArray_json(object, "children", i), node);
        // A wrapped widget is already in the tree through its group and must not be added again.
        if (child != nullptr && child->getParent() == nullptr)
            node->addChild(child);
    }
    return node;
}

// Values equal to the default are not set. That matters when loadSimpleNode applies this to the
// root of another file: a root with scaleX 2 keeps it if the outer options say 1 or nothing. Tag
// and action tag are the exception and are always replaced.
void NodeReader::initNode(kite::KTNode* node, const rapidjson::Value& object)
{
    kite::extension::DictionaryHelper* values = json();
    const float x = values->getFloatValue_json(object, "x");
    const float y = values->getFloatValue_json(object, "y");
    if (x != 0 || y != 0)
        node->setPosition(kite::KTPoint(x, y));
    if (const float scaleX = values->getFloatValue_json(object, "scaleX", 1); scaleX != 1)
        node->setScaleX(scaleX);
    if (const float scaleY = values->getFloatValue_json(object, "scaleY", 1); scaleY != 1)
        node->setScaleY(scaleY);
    if (const float rotation = values->getFloatValue_json(object, "rotation"); rotation != 0)
        node->setRotation(rotation);
    // With rotationSkewX 30 and no rotationSkewY both axes get 30; an explicit rotationSkewY of 0
    // leaves the y axis as it was.
    const float rotationX = values->getFloatValue_json(object, "rotationSkewX");
    if (rotationX != 0)
        node->setRotationX(rotationX);
    // Files without a y value of their own rotate both axes alike.
    if (const float rotationY = values->getFloatValue_json(object, "rotationSkewY", rotationX); rotationY != 0)
        node->setRotationY(rotationY);
    if (const float skewX = values->getFloatValue_json(object, "skewX"); skewX != 0)
        node->setSkewX(skewX);
    if (const float skewY = values->getFloatValue_json(object, "skewY"); skewY != 0)
        node->setSkewY(skewY);
    const float anchorX = values->getFloatValue_json(object, "anchorPointX", 0.5f);
    const float anchorY = values->getFloatValue_json(object, "anchorPointY", 0.5f);
    if (anchorX != 0.5f || anchorY != 0.5f)
        node->setAnchorPoint(kite::KTPoint(anchorX, anchorY));
    if (const int zOrder = values->getIntValue_json(object, "ZOrder"); zOrder != 0)
        node->setZOrder(zOrder);
    if (!values->getBooleanValue_json(object, "visible"))
        node->setVisible(false);
    if (const int opacity = values->getIntValue_json(object, "opacity", 255); opacity != 255)
        node->setOpacity(static_cast<GLubyte>(opacity));
    const int red = values->getIntValue_json(object, "colorR", 255);
    const int green = values->getIntValue_json(object, "colorG", 255);
    const int blue = values->getIntValue_json(object, "colorB", 255);
    if (red != 255 || green != 255 || blue != 255)
        node->setColor(kite::ktColor3B{static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                                       static_cast<unsigned char>(blue)});
    node->setTag(values->getIntValue_json(object, "tag"));
    // ActionTimeline finds the nodes of its timelines by this tag when it starts on the tree.
    node->setUserObject(TimelineActionData::create(values->getIntValue_json(object, "actionTag")));
}

kite::KTNode* NodeReader::loadSimpleNode(const rapidjson::Value& options, kite::KTNode*)
{
    const char* fileName = json()->getStringValue_json(options, "fileName");
    // A named file that cannot be read gives no node rather than an empty one, so loadNode skips
    // the children too.
    kite::KTNode* node = fileName != nullptr ? createNode(fileName) : kite::KTNode::create();
    if (node != nullptr)
        initNode(node, options);
    return node;
}

kite::KTNode* NodeReader::loadSprite(const rapidjson::Value& options, kite::KTNode*)
{
    // A frame of a loaded sheet wins over an image file of the same name. The frame is looked up
    // by the name as written; only the image file gets the folder in front.
    const char* fileName = json()->getStringValue_json(options, "fileName");
    kite::KTSprite* sprite = nullptr;
    if (fileName == nullptr)
        sprite = kite::KTSprite::create();
    else if (kite::KTSpriteFrame* frame = kite::KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(fileName))
        sprite = kite::KTSprite::createWithSpriteFrame(frame);
    else
        sprite = kite::KTSprite::create((m_jsonPath + fileName).c_str());
    if (sprite == nullptr)
        return nullptr;
    initNode(sprite, options);
    if (json()->getBooleanValue_json(options, "flipX"))
        sprite->setFlipX(true);
    if (json()->getBooleanValue_json(options, "flipY"))
        sprite->setFlipY(true);
    return sprite;
}

kite::KTNode* NodeReader::loadParticle(const rapidjson::Value& options, kite::KTNode*)
{
    const char* plist = json()->getStringValue_json(options, "plistFile");
    kite::KTNode* particles = plist != nullptr ? kite::KTParticleSystemQuad::create(plist) : nullptr;
    if (particles != nullptr)
        initNode(particles, options);
    return particles;
}

kite::KTNode* NodeReader::loadWidget(const rapidjson::Value& object, kite::KTNode*)
{
    // Made for this widget and gone after it; the GUI reader registers the
    // widget classes the layout reader makes by name.
    kite::extension::GUIReader::shareReader();
    kite::extension::WidgetPropertiesReader0300 reader;
    kite::ui::Widget* widget = reader.widgetFromJsonDictionary(object);
    if (widget != nullptr)
        initNode(widget, object);
    return widget;
}

bool NodeReader::isUiWidget(const std::string& className) const
{
    // This is the list init registers for loadWidget, so a class added to it gets both the creator
    // and the whole object that creator needs.
    return std::any_of(std::begin(kWidgetClasses), std::end(kWidgetClasses),
                       [&className](const char* widgetClass) { return className == widgetClass; });
}

} // namespace studio::timeline
