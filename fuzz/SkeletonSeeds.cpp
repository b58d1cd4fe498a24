/*
 * Writes the skeleton_xml seeds as bare XML without a selector byte, since their target parses the
 * whole input both ways.
 */
#include "Seeds.h"

#include "editor-support/skeleton/SkeletonFixtures.h"

namespace kite::fuzz {

void writeSkeletonSeeds()
{
    writeSeed("skeleton_xml", "hero_skeleton.xml", test::heroSkeleton());
    writeSeed("skeleton_xml", "hero_atlas.xml", test::heroAtlas());
    writeSeed("skeleton_xml", "old_version.xml", "<skeleton version=\"2.2\" frameRate=\"24\"/>");
}

} // namespace kite::fuzz
