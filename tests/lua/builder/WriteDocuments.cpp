// Writes the KiteBuilder documents of the Lua test (builder.lua) into the
// game folder given as the one argument, with the tests' own .ktbi writer.

#include "support/KtbiWriter.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace kite::test;

KtbiNode record(const std::string& className, std::vector<KtbiProperty> properties = {}, int memberType = 0,
                const std::string& memberName = "")
{
    KtbiNode node;
    node.className = className;
    node.properties = std::move(properties);
    node.memberType = memberType;
    node.memberName = memberName;
    return node;
}

/// Members (two of one name), custom properties, a menu item and a button
/// wired to the owner, and an auto-played "intro".
KtbiDocument membersDocument()
{
    KtbiDocument doc;
    doc.root = record("KTLayer");
    doc.root.children = {
        record("KTSprite", {integer("tag", 1)}, 2, "hero"),
        record("KTSprite", {integer("tag", 2)}, 2, "hero"),
        record("KTNode", {string("kind", "exit"), integer("hp", 3)}, 2, "door"),
        record("KTMenu"),
        record("KTControlButton", {blockControl("ktControl", "onPress", 2, 1)}, 2, "button"),
    };
    doc.root.children[3].children = {record("KTMenuItemImage", {block("block", "onPlay", 2)}, 2, "item")};
    doc.sequences = {{0.1f, "intro", 0, -1, {}, {}}};
    doc.autoPlay = 0;
    return doc;
}

/// A script-controlled document with a callback keyframe "1:onHit".
KtbiDocument scriptedDocument()
{
    KtbiDocument doc;
    doc.scriptControlled = true;
    doc.root = record("KTLayer");
    doc.root.controller = "Main";
    doc.root.children = {record("KTMenuItemImage"), record("KTControlButton")};
    doc.sequences = {{0.2f, "intro", 0, -1, {{0.05f, "onHit", 1}}, {}}};
    return doc;
}

bool write(const std::string& path, const KtbiDocument& doc)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << ktbiBytes(doc);
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s GAME_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    return write(folder + "/members.ktbi", membersDocument()) && write(folder + "/scripted.ktbi", scriptedDocument())
               ? 0
               : 1;
}
