#pragma once
// The names of the skeleton and texture-atlas XML format, the data version
// this runtime reads, the display and runtime event types, and the two
// numeric helpers the reader and the animation states share.

#include <string>

namespace skeleton {

struct ConstValues
{
    // Elements of a skeleton file.
    static const std::string SKELETON;
    static const std::string ARMATURE;
    static const std::string BONE;
    static const std::string SKIN;
    static const std::string SLOT;
    static const std::string DISPLAY;
    static const std::string ANIMATION;
    static const std::string TIMELINE;
    static const std::string FRAME;
    static const std::string TRANSFORM;
    static const std::string COLOR_TRANSFORM;
    // Elements of a texture-atlas file.
    static const std::string TEXTURE_ATLAS;
    static const std::string SUB_TEXTURE;

    // Attributes.
    static const std::string A_VERSION;
    static const std::string A_IMAGE_PATH;
    static const std::string A_FRAME_RATE;
    static const std::string A_NAME;
    static const std::string A_PARENT;
    static const std::string A_LENGTH;
    static const std::string A_TYPE;
    static const std::string A_FADE_IN_TIME;
    static const std::string A_DURATION;
    static const std::string A_SCALE;
    static const std::string A_OFFSET;
    static const std::string A_LOOP;
    static const std::string A_EVENT;
    static const std::string A_SOUND;
    static const std::string A_ACTION;
    static const std::string A_HIDE;
    static const std::string A_TWEEN_EASING;
    static const std::string A_TWEEN_ROTATE;
    static const std::string A_DISPLAY_INDEX;
    static const std::string A_Z_ORDER;
    static const std::string A_BLENDMODE;
    static const std::string A_WIDTH;
    static const std::string A_HEIGHT;
    static const std::string A_SCALE_MODE;
    static const std::string A_FIXED_ROTATION;
    static const std::string A_X;
    static const std::string A_Y;
    static const std::string A_SKEW_X;
    static const std::string A_SKEW_Y;
    static const std::string A_SCALE_X;
    static const std::string A_SCALE_Y;
    static const std::string A_PIVOT_X;
    static const std::string A_PIVOT_Y;
    static const std::string A_ALPHA_OFFSET;
    static const std::string A_RED_OFFSET;
    static const std::string A_GREEN_OFFSET;
    static const std::string A_BLUE_OFFSET;
    static const std::string A_ALPHA_MULTIPLIER;
    static const std::string A_RED_MULTIPLIER;
    static const std::string A_GREEN_MULTIPLIER;
    static const std::string A_BLUE_MULTIPLIER;

    /// Degrees to radians, in float precision as the format's files expect.
    static const float ANGLE_TO_RADIAN;

    /// The one data version this runtime reads.
    static const std::string DATA_VERSION;

    // Display types.
    static const std::string DISPLAY_TYPE_IMAGE;
    static const std::string DISPLAY_TYPE_ARMATURE;

    // Runtime event types.
    static const std::string Z_ORDER_UPDATED;
    static const std::string SOUND;
};

/// True for NaN: the runtime's "not given" for optional float arguments.
bool isNotNumber(float value);
/// The float of the integer part of value + 0.5 (truncating towards zero).
float roundToNearest(float value);
/// How deep armatures shown inside armatures are built, stepped and started:
/// deeper ones (an armature shown inside itself) are left out.
constexpr int kMaxArmatureNesting = 16;

} // namespace skeleton
