/*
 * Builds sample documents in memory for the builder tests, and the bytes of one that is damaged on
 * purpose. Small helpers make node records, keyframes and the document around a root; the fixtures
 * fill these with values and then set outlets, sequences and overrides by hand. Nodes are copied
 * into their parent's child list, so a node must be complete before it is handed over, or be
 * changed through the parent afterwards. The embedding fixture refers to the sub-document by file
 * name, so the two belong together.
 */
#include "editor-support/builder/BuilderFixtures.h"

namespace kite::test {

namespace {

KtbiNode record(const std::string& className, std::vector<KtbiProperty> properties,
                std::vector<KtbiNode> children = {})
{
    // Outlets, controller, animations and extra properties keep their defaults; a fixture that
    // needs them sets them on the returned node.
    KtbiNode node;
    node.className = className;
    node.properties = std::move(properties);
    node.children = std::move(children);
    return node;
}

KtbiDocument documentOf(KtbiNode root)
{
    KtbiDocument doc;
    doc.root = std::move(root);
    return doc;
}

KtbiKeyframe key(float time, KtbiValue value, int easing = 1, float option = 0)
{
    // The value moves from second argument to last field: key(1, floatKey(10), 5, 0.3f) is stored
    // as time 1, easing 5, option 0.3, value 10.
    return KtbiKeyframe{time, easing, option, std::move(value)};
}

} // namespace

KtbiDocument layoutFixture()
{
    KtbiNode root = record("KTLayer", {size("contentSize", 100, 100, 1), check("isTouchEnabled", true),
                                       check("isKeyboardEnabled", true), position("position", 0, 0)});
    // The menu item sits one level down, inside its menu; the other rows are direct children of
    // the root. The last row puts on a plain KTNode the value kinds no row above uses (pointLock,
    // animation, ktbFile), next to simple ones under names of its own.
    root.children = {
        record("KTLayerColor", {color3("color", 255, 0, 0), byteValue("opacity", 200), blendFunc("blendFunc", 1, 771),
                                size("contentSize", 20, 10)}),
        record("KTLayerGradient", {color3("startColor", 0, 0, 255), color3("endColor", 0, 255, 0),
                                   byteValue("startOpacity", 255), byteValue("endOpacity", 128),
                                   point("vector", 0, -1)}),
        record("KTSprite", {spriteFrame("displayFrame", "", "green.png"), flip("flip", true, false),
                            position("position", 10, 20, 1), scaleLock("scale", 2, 2, 1), degrees("rotation", 45),
                            floatXY("skew", 5, 0), point("anchorPoint", 0, 0)}),
        record("KTLabelTTF", {fontTTF("fontName", "Arial"), text("string", "Hi"), floatScale("fontSize", 12, 1),
                              integerLabeled("horizontalAlignment", 1), size("dimensions", 40, 20),
                              color3("color", 1, 2, 3)}),
        record("KTLabelBMFont", {text("string", "7"), fntFile("fntFile", "missing.fnt")}),
        record("KTMenu", {}, {record("KTMenuItemImage", {spriteFrame("normalSpriteFrame", "sheet.plist", "a.png"),
                                                         block("block", "onPlay", 2), check("isEnabled", true)})}),
        record("KTControlButton", {string("title|1", "Go"), string("title|3", "No"), fontTTF("titleTTF|1", "Arial"),
                                   floatScale("titleTTFSize|1", 10), color3("titleColor|2", 9, 9, 9),
                                   point("labelAnchorPoint", 0.5f, 0.5f), size("preferedSize", 30, 10),
                                   check("zoomOnTouchDown", false), blockControl("ktControl", "onPress", 2, 1),
                                   spriteFrame("backgroundSpriteFrame|1", "", "green.png")}),
        record("KTScale9Sprite", {spriteFrame("spriteFrame", "", "green.png"), size("preferedSize", 30, 30),
                                  size("contentSize", 1, 1), floatValue("insetLeft", 2)}),
        record("KTParticleSystemQuad",
               {integerLabeled("emitterMode", 0), floatVar("life", 1, 0.5f), floatValue("emissionRate", 10),
                integer("totalParticles", 50), point("gravity", 0, -10),
                color4Var("startColor", {1, 0, 0, 1, 0, 0, 0, 0}), texture("texture", "green.png"),
                integer("tag", 9)}),
        record("KTScrollView", {size("contentSize", 50, 50), check("clipsToBounds", true), check("bounces", false),
                                integerLabeled("direction", 1), floatValue("scale", 1)}),
        record("KTNode", {pointLock("lock", 1, 2), integer("hp", 3), floatValue("speed", 1.25f),
                          check("boss", true), string("label", "door"), animation("anim", "dir/anims.plist", "walk"),
                          ktbFile("file", "absent"), floatVar("spread", 2, 1)}),
    };
    root.memberType = 2;
    root.memberName = "layer";
    return documentOf(std::move(root));
}

KtbiDocument timelineFixture()
{
    // Gives a base value to each property animated below except displayFrame, which exists only as
    // keyframes.
    KtbiNode sprite = record("KTSprite", {position("position", 0, 0), degrees("rotation", 0), byteValue("opacity", 255),
                                          check("visible", true), color3("color", 255, 255, 255),
                                          scaleLock("scale", 1, 1), floatXY("skew", 0, 0)});
    KtbiNodeSequence intro;
    intro.sequenceId = 0;
    // Each row is a name, a type number and its keyframes. Easings 0 to 5 and 8 to 13 occur here,
    // and the outro adds 6; 2 to 6 carry an option, the others leave it at 0. Position has its
    // first key at 0.5 s, so there is time before it. Rotation goes from 350 to 10, which is 20
    // degrees through 0 but 340 the other way, so a test can tell which way the sprite turns.
    intro.properties = {
        {"position", 0, {key(0.5f, pairValue(0, 0), 1), key(1.5f, pairValue(100, 0), 2, 2.0f)}},
        {"rotation", 5, {key(0, floatKey(350)), key(1, floatKey(10), 5, 0.3f)}},
        {"opacity", 12, {key(0, byteKey(0), 0), key(1, byteKey(255), 8)}},
        {"visible", 9, {key(0, boolKey(false), 1), key(0.5f, boolKey(true), 3, 1.5f)}},
        {"color", 13, {key(0, colorKey(0, 0, 0), 9), key(1, colorKey(255, 0, 0), 10)}},
        {"scale", 4, {key(0, pairValue(1, 1), 11), key(1, pairValue(2, 2), 12)}},
        {"skew", 27, {key(0, pairValue(0, 0), 13), key(1, pairValue(10, 0), 4, 2)}},
        {"displayFrame", 10, {key(0, frameKey("", "green.png")), key(1, frameKey("sheet.plist", "a.png"))}},
    };
    KtbiNodeSequence outro;
    outro.sequenceId = 1;
    outro.properties = {{"position", 0, {key(0, pairValue(5, 5)), key(1, pairValue(0, 0), 6, 0.3f)}}};
    sprite.animations = {intro, outro};

    // The braces copy the sprite, so its animations have to be in place by now.
    KtbiDocument doc = documentOf(record("KTLayer", {}, {sprite}));
    // The third value of each row matches a sequenceId on the sprite: 0 for the intro, 1 for the
    // outro. The fourth is 1 in the intro, the outro's number, and -1 in the outro, which matches
    // neither.
    doc.sequences = {
        {2, "intro", 0, 1, {{1, "onHit", 2}, {1.5f, "onRoot", 1}}, {{0.5f, "pop.wav", 1, 0, 1}}},
        {1, "outro", 1, -1, {}, {}},
    };
    doc.autoPlay = 0;
    return doc;
}

KtbiDocument scriptedFixture()
{
    KtbiNode button = record("KTControlButton", {blockControl("ktControl", "onPress", 2, 3)});
    button.memberType = 2;
    button.memberName = "button";
    KtbiNode item = record("KTMenuItemImage", {block("block", "onItem", 1)});
    // The item uses 1 for both its outlet and its callback where the button uses 2, so one
    // document covers both targets.
    item.memberType = 1;
    item.memberName = "item";
    KtbiNode root = record("KTLayer", {}, {record("KTMenu", {}, {item}), button});
    root.controller = "MainScene";
    KtbiNodeSequence sequence;
    sequence.properties = {{"rotation", 5, {key(0, floatKey(0)), key(1, floatKey(90))}}};
    // Child 1 is the button, after the menu. It is reached through the root because the tree holds
    // a copy: setting animations on the local button here would change nothing in the document. A
    // child put in front of it would move the animation to another node.
    root.children[1].animations = {sequence};
    KtbiDocument doc = documentOf(std::move(root));
    doc.scriptControlled = true;
    doc.sequences = {{2, "intro", 0, -1, {{1, "onHit", 1}}, {}}};
    doc.autoPlay = 0;
    return doc;
}

KtbiDocument subDocumentFixture()
{
    KtbiNode root = record("KTLayerColor", {size("contentSize", 10, 10), color3("color", 0, 255, 0),
                                            byteValue("opacity", 255)});
    // Opacity is listed twice, as an ordinary property and as an extra one. The embedding fixture
    // overrides opacity and color, so one of its names is in this list and the other is not.
    root.extraProperties = {byteValue("opacity", 255)};
    return documentOf(std::move(root));
}

KtbiDocument embeddingFixture()
{
    KtbiNode file = record("KTBFile", {position("position", 30, 40), integer("tag", 5), check("visible", false),
                                       ktbFile("ktbFile", "sub.ktb")});
    file.extraProperties = {byteValue("opacity", 100), color3("color", 0, 0, 255)};
    file.memberType = 2;
    file.memberName = "embedded";
    return documentOf(record("KTNode", {size("contentSize", 80, 80)}, {file}));
}

std::vector<std::pair<std::string, KtbiDocument>> builderFixtures()
{
    // A new fixture needs a row here to reach code that walks the list.
    return {{"layout.ktbi", layoutFixture()},
            {"timeline.ktbi", timelineFixture()},
            {"scripted.ktbi", scriptedFixture()},
            {"embedding.ktbi", embeddingFixture()},
            {"sub.ktbi", subDocumentFixture()}};
}

std::string refusedSoundKeyframeBytes()
{
    KtbiDocument doc = documentOf(record("KTNode", {}));
    // The search below must hit the time and nothing else, so the value is one that occurs nowhere
    // else in this tiny document.
    const float time = 1234.5f;
    doc.sequences.push_back({1, "intro", 0, -1, {}, {{time, "a.wav"}}});
    std::string bytes = ktbiBytes(doc);
    // The time as written (a full float), made a 33-bit coded integer.
    std::string written = "\x05";
    written.append(reinterpret_cast<const char*>(&time), sizeof time);
    // Swaps five bytes (marker and float) for six (another marker and five zeros), so the result
    // is one byte longer. The zeros come from a count because a literal would end at its first
    // zero byte. Should the writer ever store the time differently, find gives npos and replace
    // throws std::out_of_range, so an undamaged document is not returned by mistake.
    bytes.replace(bytes.find(written), written.size(), std::string("\x04") + std::string(5, '\0'));
    return bytes;
}

} // namespace kite::test
