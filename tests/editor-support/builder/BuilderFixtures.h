#pragma once
// Representative .ktbi documents, shared by the reader tests, the damaged
// copies test and the fuzz seeds: together they hold every record, every
// property type and every keyframe value type of the format.

#include "support/KtbiWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace kite::test {

/// A layer tree with one node of every class the default loaders know and
/// a property of every type.
KtbiDocument layoutFixture();
/// Sequences with callback and sound channels, keyframes of every animated
/// type and easing, auto-played.
KtbiDocument timelineFixture();
/// A script-controlled document: outlets and callbacks of both targets.
KtbiDocument scriptedFixture();
/// A document embedding "sub" (see subDocumentFixture) with overrides.
KtbiDocument embeddingFixture();
/// The embedded document: an extra "opacity" on its root.
KtbiDocument subDocumentFixture();

/// Every fixture by file name ("sub.ktbi" among them).
std::vector<std::pair<std::string, KtbiDocument>> builderFixtures();

/// The bytes of a document refused inside a sound keyframe: its time is a
/// coded integer wider than 32 bits (the reader once leaked the keyframe).
std::string refusedSoundKeyframeBytes();

} // namespace kite::test
