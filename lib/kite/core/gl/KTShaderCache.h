#pragma once
// The process-wide registry of GL programs by string key. Created on first
// use with the ten built-in programs every drawing node uses; other code may
// add programs of its own under its own keys. GL thread only.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTDictionary;
class KTGLProgram;

class KTShaderCache : public KTObject
{
public:
    /// The instance, created (with the built-in programs) on first call.
    static KTShaderCache* sharedShaderCache();
    /// Releases the instance and so its programs (nodes that hold one keep
    /// it); the next sharedShaderCache builds everything again.
    static void purgeSharedShaderCache();

    KTShaderCache();
    ~KTShaderCache() override;

    /// Builds the ten built-in programs under their keys. A program that does
    /// not build is logged and left out; false when any was.
    bool loadDefaultShaders();
    /// Initialises, binds the attributes of, links and prepares the built-in
    /// program of `type` (0 to 9). False for an unknown type or a program that
    /// does not compile or link.
    bool loadDefaultShader(KTGLProgram* program, int type);

    /// The program stored under the key, or null.
    KTGLProgram* programForKey(const char* key);
    /// Stores (retains) the program under the key, releasing any earlier one.
    /// A null program or key is refused with a log line.
    void addProgram(KTGLProgram* program, const char* key);

private:
    KTDictionary* m_pPrograms;
};

} // namespace kite
