/*
 * Defines the strings that name elements, attributes, display types and events, plus the angle
 * factor and two float helpers. The strings are built during static initialization, so static
 * initializers in other source files cannot count on them being ready.
 */
#include "kite/editor-support/skeleton/ConstValues.h"

#include <cmath>

namespace skeleton {

const std::string ConstValues::SKELETON = "skeleton";
const std::string ConstValues::ARMATURE = "armature";
const std::string ConstValues::BONE = "bone";
const std::string ConstValues::SKIN = "skin";
const std::string ConstValues::SLOT = "slot";
const std::string ConstValues::DISPLAY = "display";
const std::string ConstValues::ANIMATION = "animation";
const std::string ConstValues::TIMELINE = "timeline";
const std::string ConstValues::FRAME = "frame";
const std::string ConstValues::TRANSFORM = "transform";
const std::string ConstValues::COLOR_TRANSFORM = "colorTransform";
// XML names are case-sensitive: the two atlas elements start with a capital, unlike the skeleton
// elements above.
const std::string ConstValues::TEXTURE_ATLAS = "TextureAtlas";
const std::string ConstValues::SUB_TEXTURE = "SubTexture";

const std::string ConstValues::A_VERSION = "version";
const std::string ConstValues::A_IMAGE_PATH = "imagePath";
const std::string ConstValues::A_FRAME_RATE = "frameRate";
const std::string ConstValues::A_NAME = "name";
const std::string ConstValues::A_PARENT = "parent";
const std::string ConstValues::A_LENGTH = "length";
const std::string ConstValues::A_TYPE = "type";
const std::string ConstValues::A_FADE_IN_TIME = "fadeInTime";
const std::string ConstValues::A_DURATION = "duration";
const std::string ConstValues::A_SCALE = "scale";
const std::string ConstValues::A_OFFSET = "offset";
const std::string ConstValues::A_LOOP = "loop";
const std::string ConstValues::A_EVENT = "event";
const std::string ConstValues::A_SOUND = "sound";
const std::string ConstValues::A_ACTION = "action";
const std::string ConstValues::A_HIDE = "hide";
const std::string ConstValues::A_TWEEN_EASING = "tweenEasing";
const std::string ConstValues::A_TWEEN_ROTATE = "tweenRotate";
const std::string ConstValues::A_DISPLAY_INDEX = "displayIndex";
// The constant's name and its text differ here, as they do for the abbreviated skew, scale, pivot
// and colour attributes below; files must use the short text.
const std::string ConstValues::A_Z_ORDER = "z";
const std::string ConstValues::A_BLENDMODE = "blendMode";
const std::string ConstValues::A_WIDTH = "width";
const std::string ConstValues::A_HEIGHT = "height";
const std::string ConstValues::A_SCALE_MODE = "scaleMode";
const std::string ConstValues::A_FIXED_ROTATION = "fixedRotation";
const std::string ConstValues::A_X = "x";
const std::string ConstValues::A_Y = "y";
const std::string ConstValues::A_SKEW_X = "skX";
const std::string ConstValues::A_SKEW_Y = "skY";
const std::string ConstValues::A_SCALE_X = "scX";
const std::string ConstValues::A_SCALE_Y = "scY";
const std::string ConstValues::A_PIVOT_X = "pX";
const std::string ConstValues::A_PIVOT_Y = "pY";
const std::string ConstValues::A_ALPHA_OFFSET = "aO";
const std::string ConstValues::A_RED_OFFSET = "rO";
const std::string ConstValues::A_GREEN_OFFSET = "gO";
const std::string ConstValues::A_BLUE_OFFSET = "bO";
const std::string ConstValues::A_ALPHA_MULTIPLIER = "aM";
const std::string ConstValues::A_RED_MULTIPLIER = "rM";
const std::string ConstValues::A_GREEN_MULTIPLIER = "gM";
const std::string ConstValues::A_BLUE_MULTIPLIER = "bM";

// Pi / 180, so 90 degrees becomes about 1.5708. DBObject::update hands skews straight to sin and
// cos, which take radians.
const float ConstValues::ANGLE_TO_RADIAN = 0.017453292f;

// Held as text, so an equality test tells "2.3" from "2.30".
const std::string ConstValues::DATA_VERSION = "2.3";

const std::string ConstValues::DISPLAY_TYPE_IMAGE = "image";
// Same text as ARMATURE but a different role: this is a value of a display's type, that one an
// element name. SOUND and A_SOUND are a similar pair.
const std::string ConstValues::DISPLAY_TYPE_ARMATURE = "armature";

const std::string ConstValues::Z_ORDER_UPDATED = "zOrderUpdated";
const std::string ConstValues::SOUND = "sound";

// NaN is unequal even to itself, so comparing with == cannot detect it. Bone::arriveAtFrame uses
// this to skip a z order that was not given.
bool isNotNumber(float value)
{
    return std::isnan(value);
}

// 2.4 becomes 2.9 and gives 2; 2.5 becomes 3.0 and gives 3. Below zero the truncation goes
// upwards: -2.7 becomes -2.2 and gives -2.
float roundToNearest(float value)
{
    return std::trunc(value + 0.5f);
}

} // namespace skeleton
