/*
 * Gives scripts a static, C-string interface to native services. Indicator and alert calls are
 * forwarded to the shared KTNativeIOS, which holds their state, while URLs, the device name and
 * vibration go straight to the host classes. The identifier is the one value kept between runs,
 * through the user defaults.
 */
#include "kite/external/extra/native/KTNative.h"

#include "kite/core/data/KTUserDefault.h"
#include "kite/external/extra/native/KTNativeIOS.h"
#include "kite/host/ActivityIndicatorView.h"
#include "kite/host/Application.h"
#include "kite/host/Device.h"
#include "kite/host/SystemSound.h"

#include <random>

namespace kite::extra {

namespace {

constexpr const char* kOpenUDIDKey = "KTOpenUDID";
constexpr int kOpenUDIDDigits = 40;

// Building a std::string from a null pointer is undefined, so null is replaced before the
// conversion.
std::string textOr(const char* text, const char* fallback)
{
    return text != nullptr ? text : fallback;
}

std::string makeIdentifier()
{
    std::random_device source;
    // Both bounds are included, which matches the sixteen characters indexed below; each digit
    // carries 4 bits, so 40 digits make 160.
    std::uniform_int_distribution<int> digit(0, 15);
    std::string identifier;
    for (int i = 0; i < kOpenUDIDDigits; ++i)
        identifier += "0123456789abcdef"[digit(source)];
    return identifier;
}

} // namespace

void KTNative::showActivityIndicator()
{
    KTNativeIOS::sharedInstance()->showActivityIndicator(ActivityIndicatorView::kStyleWhiteLarge);
}

void KTNative::hideActivityIndicator()
{
    KTNativeIOS::sharedInstance()->hideActivityIndicator();
}

void KTNative::createAlert(const char* title, const char* message, const char* cancelButtonTitle)
{
    KTNativeIOS::sharedInstance()->createAlertView(textOr(title, ""), textOr(message, ""),
                                                   textOr(cancelButtonTitle, ""));
}

int KTNative::addAlertButton(const char* buttonTitle)
{
    // Scripts' nil arrives as the empty text.
    const bool untitled = buttonTitle == nullptr || *buttonTitle == '\0';
    // The returned index counts from 0, whereas the listener is told index + 1: the button added
    // as 1 is reported as 2.
    return KTNativeIOS::sharedInstance()->addAlertButton(untitled ? "Button" : buttonTitle);
}

void KTNative::showAlert(int listener)
{
    KTNativeIOS::sharedInstance()->showAlertViewWithLuaListener(listener);
}

void KTNative::cancelAlert()
{
    KTNativeIOS::sharedInstance()->cancelAlertView();
}

void KTNative::openURL(const char* url)
{
    if (url != nullptr)
        Application::sharedApplication().openURLOutside(url);
}

std::string KTNative::getInputText(const char* /*title*/, const char* /*message*/, const char* /*defaultValue*/)
{
    return "";
}

std::string KTNative::getOpenUDID()
{
    KTUserDefault* defaults = KTUserDefault::sharedUserDefault();
    std::string identifier = defaults->getStringForKey(kOpenUDIDKey);
    // An empty text stands for no identifier yet; a stored one is returned unchanged, which keeps
    // it stable.
    if (identifier.empty()) {
        identifier = makeIdentifier();
        defaults->setStringForKey(kOpenUDIDKey, identifier);
        // Flushed at once, so that the identifier handed out now is also the one found on the next
        // run.
        defaults->flush();
    }
    return identifier;
}

std::string KTNative::getDeviceName()
{
    return Device::currentDevice().getName();
}

void KTNative::vibrate()
{
    SystemSound::play(SystemSound::kVibrate);
}

} // namespace kite::extra
