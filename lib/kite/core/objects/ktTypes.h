#pragma once
// The colour and blend values shared by every drawing class. Byte channels
// run 0-255, float channels 0-1; a float colour goes into a vertex as bytes
// (times 255, truncated).

namespace kite {

/// Red, green, blue as bytes.
struct ktColor3B {
    unsigned char r;
    unsigned char g;
    unsigned char b;
};

/// Red, green, blue, alpha as bytes.
struct ktColor4B {
    unsigned char r;
    unsigned char g;
    unsigned char b;
    unsigned char a;
};

/// Red, green, blue, alpha as floats from 0 to 1.
struct ktColor4F {
    float r;
    float g;
    float b;
    float a;
};

/// Source then destination GL blend factor (GLenum values).
struct ktBlendFunc {
    unsigned int src;
    unsigned int dst;
};

} // namespace kite
