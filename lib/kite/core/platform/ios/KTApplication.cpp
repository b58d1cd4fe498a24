/*
 * Ties the game's application object to the main loop and the device. The constructor publishes
 * the object through a file-level pointer, which sharedApplication hands out until the destructor
 * clears it. run asks the derived class to launch first and starts the display-link loop only if
 * that succeeds. The language, platform and version queries read the host layer anew on each call.
 */
#include "kite/core/platform/ios/KTApplication.h"

#include "kite/core/platform/ios/KTDirectorCaller.h"
#include "kite/host/AppSandbox.h"
#include "kite/host/Device.h"
#include "kite/host/Locale.h"

#include <map>

namespace kite {

namespace {

// Main thread only; set by the constructor, cleared by the destructor.
KTApplication* s_pSharedApplication = nullptr;

ktLanguageType languageOf(const std::string& identifier)
{
    static const std::map<std::string, ktLanguageType> s_codes = {
        {"en", kLanguageEnglish}, {"fr", kLanguageFrench},     {"it", kLanguageItalian},
        {"de", kLanguageGerman},  {"es", kLanguageSpanish},    {"nl", kLanguageDutch},
        {"ru", kLanguageRussian}, {"ko", kLanguageKorean},     {"ja", kLanguageJapanese},
        {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese}, {"ar", kLanguageArabic},
    };
    // Chinese is settled before the table because it needs the script as well: "zh" with script
    // "Hant" gives kLanguageChineseTW, and any other or no script gives kLanguageChinese.
    const Locale::Components components = Locale::componentsFromLocaleIdentifier(identifier);
    if (components.language == "zh")
        return components.script == "Hant" ? kLanguageChineseTW : kLanguageChinese;
    auto found = s_codes.find(components.language);
    return found != s_codes.end() ? found->second : kLanguageEnglish;
}

} // namespace

KTApplication* KTApplication::sharedApplication()
{
    return s_pSharedApplication;
}

KTApplication::KTApplication()
{
    s_pSharedApplication = this;
}

KTApplication::~KTApplication()
{
    // A later application may have taken over the pointer, so an older one being destroyed must
    // leave it alone.
    if (s_pSharedApplication == this)
        s_pSharedApplication = nullptr;
}

int KTApplication::run()
{
    // A refused launch skips the loop, yet the result is still 0.
    if (applicationDidFinishLaunching())
        KTDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return 0;
}

void KTApplication::setAnimationInterval(double interval)
{
    KTDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

ktLanguageType KTApplication::getCurrentLanguage()
{
    return languageOf(Locale::preferredLanguages().front());
}

TargetPlatform KTApplication::getTargetPlatform()
{
    return Device::currentDevice().getUserInterfaceIdiom() == Device::kIdiomPad ? kTargetIpad
                                                                                 : kTargetIphone;
}

std::string KTApplication::getAppVersion()
{
    return AppSandbox::sharedSandbox()->getShortVersionString();
}

} // namespace kite
