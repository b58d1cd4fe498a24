/*
 * Turns a layout file into a widget tree. Both load functions first resolve the name and record
 * its folder, then read the bytes, check the version and hand the tree to a properties reader that
 * builds the widgets. The folder has to be set before that reader runs, because resource paths are
 * joined to it. It is shared state of the instance, so each load replaces the folder of the one
 * before. Design sizes are kept apart from it, by file name, and outlast a load.
 */
#include "kite/editor-support/studio/GUIReader.h"

#include "kite/core/data/KTAssetFailure.h"
#include "kite/core/data/KTFileUtils.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/studio/ButtonReader.h"
#include "kite/editor-support/studio/CheckBoxReader.h"
#include "kite/editor-support/studio/CsbLoader.h"
#include "kite/editor-support/studio/DictionaryHelper.h"
#include "kite/editor-support/studio/EditorFile.h"
#include "kite/editor-support/studio/ImageViewReader.h"
#include "kite/editor-support/studio/LabelAtlasReader.h"
#include "kite/editor-support/studio/LabelBMFontReader.h"
#include "kite/editor-support/studio/LabelReader.h"
#include "kite/editor-support/studio/LayoutReader.h"
#include "kite/editor-support/studio/ListViewReader.h"
#include "kite/editor-support/studio/LoadingBarReader.h"
#include "kite/editor-support/studio/PageViewReader.h"
#include "kite/editor-support/studio/ScrollViewReader.h"
#include "kite/editor-support/studio/SliderReader.h"
#include "kite/editor-support/studio/TextFieldReader.h"
#include "kite/editor-support/studio/WidgetPropertiesReader0250.h"
#include "kite/editor-support/studio/WidgetPropertiesReader0300.h"
#include "kite/gui/Button.h"
#include "kite/gui/CheckBox.h"
#include "kite/gui/ImageView.h"
#include "kite/gui/Label.h"
#include "kite/gui/LabelAtlas.h"
#include "kite/gui/LabelBMFont.h"
#include "kite/gui/Layout.h"
#include "kite/gui/ListView.h"
#include "kite/gui/LoadingBar.h"
#include "kite/gui/ObjectFactory.h"
#include "kite/gui/PageView.h"
#include "kite/gui/ScrollView.h"
#include "kite/gui/Slider.h"
#include "kite/gui/TextField.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kite::extension {
namespace {

// Holds the reference that came with new; purge gives it back. Callers of shareReader get no
// reference of their own.
GUIReader* s_sharedReader = nullptr;

/// The editor's format changed at 0.2.5.0; older files need the older reader.
constexpr int kCurrentFormatVersion = 250;

// Gives each widget class a plain function returning KTObject*, so that its address fits the same
// table as the readers' createInstance.
template <typename W>
kite::KTObject* createWidget()
{
    return W::create();
}

} // namespace

GUIReader* GUIReader::shareReader()
{
    if (s_sharedReader == nullptr)
        s_sharedReader = new GUIReader();
    return s_sharedReader;
}

void GUIReader::purge()
{
    // If someone else still retains the reader, it lives on after this release, but shareReader no
    // longer hands it out.
    if (s_sharedReader != nullptr)
        s_sharedReader->release();
    s_sharedReader = nullptr;
}

GUIReader::GUIReader() : m_fileDesignSizes(kite::KTDictionary::create())
{
    // Paired with the release in the destructor.
    m_fileDesignSizes->retain();
    // Constructing a record registers it; the first registration of a name stands.
    const ObjectFactory::TInfo types[] = {
        {"ButtonReader", &ButtonReader::createInstance},
        {"CheckBoxReader", &CheckBoxReader::createInstance},
        {"SliderReader", &SliderReader::createInstance},
        {"ImageViewReader", &ImageViewReader::createInstance},
        {"LoadingBarReader", &LoadingBarReader::createInstance},
        {"LabelAtlasReader", &LabelAtlasReader::createInstance},
        {"LabelReader", &LabelReader::createInstance},
        {"LabelBMFontReader", &LabelBMFontReader::createInstance},
        {"TextFieldReader", &TextFieldReader::createInstance},
        {"LayoutReader", &LayoutReader::createInstance},
        {"PageViewReader", &PageViewReader::createInstance},
        {"ScrollViewReader", &ScrollViewReader::createInstance},
        {"ListViewReader", &ListViewReader::createInstance},
        {"Button", &createWidget<kite::ui::Button>},
        {"CheckBox", &createWidget<kite::ui::CheckBox>},
        {"ImageView", &createWidget<kite::ui::ImageView>},
        {"Label", &createWidget<kite::ui::Label>},
        {"LabelAtlas", &createWidget<kite::ui::LabelAtlas>},
        {"LabelBMFont", &createWidget<kite::ui::LabelBMFont>},
        {"LoadingBar", &createWidget<kite::ui::LoadingBar>},
        {"Slider", &createWidget<kite::ui::Slider>},
        {"TextField", &createWidget<kite::ui::TextField>},
        {"Layout", &createWidget<kite::ui::Layout>},
        {"ListView", &createWidget<kite::ui::ListView>},
        {"PageView", &createWidget<kite::ui::PageView>},
        {"ScrollView", &createWidget<kite::ui::ScrollView>},
    };
    (void)types;
}

GUIReader::~GUIReader()
{
    // A script may delete the shared reader: the next shareReader makes a new one.
    if (s_sharedReader == this)
        s_sharedReader = nullptr;
    m_fileDesignSizes->removeAllObjects();
    m_fileDesignSizes->release();
}

int GUIReader::getVersionInteger(const char* str)
{
    std::string rest = str != nullptr ? str : "";
    // "0.3.0" has five characters and so gives 0, which the callers treat as older than the
    // current format.
    if (rest.size() < 7)
        return 0;
    long long parts[4] = {};
    for (int i = 0; i < 3; ++i) {
        const size_t dot = rest.find('.');
        // With no dot left, the part reads the whole rest, which then loses only its last
        // character: "0.2.0250" gives the parts 0, 2, 250 and 25, together 2725.
        if (dot == std::string::npos) {
            parts[i] = std::atoll(rest.c_str());
            if (!rest.empty())
                rest.pop_back();
        } else {
            parts[i] = std::atoll(rest.substr(0, dot).c_str());
            rest.erase(0, dot + 1);
        }
    }
    parts[3] = std::atoll(rest.substr(0, rest.find('.')).c_str());
    // Each part is clamped first, so a hostile version cannot overflow.
    long long version = 0;
    const long long weights[4] = {1000, 100, 10, 1};
    // Each part is held to at most 536870 and the weights add up to 1111, so the sum stays below
    // 596.5 million and fits an int.
    for (int i = 0; i < 4; ++i)
        version += std::clamp<long long>(parts[i], INT_MIN / 4000, INT_MAX / 4000) * weights[i];
    return static_cast<int>(std::clamp<long long>(version, INT_MIN, INT_MAX));
}

void GUIReader::storeFileDesignSize(const char* fileName, const kite::KTSize& size)
{
    if (m_fileDesignSizes == nullptr || fileName == nullptr)
        return;
    // The dictionary stores objects, so the size is kept as text: 960 by 640 becomes
    // "{960.000000,640.000000}", which KTSizeFromString reads back.
    m_fileDesignSizes->setObject(kite::KTString::createWithFormat("{%f,%f}", size.width, size.height), fileName);
}

kite::KTSize GUIReader::getFileDesignSize(const char* fileName) const
{
    if (m_fileDesignSizes == nullptr || fileName == nullptr)
        return kite::KTSizeZero;
    // The lookup needs the same spelling of the name as the store. A missing entry passes through
    // the cast as null and ends in the zero size.
    auto* stored = dynamic_cast<kite::KTString*>(m_fileDesignSizes->objectForKey(fileName));
    return stored != nullptr ? kite::KTSizeFromString(stored->getCString()) : kite::KTSizeZero;
}

std::string GUIReader::enterFile(const char* fileName)
{
    const std::string fullPath = kite::KTFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
    const size_t slash = fullPath.rfind('/');
    // "/res/ui/menu.json" leaves "/res/ui/"; the slash is kept so that a resource name can be
    // appended directly. The folder changes even if the file then proves unreadable.
    m_strFilePath = slash == std::string::npos ? std::string() : fullPath.substr(0, slash + 1);
    return fullPath;
}

kite::ui::Widget* GUIReader::widgetFromJsonFile(const char* fileName)
{
    if (fileName == nullptr)
        return nullptr;
    const std::string fullPath = enterFile(fileName);
    const EditorFile file(fullPath, "r");
    // empty() has to be asked first, since the first byte may be read only when there is one. This
    // failure and a parse error are reported separately, which the single false of parseJson would
    // not allow.
    if (file.empty() || file.bytes()[0] == 0) {
        std::printf("read json file[%s] error!\n", fileName);
        std::fflush(stdout);
        kite::KTAssetFailure::report(fileName, "GUIReader:widgetFromJsonFile");
        return nullptr;
    }
    rapidjson::Document document;
    // Iterative: a deeply nested hostile file cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(file.bytes()), file.size());
    if (document.HasParseError()) {
        kite::KTLog("The UI layout file %s is no JSON document (error %d at byte %zu)", fileName,
                    static_cast<int>(document.GetParseError()), document.GetErrorOffset());
        kite::KTAssetFailure::report(fileName, "GUIReader:widgetFromJsonFile");
        return nullptr;
    }
    // A version that is not a string, such as the number 300, also comes back as null and selects
    // the older reader, as does a document whose root is no object.
    const char* version = DictionaryHelper::shareHelper()->getStringValue_json(document, "version");
    if (version == nullptr || getVersionInteger(version) < kCurrentFormatVersion) {
        WidgetPropertiesReader0250 olderReader;
        return olderReader.createWidget(document, m_strFilePath, fileName);
    }
    WidgetPropertiesReader0300 reader;
    return reader.createWidget(document, m_strFilePath, fileName);
}

kite::ui::Widget* GUIReader::widgetFromBinaryFile(const char* fileName)
{
    if (fileName == nullptr)
        return nullptr;
    const std::string fullPath = enterFile(fileName);
    // Declared before the loader and so destroyed after it: the loader may map the tree directly
    // in these bytes.
    const EditorFile file(fullPath, "rb");
    CsbLoader loader;
    if (file.empty() || !loader.ReadCsbBinBuff(file.bytes(), file.size()))
        return nullptr;
    const stExpCsbNode* root = loader.GetRootNode();
    const rapidjson::Type type = root->GetType(&loader);
    // The version is looked up among the root's children, so a root holding a plain value is
    // refused here.
    if (type != rapidjson::kObjectType && type != rapidjson::kArrayType)
        return nullptr;
    const char* version = "";
    const stExpCsbNode* children = root->GetChildArray(&loader);
    // The children lie one after another, so the first is indexed like an array. The first match
    // ends the search.
    for (int i = 0; i < root->GetChildNum(); ++i)
        if (std::string_view(children[i].GetName(&loader)) == "version") {
            version = children[i].GetValue(&loader);
            break;
        }
    // Unlike the JSON path, no older reader is tried here.
    if (getVersionInteger(version) < kCurrentFormatVersion)
        return nullptr;
    WidgetPropertiesReader0300 reader;
    // Nodes hold only indices and offsets, so the loader goes along to resolve their names, values
    // and children. It ends with this function, and the tree with it.
    return reader.createWidgetFromBinary(&loader, root, fileName);
}

} // namespace kite::extension
