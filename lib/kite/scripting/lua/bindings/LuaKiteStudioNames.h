/*
 * Pulls the engine's studio and ui types into one namespace, so that code written against the
 * plain Lua class names compiles. The using declarations and the two aliases create no new types:
 * a name here and its namespaced original are the same type to templates, casts and typeid. A
 * using declaration for an enumeration does not bring its enumerators along, so a bare constant
 * needs a line of its own, as UI_TEX_TYPE_LOCAL has. Short names such as Frame, Label and Button
 * become members of kite for whoever includes this, so another kite type of the same name would
 * clash there.
 */
#pragma once
// The generated studio and ui module names the ui, editor-file, component,
// armature data and timeline classes and the ui enumerations without their
// namespace. The relative layout parameter's and the relative alignment's
// Lua names differ from their engine names: the aliases make the Lua name
// the type the generated code uses, so the run-time type mapping records the
// engine type under the Lua name.

#include "kite/core/director/KTTouch.h"
#include "kite/core/gl/KTTexture2D.h"
#include "kite/core/gl/KTTextureAtlas.h"
#include "kite/core/objects/KTArray.h"
#include "kite/editor-support/studio/ActionManager.h"
#include "kite/editor-support/studio/ActionNode.h"
#include "kite/editor-support/studio/ActionObject.h"
#include "kite/editor-support/studio/GUIReader.h"
#include "kite/editor-support/studio/KTComAttribute.h"
#include "kite/editor-support/studio/KTComAudio.h"
#include "kite/editor-support/studio/KTComController.h"
#include "kite/editor-support/studio/KTComRender.h"
#include "kite/editor-support/studio/SceneReader.h"
#include "kite/editor-support/studio/armature/KTAnimationData.h"
#include "kite/editor-support/studio/armature/KTArmature.h"
#include "kite/editor-support/studio/armature/KTArmatureAnimation.h"
#include "kite/editor-support/studio/armature/KTArmatureData.h"
#include "kite/editor-support/studio/armature/KTArmatureDataManager.h"
#include "kite/editor-support/studio/armature/KTBatchNode.h"
#include "kite/editor-support/studio/armature/KTBaseData.h"
#include "kite/editor-support/studio/armature/KTBone.h"
#include "kite/editor-support/studio/armature/KTDisplayData.h"
#include "kite/editor-support/studio/armature/KTDisplayManager.h"
#include "kite/editor-support/studio/armature/KTMovementBoneData.h"
#include "kite/editor-support/studio/armature/KTSkin.h"
#include "kite/editor-support/studio/armature/KTTween.h"
#include "kite/editor-support/studio/timeline/ActionTimeline.h"
#include "kite/editor-support/studio/timeline/ActionTimelineCache.h"
#include "kite/editor-support/studio/timeline/Frame.h"
#include "kite/editor-support/studio/timeline/NodeReader.h"
#include "kite/editor-support/studio/timeline/Timeline.h"
#include "kite/gui/Button.h"
#include "kite/gui/CheckBox.h"
#include "kite/gui/ImageView.h"
#include "kite/gui/Label.h"
#include "kite/gui/LabelAtlas.h"
#include "kite/gui/LabelBMFont.h"
#include "kite/gui/Layout.h"
#include "kite/gui/LayoutParameter.h"
#include "kite/gui/LinearLayoutParameter.h"
#include "kite/gui/ListView.h"
#include "kite/gui/LoadingBar.h"
#include "kite/gui/PageView.h"
#include "kite/gui/RichElementCustomNode.h"
#include "kite/gui/RichElementImage.h"
#include "kite/gui/RichElementText.h"
#include "kite/gui/RichText.h"
#include "kite/gui/RelativeLayoutParameter.h"
#include "kite/gui/ScrollView.h"
#include "kite/gui/Slider.h"
#include "kite/gui/TextField.h"
#include "kite/gui/TouchGroup.h"
#include "kite/gui/UIHelper.h"
#include "kite/gui/UIScrollInterface.h"
#include "kite/gui/Widget.h"

#include <rapidjson/document.h>

namespace kite {
using ui::Button;
using ui::CheckBox;
using ui::ImageView;
using ui::Label;
using ui::LabelAtlas;
using ui::LabelBMFont;
using ui::Layout;
using ui::LayoutParameter;
using ui::LinearLayoutParameter;
using ui::ListView;
using ui::LoadingBar;
using ui::PageView;
using ui::RichElement;
using ui::RichElementCustomNode;
using ui::RichElementImage;
using ui::RichElementText;
using ui::RichText;
using ui::ScrollView;
using ui::Slider;
using ui::TextField;
using ui::TouchGroup;
using ui::UIHelper;
using ui::UIScrollInterface;
using ui::Widget;
using UIRelativeLayoutParameter = ui::RelativeLayoutParameter;
using UIRelativeAlign = ui::RelativeAlign;

using ui::LayoutBackGroundColorType;
using ui::LayoutClippingType;
using ui::LayoutParameterType;
using ui::LayoutType;
using ui::PositionType;
using ui::SizeType;
using ui::TextureResType;
using ui::TextureSourceType;
using ui::WidgetType;
using ui::UI_TEX_TYPE_LOCAL;

using extension::ActionManager;
using extension::ActionNode;
using extension::ActionObject;
using extension::GUIReader;
using extension::KTAnimationData;
using extension::KTArmature;
using extension::KTArmatureAnimation;
using extension::KTArmatureData;
using extension::KTArmatureDataManager;
using extension::KTBaseData;
using extension::KTBatchNode;
using extension::KTBone;
using extension::KTDisplayData;
using extension::KTDisplayManager;
using extension::KTMovementBoneData;
using extension::KTProcessBase;
using extension::KTSkin;
using extension::KTTween;
using extension::KTComAttribute;
using extension::KTComAudio;
using extension::KTComController;
using extension::KTComRender;
using extension::KTInputDelegate;
using extension::SceneReader;

using studio::timeline::ActionTimeline;
using studio::timeline::ActionTimelineCache;
using studio::timeline::Frame;
using studio::timeline::NodeReader;
using studio::timeline::Timeline;

/// A bone's display type as scripts get it: an opaque value, not a number
/// (no function reads it back).
struct DisplayType {
    // The constructor is not explicit, so a plain int turns into a DisplayType wherever one is
    // expected: a display type of 2 becomes a value whose type is 2. Making it explicit would
    // break code that relies on this conversion. The number is not checked against a range, so a
    // negative one is kept as well. Because this constructor is declared, there is no default one,
    // and a DisplayType cannot be made without a value.
    DisplayType(int displayType) : type(displayType) {}
    // The number exactly as it was passed in. The struct owns nothing else, so it can be copied
    // freely and needs no cleanup when a copy goes away. It defines no comparison, so C++ code
    // that wants to know whether two values are the same has to compare this field.
    int type;
};
} // namespace kite
