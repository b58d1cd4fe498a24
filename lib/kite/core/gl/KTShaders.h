#pragma once
// The sources of the engine's ten built-in programs, with the key each is
// cached under and the attributes it binds. Every vertex stage computes the
// clip position as KT_MVPMatrix x a_position.

namespace kite {

struct ktShaderAttribute {
    const char* name;
    unsigned int index;
};

struct ktBuiltinShader {
    const char* key;
    const char* vertexSource;
    const char* fragmentSource;
    ktShaderAttribute attributes[3];
    int attributeCount;
};

/// Number of built-in program types (0 to kKTBuiltinShaderCount - 1).
constexpr int kKTBuiltinShaderCount = 10;

/// The built-in program of a type, or null for an unknown type.
const ktBuiltinShader* ktGetBuiltinShader(int type);

} // namespace kite
