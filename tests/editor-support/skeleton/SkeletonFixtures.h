#pragma once
// Writers of skeleton and texture-atlas XML for the skeleton tests: a small
// element builder and a "hero" fixture (two bones, two image slots, the
// clips "walk" with a frame event and "idle", a two-region atlas).

#include <string>
#include <utility>
#include <vector>

namespace kite::test {

/// An XML element with attributes in the order given and child elements.
class Xml
{
public:
    explicit Xml(std::string name) : m_name(std::move(name)) {}
    Xml& attr(const std::string& key, const std::string& value);
    Xml& attr(const std::string& key, double value);
    Xml& add(Xml child);
    std::string str() const;

private:
    std::string m_name;
    std::vector<std::pair<std::string, std::string>> m_attributes;
    std::vector<Xml> m_children;
};

/// A skeleton root of version "2.3" at frameRate, named name.
Xml skeletonRoot(const std::string& name = "hero", int frameRate = 24);
/// A "transform" element at (x, y), skews in degrees, scale 1.
Xml transformXml(double x, double y, double skewDegrees = 0);
/// A timeline frame of duration frames with a transform.
Xml frameXml(double duration, double x, double y, double skewDegrees = 0);

/// The hero skeleton: bones "body" (root at (10, 20)) and "arm" (child at
/// (30, 20)); slots "body" and "arm" with the image displays "body" and
/// "arm"; clips "walk" (arm moves, a frame event "step") and "idle".
std::string heroSkeleton();
/// A texture atlas named name over imagePath, regions as (name, x, y, w, h).
struct Region {
    std::string name;
    int x, y, width, height;
};
std::string atlasXml(const std::string& name, const std::string& imagePath, const std::vector<Region>& regions);
/// The hero atlas over "hero.png" (32 x 16): "arm" the left 16 x 16 half,
/// "body" the right one.
std::string heroAtlas(const std::string& name = "hero");

} // namespace kite::test
