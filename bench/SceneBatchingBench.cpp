// Scenes built the ordinary way, drawn through the frame's quad batch, each
// paired in one run with the engine's fastest form (every sprite in one
// sprite batch node) and, for sprites, the raw GL floor (RawGLFloor.h):
// - standalone sprites on one texture, and on two alternating textures (every
//   texture change breaks the batch);
// - a screen of 200 ui images and labels;
// - one-bone studio armatures (10, 100, 1,000) and 100 armatures of 30 bones;
// - the same counts of skeletons.
// The contenders' frames run in turn, each timed as its CPU part (moving or
// animating, visit, quads, uploads, draw calls: everything before glFinish;
// see FrameTimer), so that all see the machine at one speed. Each reports its
// median frame per unit (sprite, widget, armature, bone) as <name>_ns, its
// draws per frame as <name>_draws and its heap allocations per frame as
// <name>_allocs; the ratios are medians over the paired frames, per unit. Run pinned, e.g.
//   taskset -c 6,7 scene_batching_bench --benchmark_repetitions=3

#include "AllocationCounter.h"
#include "BenchView.h"
#include "Bunnymark.h"
#include "RawGLFloor.h"
#include "WalkerArmature.h"

#include "kite/core/director/KTDirector.h"
#include "kite/core/director/KTScheduler.h"
#include "kite/core/gl/KTImage.h"
#include "kite/core/objects/KTPoolManager.h"
#include "kite/core/sprite_nodes/KTSpriteBatchNode.h"
#include "kite/core/sprite_nodes/KTSpriteFrameCache.h"
#include "kite/editor-support/skeleton/Animation.h"
#include "kite/editor-support/skeleton/KTDBFactory.h"
#include "kite/editor-support/skeleton/KTDBTextureAtlas.h"
#include "kite/editor-support/skeleton/KTSkeleton.h"
#include "kite/editor-support/skeleton/SkeletonXmlParser.h"
#include "kite/editor-support/skeleton/TextureAtlasData.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTArmatureAnimation.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/gui/ImageView.h"
#include "kite/gui/LabelAtlas.h"

#include "editor-support/skeleton/SkeletonFixtures.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace kite;
using namespace kite::bench;

namespace {

constexpr float kFrameTime = 1.0f / 60;

/// One of the scenes a run pairs: its frame, the units it draws (sprites,
/// widgets, armatures, bones), and optional untimed set-up and take-down
/// around each frame (the floor's own GL state).
struct Contender {
    Contender(std::string n, double u, std::function<void()> f) : name(std::move(n)), units(u), frame(std::move(f)) {}

    std::string name;
    double units;
    std::function<void()> frame;
    std::function<void()> enter = [] {};
    std::function<void()> leave = [] {};
    FrameTimer timer;
    /// Heap allocations (operator new) over the timed frames.
    long allocations = 0;
};

/// Warms every contender up, then runs their frames in turn once per
/// iteration and reports each one's <name>_ns per unit, <name>_draws and
/// <name>_allocs (heap allocations per frame).
void runInTurn(benchmark::State& state, std::vector<Contender>& contenders)
{
    for (Contender& c : contenders) {
        c.enter();
        FrameTimer::warmUp(c.frame);
        c.leave();
    }
    for (auto _ : state) {
        for (Contender& c : contenders) {
            c.enter();
            const long before = allocationCount();
            c.timer.frame(c.frame);
            c.allocations += allocationCount() - before;
            c.leave();
        }
    }
    for (const Contender& c : contenders) {
        state.counters[c.name + "_ns"] = c.timer.medianNs() / c.units;
        state.counters[c.name + "_draws"] = c.timer.drawsPerFrame();
        state.counters[c.name + "_allocs"] = double(c.allocations) / double(state.iterations());
    }
}

/// over's cost per unit over under's, the median of the paired frames.
void reportRatio(benchmark::State& state, const std::string& name, const Contender& over, const Contender& under)
{
    state.counters[name] = FrameTimer::pairedRatio(over.timer, under.timer) * under.units / over.units;
}

/// The raw GL floor of n bunnies as a contender.
Contender floorContender(RawGLFloor& floor, int n)
{
    Contender c{"floor", double(n), [&floor] { floor.frame(); }};
    c.enter = [&floor] { floor.bind(); };
    c.leave = [&floor] { floor.unbind(); };
    return c;
}

/// The director on the benchmarks' view with the 2D projection, for nodes
/// that read the window (ui widgets).
void useBenchView()
{
    static BenchView view;
    KTDirector* director = KTDirector::sharedDirector();
    if (director->getOpenGLView() != &view) {
        director->setOpenGLView(&view);
        director->setProjection(kKTDirectorProjection2D);
    }
}

// ---- Standalone sprites ------------------------------------------------------

void BM_StandaloneSprites(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    const int n = int(state.range(0));
    const bool twoTextures = state.range(1) == 2;
    KTTexture2D* texture = newBunnyTexture();
    KTTexture2D* other = newBunnyTexture();
    {
        RawGLFloor floor(texture, n);
        BunnySpriteScene batched(texture, n, true);
        BunnySpriteScene standalone(texture, n, false);
        // Every other sprite on the second texture: no two neighbours share one.
        for (size_t i = 1; twoTextures && i < standalone.bunnies.sprites.size(); i += 2)
            standalone.bunnies.sprites[i]->setTexture(other);
        std::vector<Contender> contenders;
        contenders.push_back(floorContender(floor, n));
        contenders.push_back({"batch", double(n), [&] { batched.frame(); }});
        contenders.push_back({"standalone", double(n), [&] { standalone.frame(); }});
        runInTurn(state, contenders);
        reportRatio(state, "standalone_over_batch", contenders[2], contenders[1]);
        reportRatio(state, "standalone_over_floor", contenders[2], contenders[0]);
        reportRatio(state, "batch_over_floor", contenders[1], contenders[0]);
    }
    other->release();
    texture->release();
}

// ---- A screen of ui images and labels --------------------------------------------

constexpr int kWidgets = 200;
constexpr int kGlyphW = 8;
constexpr int kGlyphH = 12;

/// Writes an image of w x h pixels, each made by pixel(x, y, rgba), once.
template <typename Pixel> std::string writeImage(const char* path, int w, int h, Pixel pixel)
{
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixel(x, y, &pixels[(size_t(y) * w + x) * 4]);
    KTImage image;
    image.initWithImageData(pixels.data(), int(pixels.size()), KTImage::kFmtRawData, w, h, 8);
    image.saveToFile(path, false);
    return path;
}

/// 100 icons (ui image views, half of them nine-slice) in a grid and 100
/// score labels (ui atlas labels of five digits) in columns: the icons share
/// one image, the labels one character map.
KTNode* newWidgetScreen()
{
    static const std::string icon = writeImage("/tmp/kite_batching_icon.png", 24, 24, [](int x, int y, unsigned char* p) {
        const bool border = x < 3 || y < 3 || x >= 21 || y >= 21;
        p[0] = p[1] = border ? 60 : 200;
        p[2] = 120;
        p[3] = 255;
    });
    static const std::string digits =
        writeImage("/tmp/kite_batching_digits.png", kGlyphW * 10, kGlyphH, [](int x, int y, unsigned char* p) {
            p[0] = p[1] = p[2] = 255;
            p[3] = (x % kGlyphW + y) % 3 == 0 ? 0 : 255;
        });
    KTNode* root = new KTNode();
    for (int i = 0; i < kWidgets / 2; ++i) {
        ui::ImageView* image = ui::ImageView::create();
        image->setScale9Enabled(i % 2 == 1);
        image->loadTexture(icon.c_str());
        if (i % 2 == 1)
            image->setSize(KTSize(40, 30));
        image->setPosition(KTPoint(float(30 + i % 10 * 60), float(600 - i / 10 * 40)));
        root->addChild(image);
    }
    for (int i = 0; i < kWidgets / 2; ++i) {
        ui::LabelAtlas* label = ui::LabelAtlas::create();
        label->setProperty(std::to_string(10000 + i * 7), digits, kGlyphW, kGlyphH, "0");
        label->setPosition(KTPoint(float(650 + i % 4 * 70), float(600 - i / 4 * 20)));
        root->addChild(label);
    }
    root->onEnter();
    return root;
}

void BM_WidgetScreen(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    useBenchView();
    KTTexture2D* texture = newBunnyTexture();
    {
        KTNode* screen = newWidgetScreen();
        KTPoolManager::sharedPoolManager()->pop();
        RawGLFloor floor(texture, kWidgets);
        BunnySpriteScene batched(texture, kWidgets, true);
        std::vector<Contender> contenders;
        contenders.push_back(floorContender(floor, kWidgets));
        contenders.push_back({"batch", double(kWidgets), [&] { batched.frame(); }});
        contenders.push_back({"widgets", double(kWidgets), [&] {
                                  glClear(GL_COLOR_BUFFER_BIT);
                                  drawFrame(screen);
                              }});
        runInTurn(state, contenders);
        reportRatio(state, "widgets_over_batch", contenders[2], contenders[1]);
        screen->onExit();
        screen->release();
    }
    texture->release();
}

// ---- Armatures ------------------------------------------------------------------------

/// n sprites of the walker's part under parent, moved and turned each frame
/// as the armatures' bones are.
struct TurningSprites {
    std::vector<Bunny> bunnies;
    std::vector<KTSprite*> sprites;
    float angle = 0;

    TurningSprites(KTNode* parent, KTTexture2D* texture, int n) : bunnies(makeBunnies(n))
    {
        for (int i = 0; i < n; ++i) {
            KTSprite* sprite = KTSprite::createWithTexture(texture, kWalkerPartRect);
            parent->addChild(sprite);
            sprites.push_back(sprite);
        }
    }

    void step()
    {
        angle += 1;
        for (size_t i = 0; i < sprites.size(); ++i) {
            bunnies[i].step();
            sprites[i]->setPosition(KTPoint(bunnies[i].x, bunnies[i].y));
            sprites[i]->setRotation(angle + float(i));
        }
    }
};

/// A root with n turning sprites, in a sprite batch node or standalone.
struct TurningScene {
    KTNode* root = new KTNode();
    TurningSprites sprites;

    TurningScene(KTTexture2D* texture, int n, bool batched)
        : sprites(add(batched ? static_cast<KTNode*>(KTSpriteBatchNode::createWithTexture(texture, unsigned(n)))
                              : KTNode::create()),
                  texture, n)
    {
    }
    ~TurningScene() { root->release(); }
    TurningScene(const TurningScene&) = delete;
    TurningScene& operator=(const TurningScene&) = delete;

    KTNode* add(KTNode* parent)
    {
        root->addChild(parent);
        return parent;
    }

    void frame()
    {
        sprites.step();
        glClear(GL_COLOR_BUFFER_BIT);
        drawFrame(root);
    }
};

/// One frame of a running scene: the scheduler's updates (the armatures'
/// and skeletons' own), then the draw.
void runFrame(KTNode* root)
{
    KTDirector::sharedDirector()->getScheduler()->update(kFrameTime);
    glClear(GL_COLOR_BUFFER_BIT);
    drawFrame(root);
}

/// n armatures of the walker (bones from the benchmark's second argument)
/// spread over the view, each playing its walk from its own frame, in a
/// running scene.
struct ArmatureScene {
    KTNode* root = new KTNode();

    explicit ArmatureScene(int n)
    {
        for (int i = 0; i < n; ++i) {
            extension::KTArmature* armature = extension::KTArmature::create("walker");
            armature->setPosition(KTPoint(float(20 + i % 40 * 23), float(20 + i / 40 % 25 * 24)));
            root->addChild(armature);
            armature->getAnimation()->play("walk");
            armature->getAnimation()->gotoAndPlay(i % kWalkerFrames);
        }
        root->onEnter();
    }
    ~ArmatureScene()
    {
        root->onExit();
        root->release();
    }
    ArmatureScene(const ArmatureScene&) = delete;
    ArmatureScene& operator=(const ArmatureScene&) = delete;
};

// Reports armature_ns per armature; the sprite contenders draw one sprite
// per bone, so per_bone ratios compare like with like.
void BM_Armatures(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    const int n = int(state.range(0));
    const int bones = int(state.range(1));
    KTTexture2D* texture = defineWalker("walker", bones);
    {
        ArmatureScene armatures(n);
        TurningScene standalone(texture, n * bones, false);
        TurningScene batched(texture, n * bones, true);
        KTPoolManager::sharedPoolManager()->pop();
        std::vector<Contender> contenders;
        contenders.push_back({"armature", double(n), [&] { runFrame(armatures.root); }});
        contenders.push_back({"standalone_sprite", double(n * bones), [&] { standalone.frame(); }});
        contenders.push_back({"batch_sprite", double(n * bones), [&] { batched.frame(); }});
        runInTurn(state, contenders);
        contenders[0].units = double(n * bones);
        reportRatio(state, "per_bone_over_standalone_sprite", contenders[0], contenders[1]);
        reportRatio(state, "per_bone_over_batch_sprite", contenders[0], contenders[2]);
    }
    extension::KTArmatureDataManager::purge();
    KTSpriteFrameCache::purgeSharedSpriteFrameCache();
    texture->release();
}

// ---- Skeletons ------------------------------------------------------------------------

constexpr int kRegionSide = 16;
const char* const kSkeletonImage = "/tmp/kite_batching_skeleton.png";

/// A skeleton of `bones` bones in a binary tree, each with an image slot of
/// its own region, and a looping "walk" clip that moves and turns them all.
std::string walkingSkeleton(const std::string& name, int bones)
{
    using kite::test::Xml;
    Xml armature = Xml("armature").attr("name", name);
    Xml skin = Xml("skin").attr("name", "");
    Xml clip = Xml("animation").attr("name", "walk").attr("duration", 24).attr("loop", 0).attr("scale", 1);
    for (int b = 0; b < bones; ++b) {
        const std::string bone = "bone" + std::to_string(b);
        Xml element = Xml("bone").attr("name", bone).add(kite::test::transformXml(b % 5 * 4, b % 3 * 4, b * 3));
        if (b > 0)
            element.attr("parent", "bone" + std::to_string((b - 1) / 2));
        armature.add(element);
        skin.add(Xml("slot").attr("name", bone).attr("parent", bone).attr("z", b).add(
            Xml("display").attr("name", "r" + std::to_string(b % 4)).attr("type", "image").add(
                kite::test::transformXml(0, 0).attr("pX", 8).attr("pY", 8))));
        Xml timeline = Xml("timeline").attr("name", bone).attr("scale", 1);
        for (int f = 0; f < 12; ++f)
            timeline.add(kite::test::frameXml(2, b % 5 * 4 + f, b % 3 * 4 + f % 3, b * 3 + f * 5));
        clip.add(timeline);
    }
    armature.add(skin);
    armature.add(clip);
    return kite::test::skeletonRoot(name, 24).add(armature).str();
}

/// The factory with the skeletons "one" (one bone) and "thirty" and their
/// atlas of four regions.
skeleton::KTDBFactory& skeletonFactory()
{
    static skeleton::KTDBFactory* s_pFactory = [] {
        writeImage(kSkeletonImage, kRegionSide * 4, kRegionSide, [](int x, int, unsigned char* p) {
            p[0] = static_cast<unsigned char>(x * 4);
            p[1] = 120;
            p[2] = 200;
            p[3] = 255;
        });
        auto* made = new skeleton::KTDBFactory();
        using Shape = std::pair<const char*, int>;
        for (auto [name, bones] : {Shape{"one", 1}, Shape{"thirty", 30}}) {
            tinyxml2::XMLDocument document;
            const std::string text = walkingSkeleton(name, bones);
            document.Parse(text.c_str(), text.size());
            made->addSkeletonData(skeleton::SkeletonXmlParser().parseSkeletonData(document.RootElement()), name);
        }
        auto* data = new skeleton::TextureAtlasData();
        data->name = "walkers";
        data->imagePath = kSkeletonImage;
        for (int r = 0; r < 4; ++r)
            data->regions["r" + std::to_string(r)] = {r * kRegionSide, 0, kRegionSide, kRegionSide};
        made->addTextureAtlas(new skeleton::KTDBTextureAtlas(data), "walkers");
        return made;
    }();
    return *s_pFactory;
}

void BM_Skeletons(benchmark::State& state)
{
    if (surface() == nullptr) {
        state.SkipWithError("no headless GL ES 2.0");
        return;
    }
    const int n = int(state.range(0));
    const int bones = int(state.range(1));
    const char* name = bones == 1 ? "one" : "thirty";
    KTTexture2D* texture = newBunnyTexture();
    {
        KTNode* root = new KTNode();
        for (int i = 0; i < n; ++i) {
            skeleton::KTSkeleton* node =
                skeleton::KTSkeleton::create(skeletonFactory().buildArmature(name, "", name, "walkers"));
            node->setPosition(KTPoint(float(20 + i % 40 * 23), float(20 + i / 40 % 25 * 24)));
            node->getAnimation()->gotoAndPlay("walk", 0, -1, NAN, 0);
            root->addChild(node);
        }
        root->onEnter();
        TurningScene standalone(texture, n * bones, false);
        TurningScene batched(texture, n * bones, true);
        KTPoolManager::sharedPoolManager()->pop();
        std::vector<Contender> contenders;
        contenders.push_back({"skeleton", double(n), [root] { runFrame(root); }});
        contenders.push_back({"standalone_sprite", double(n * bones), [&] { standalone.frame(); }});
        contenders.push_back({"batch_sprite", double(n * bones), [&] { batched.frame(); }});
        runInTurn(state, contenders);
        contenders[0].units = double(n * bones);
        reportRatio(state, "per_bone_over_standalone_sprite", contenders[0], contenders[1]);
        reportRatio(state, "per_bone_over_batch_sprite", contenders[0], contenders[2]);
        root->onExit();
        root->release();
    }
    texture->release();
}

} // namespace

// Frames at 10,000 sprites take a tenth of a second or more of rasterising:
// a few seconds give each run enough frames for a median.
BENCHMARK(BM_StandaloneSprites)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 2})
    ->Args({10000, 2})
    ->MinTime(3.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidgetScreen)->MinTime(2.0)->Unit(benchmark::kMillisecond);
// (armatures, bones per armature)
BENCHMARK(BM_Armatures)
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({100, 30})
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Skeletons)
    ->Args({10, 1})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({100, 30})
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
