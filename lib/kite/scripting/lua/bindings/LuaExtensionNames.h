/*
 * Forward-declares the extension control, scroll and table types and brings them into kite through
 * using-declarations. The types stay incomplete here, so pointers and references to them compile,
 * but calling a member or creating an object needs the class's own header.
 */
#pragma once
// The generated code names the extension classes without their namespace.

namespace kite::extension {
// A new name needs both a declaration here and a using line below, which can only name something
// already declared.
class KTControl;
class KTControlButton;
class KTControlColourPicker;
class KTControlHuePicker;
class KTControlPotentiometer;
class KTControlSaturationBrightnessPicker;
class KTControlSlider;
class KTControlStepper;
class KTControlSwitch;
class KTControlUtils;
class KTEditBox;
class KTScale9Sprite;
class KTScrollView;
class KTTableView;
class KTTableViewCell;
struct HSV;
struct RGBA;
} // namespace kite::extension

namespace kite {
using extension::HSV;
using extension::KTControl;
using extension::KTControlButton;
using extension::KTControlColourPicker;
using extension::KTControlHuePicker;
using extension::KTControlPotentiometer;
using extension::KTControlSaturationBrightnessPicker;
using extension::KTControlSlider;
using extension::KTControlStepper;
using extension::KTControlSwitch;
using extension::KTControlUtils;
using extension::KTEditBox;
using extension::KTScale9Sprite;
using extension::KTScrollView;
using extension::KTTableView;
using extension::KTTableViewCell;
using extension::RGBA;
} // namespace kite
