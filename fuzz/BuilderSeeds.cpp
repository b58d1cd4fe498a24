/*
 * Writes the ktbi seeds: one for each builder fixture, plus a file with a refused sound keyframe.
 */
#include "Seeds.h"

#include "editor-support/builder/BuilderFixtures.h"

namespace kite::fuzz {

void writeBuilderSeeds()
{
    for (const auto& [name, doc] : test::builderFixtures())
        writeSeed("ktbi", name, test::ktbiBytes(doc));
    writeSeed("ktbi", "refused-sound-keyframe.ktbi", test::refusedSoundKeyframeBytes());
}

} // namespace kite::fuzz
