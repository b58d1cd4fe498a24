/*
 * Turns a tree of elements into one line of XML text for the tests to parse. Calls to attr() and
 * add() return the element itself, so a whole element can be written as one chained expression,
 * and str() then walks the finished tree from the root down. The smaller helpers supply the common
 * elements, and the hero functions combine them into a complete skeleton and a matching atlas.
 * Elements are held by value, so a child must be complete before it is added.
 */
#include "SkeletonFixtures.h"

#include <sstream>

namespace kite::test {

// Attributes are appended without a look at earlier ones. Setting a key twice writes it twice, so
// set each key once.
Xml& Xml::attr(const std::string& key, const std::string& value)
{
    m_attributes.emplace_back(key, value);
    return *this;
}

// Integers come through here as well. Nine significant digits are kept and trailing zeros dropped,
// so 8 is written as "8" and 0.5 as "0.5".
Xml& Xml::attr(const std::string& key, double value)
{
    std::ostringstream text;
    text.precision(9);
    text << value;
    return attr(key, text.str());
}

// Stores its own copy of a named element, so changes the caller makes to that element afterwards
// do not reach the tree.
Xml& Xml::add(Xml child)
{
    m_children.push_back(std::move(child));
    return *this;
}

// Writes the element and, by recursion, its children in the order they were added. Names and
// values go in unescaped, so they must not contain quotes, ampersands or angle brackets.
std::string Xml::str() const
{
    std::string text = "<" + m_name;
    for (const auto& attribute : m_attributes)
        text += " " + attribute.first + "=\"" + attribute.second + "\"";
    if (m_children.empty())
        return text + "/>";
    text += ">";
    for (const Xml& child : m_children)
        text += child.str();
    return text + "</" + m_name + ">";
}

Xml skeletonRoot(const std::string& name, int frameRate)
{
    return Xml("skeleton").attr("name", name).attr("frameRate", frameRate).attr("version", "2.3");
}

// Both skews get the same angle, which is a pure rotation without shear.
Xml transformXml(double x, double y, double skewDegrees)
{
    return Xml("transform")
        .attr("x", x)
        .attr("y", y)
        .attr("skX", skewDegrees)
        .attr("skY", skewDegrees)
        .attr("scX", 1)
        .attr("scY", 1);
}

Xml frameXml(double duration, double x, double y, double skewDegrees)
{
    return Xml("frame").attr("duration", duration).attr("displayIndex", 0).add(transformXml(x, y, skewDegrees));
}

std::string heroSkeleton()
{
    Xml armature = Xml("armature").attr("name", "hero");
    armature.add(Xml("bone").attr("name", "body").add(transformXml(10, 20)));
    armature.add(Xml("bone").attr("name", "arm").attr("parent", "body").add(transformXml(30, 20)));
    Xml skin = Xml("skin").attr("name", "");
    for (const char* slot : {"body", "arm"}) {
        Xml display = Xml("display").attr("name", slot).attr("type", "image");
        display.add(transformXml(0, 0).attr("pX", 8).attr("pY", 8));
        // The first letter chooses the depth: "body" gets z 0 and "arm" gets z 1, so the arm is
        // drawn above the body.
        skin.add(Xml("slot").attr("name", slot).attr("parent", slot).attr("z", slot[0] == 'b' ? 0 : 1).add(display));
    }
    armature.add(skin);
    // The 24 frames are split 12 + 12 both in the clip's own frames and in the arm's timeline. At
    // 24 frames per second the clip lasts one second, and the frame with "step" begins at half a
    // second.
    Xml walk = Xml("animation").attr("name", "walk").attr("duration", 24).attr("loop", 0).attr("scale", 1);
    walk.add(Xml("frame").attr("duration", 12));
    walk.add(Xml("frame").attr("duration", 12).attr("event", "step"));
    walk.add(Xml("timeline").attr("name", "arm").attr("scale", 1).add(frameXml(12, 30, 20)).add(frameXml(12, 40, 20)));
    armature.add(walk);
    Xml idle = Xml("animation").attr("name", "idle").attr("duration", 12).attr("loop", 0).attr("scale", 1);
    idle.add(Xml("timeline").attr("name", "body").attr("scale", 1).add(frameXml(12, 10, 20)));
    armature.add(idle);
    return skeletonRoot().add(armature).str();
}

std::string atlasXml(const std::string& name, const std::string& imagePath, const std::vector<Region>& regions)
{
    Xml root = Xml("TextureAtlas").attr("name", name).attr("imagePath", imagePath);
    for (const Region& region : regions)
        root.add(Xml("SubTexture")
                     .attr("name", region.name)
                     .attr("x", region.x)
                     .attr("y", region.y)
                     .attr("width", region.width)
                     .attr("height", region.height));
    return root.str();
}

std::string heroAtlas(const std::string& name)
{
    return atlasXml(name, "hero.png", {{"arm", 0, 0, 16, 16}, {"body", 16, 0, 16, 16}});
}

} // namespace kite::test
