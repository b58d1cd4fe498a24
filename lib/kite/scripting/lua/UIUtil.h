#pragma once
// Node helpers for scripts: a label's outline drawn into a render texture, a
// cache of script-supplied shader programs, recursive fix-ups of labels and
// particle systems, and node copying, re-parenting and coordinate
// conversion. Static functions only; every one accepts null nodes and then
// does nothing (or gives null or the zero point). Main thread only (the
// outline draws with the main thread's GL context).

#include "kite/core/objects/KTGeometry.h"

namespace kite {

class KTGLProgram;
class KTLabelBMFont;
class KTLabelTTF;
class KTLayer;
class KTNode;
class KTParticleSystem;
class KTRenderTexture;
class KTSprite;
class LuaEventHandler;
struct ktColor3B;

namespace extension {
class KTControlButton;
class KTScale9Sprite;
} // namespace extension

class UIUtil
{
public:
    UIUtil() = delete;

    /// The label drawn 24 times around its centre, size points out, in the
    /// colour, additively, into a new render texture (autoreleased) of the
    /// label's texture size plus 2 x size, placed at the label's position.
    /// Null without a label or for a size not above 0. The label is left as
    /// it was.
    static KTRenderTexture* createStroke(KTLabelTTF* label, float size, const ktColor3B& color);
    /// The program cached under the key; else one built from the two sources
    /// (standard attributes bound, linked, cached under the key); null when
    /// it cannot be built.
    static KTGLProgram* shaderForKey(const char* key, const char* vertexSource, const char* fragmentSource);
    /// Sets the program on the node and every descendant, depth first.
    static void setShaderWithChildren(KTNode* node, KTGLProgram* program);
    /// A font label renders scale times larger and is shown at 1 / scale;
    /// the font name is replaced when one is given.
    static void fixLabel(KTNode* node, float scale, bool recursive, const char* fontName);
    /// A particle system gets the duration and life (seconds) and removes
    /// itself when finished.
    static void fixParticle(KTNode* node, float duration, float life, bool recursive);
    /// The handler's function hears every particle system met.
    static void fixParticleWithHandler(KTNode* node, LuaEventHandler* handler, bool recursive);
    /// A new node (autoreleased) of the node's kind with its properties
    /// copied as duplicate copies them (no text, images, tag, z-order or
    /// user object), with copies of the descendants when recursive (never
    /// for a control button).
    static KTNode* copyNode(KTNode* node, bool recursive);

    /// Copies the properties of the kind from source to target; nothing
    /// when either is null. Every kind ends with the node's own properties.
    static void duplicate(KTNode* target, KTNode* source);
    static void duplicate(KTLayer* target, KTLayer* source);
    static void duplicate(KTLabelTTF* target, KTLabelTTF* source);
    static void duplicate(KTLabelBMFont* target, KTLabelBMFont* source);
    static void duplicate(KTSprite* target, KTSprite* source);
    static void duplicate(extension::KTScale9Sprite* target, extension::KTScale9Sprite* source);
    static void duplicate(extension::KTControlButton* target, extension::KTControlButton* source);
    static void duplicate(KTParticleSystem* target, KTParticleSystem* source);
    /// duplicate of the kind named ("KTSprite", "KTLabelTTF"...; any other
    /// name: the node's own properties), when both nodes are of that kind.
    static void duplicateByName(KTNode* target, KTNode* source, const char* typeName);

    /// Moves the node under the new parent with the z-order and tag (0
    /// counts as -1), keeping its place on screen when it had a parent
    /// (detached with cleanup). Returns the node; nothing moves when either
    /// is null.
    static KTNode* changeParent(KTNode* node, KTNode* parent, int zOrder, int tag);
    /// The node's position in the other node's space; the position of a
    /// parentless node counts as world coordinates. Zero when either is null.
    static KTPoint positionRelative(KTNode* node, KTNode* other);
};

} // namespace kite
