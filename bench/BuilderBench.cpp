// KiteBuilder documents: reading a document of 1,000 nodes (sprites,
// labels and buttons, each placed, scaled, turned and tagged, with keyframes
// in two sequences) against building the same tree by direct calls (the
// floor; target: the read within 2x), and starting a sequence on the
// document's 1,000 animated nodes.

#include "Bunnymark.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTEGLViewProtocol.h"
#include "kite/core/label_nodes/KTLabelTTF.h"
#include "kite/core/nodes/KTLayer.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/sprite_nodes/KTSprite.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/editor-support/builder/KTBAnimationManager.h"
#include "kite/editor-support/builder/KTBReader.h"
#include "kite/editor-support/builder/KTNodeLoaderLibrary.h"
#include "kite/gui/KTControlButton.h"

#include "support/KtbiWriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace kite;
using namespace kite::bench;
using namespace kite::test;

namespace {

// Both sides of the comparison build this many nodes below one root layer, and i % 3 picks the
// kind: 334 sprites, 333 labels and 333 buttons.
constexpr int kNodes = 1000;
const char* const kFolder = "/tmp/kite_builder_bench/";

// None of the benchmarks in this program draws or presents a frame, so end and swapBuffers have
// nothing to do; the view only gives the director a size and a ready state.
class BenchView : public KTEGLViewProtocol
{
public:
    BenchView() { setFrameSize(kViewW, kViewH); }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
};

// Lays the nodes out in rows of 40, 20 points apart. Node 41 lands at (20, 20) and the last, 999,
// at (780, 480), inside the 960 x 640 view. The division in yOf must stay an integer one, or the
// rows would slant.
float xOf(int i) { return float(i % 40) * 20; }
float yOf(int i) { return float(i / 40) * 20; }

// Describes node i with the same kind and values that buildDirectly() gives it. The two must
// change together, or the ratio between reading and building compares different trees.
KtbiNode documentNode(int i)
{
    KtbiNode node;
    const std::vector<KtbiProperty> common = {position("position", xOf(i), yOf(i)), scaleLock("scale", 1.5f, 1.5f),
                                              degrees("rotation", 30), integer("tag", i), point("anchorPoint", 0, 0)};
    switch (i % 3) {
    case 0:
        node.className = "KTSprite";
        node.properties = {spriteFrame("displayFrame", "sheet.plist", "a.png")};
        break;
    case 1:
        node.className = "KTLabelTTF";
        node.properties = {fontTTF("fontName", "Arial"), floatScale("fontSize", 12), text("string", "7")};
        break;
    default:
        node.className = "KTControlButton";
        node.properties = {string("title|1", "Go"), size("preferedSize", 30, 10)};
        break;
    }
    // The shared properties follow the kind's own, the same order in which buildDirectly() makes
    // its calls.
    node.properties.insert(node.properties.end(), common.begin(), common.end());
    // The leading 0 and 1 tie these keyframes to "walk" and "turn" in the document's sequence
    // list. The first key repeats the node's placed value, and the second moves it 5 points right
    // or turns it from 30 to 90 degrees.
    node.animations = {
        {0, {{"position", 0, {{0, 1, 0, pairValue(xOf(i), yOf(i))}, {1, 1, 0, pairValue(xOf(i) + 5, yOf(i))}}}}},
        {1, {{"rotation", 5, {{0, 1, 0, floatKey(30)}, {1, 1, 0, floatKey(90)}}}}},
    };
    return node;
}

struct Fixture {
    bool ready = false;
};

// The static initialiser runs once, on the first call, so the files are written and the view set a
// single time for all benchmarks.
const Fixture& fixture()
{
    static Fixture made = [] {
        std::filesystem::create_directories(kFolder);
        KtbiDocument doc;
        doc.root.className = "KTLayer";
        for (int i = 0; i < kNodes; ++i)
            doc.root.children.push_back(documentNode(i));
        doc.sequences = {{1, "walk", 0, -1, {}, {}}, {1, "turn", 1, -1, {}, {}}};
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete on disk before anything loads them.
        std::ofstream(std::string(kFolder) + "scene.ktbi", std::ios::binary) << ktbiBytes(doc);
        std::ofstream(std::string(kFolder) + "sheet.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
               "<key>a.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key>"
               "<string>{0,0}</string><key>rotated</key><false/><key>sourceColorRect</key>"
               "<string>{{0,0},{8,8}}</string><key>sourceSize</key><string>{8,8}</string></dict>"
               "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
               "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>";
        // Static because the director keeps being used with this view long after the initialiser
        // has returned.
        static BenchView view;
        KTDirector::sharedDirector()->setOpenGLView(&view);
        // Loaded once, as a reader would have it after its first document.
        KTSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
            (std::string(kFolder) + "sheet.plist").c_str());
        Fixture f;
        f.ready = true;
        return f;
    }();
    return made;
}

// The reader is autoreleased, so the caller's next pool pop lets it go, and a caller that wants
// the tree beyond that pop must retain the root.
KTNode* readDocument()
{
    auto* reader = new extension::KTBReader(extension::KTNodeLoaderLibrary::sharedKTNodeLoaderLibrary());
    reader->autorelease();
    return reader->load((std::string(kFolder) + "scene").c_str(), nullptr, KTSize(kViewW, kViewH));
}

/// The same tree by direct calls, as a game would build it by hand.
KTNode* buildDirectly()
{
    KTLayer* root = KTLayer::create();
    // Looked up once for all sprites, so the floor carries no lookup per node. The frame comes
    // from the sheet that fixture() loaded.
    KTSpriteFrame* frame = KTSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("a.png");
    for (int i = 0; i < kNodes; ++i) {
        KTNode* node = nullptr;
        switch (i % 3) {
        case 0: {
            KTSprite* sprite = KTSprite::create();
            sprite->setDisplayFrame(frame);
            node = sprite;
            break;
        }
        case 1: {
            KTLabelTTF* label = KTLabelTTF::create();
            label->setFontName("Arial");
            label->setFontSize(12);
            label->setString("7");
            node = label;
            break;
        }
        default: {
            auto* button = extension::KTControlButton::create();
            // Counterpart of the document's "title|1" property.
            button->setTitleForState(KTString::create("Go"), extension::KTControlStateNormal);
            button->setPreferredSize(KTSize(30, 10));
            node = button;
            break;
        }
        }
        node->setPosition(KTPoint(xOf(i), yOf(i)));
        node->setScaleX(1.5f);
        node->setScaleY(1.5f);
        node->setRotation(30);
        node->setTag(i);
        node->setAnchorPoint(KTPoint(0, 0));
        root->addChild(node);
    }
    return root;
}

// Times body plus the pool pop after it, so freeing the tree counts in both figures and trees
// don't pile up between iterations. body must return an autoreleased node.
template <typename Body>
void run(benchmark::State& state, Body body)
{
    // surface() goes first: without one, the short circuit keeps fixture() from running at all.
    if (surface() == nullptr || !fixture().ready) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(body());
        KTPoolManager::sharedPoolManager()->pop();
    }
    state.counters["nodes"] = kNodes;
}

void BM_BuildDirectlyFloor(benchmark::State& state)
{
    run(state, buildDirectly);
}

void BM_ReadDocument(benchmark::State& state)
{
    run(state, readDocument);
}

// Reads the document once, before the timed loop, so only starting sequences is measured.
void BM_StartSequenceOnAnimatedNodes(benchmark::State& state)
{
    if (surface() == nullptr || !fixture().ready) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    KTNode* root = readDocument();
    // Without this the first pool pop in the loop would free the autoreleased tree.
    root->retain();
    // Borrowed from the root, hence used only until the root's release below.
    auto* manager = static_cast<extension::KTBAnimationManager*>(root->getUserObject());
    bool walk = true;
    for (auto _ : state) {
        manager->runAnimationsForSequenceNamed(walk ? "walk" : "turn");
        // Alternates the two names, so every start after the first switches from position
        // keyframes to rotation ones or back.
        walk = !walk;
        // Frees in each iteration whatever the start autoreleased, inside the timing.
        KTPoolManager::sharedPoolManager()->pop();
    }
    state.counters["nodes"] = kNodes;
    root->release();
}

} // namespace

// Registered first, so the floor's figure is printed ahead of the read it is compared with.
BENCHMARK(BM_BuildDirectlyFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartSequenceOnAnimatedNodes)->Unit(benchmark::kMillisecond);
