#pragma once
// What the engine asks of the application object: the life-cycle calls the
// game's application class answers, the frame interval of the display link,
// the device's language and the platform.

namespace kite {

/// Languages (script constants where they exist; Dutch has none).
enum ktLanguageType
{
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageDutch,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
    kLanguageChineseTW,
};

/// Target platforms (script constants).
enum TargetPlatform
{
    kTargetWindows = 0,
    kTargetLinux,
    kTargetMacOS,
    kTargetAndroid,
    kTargetIphone,
    kTargetIpad,
    kTargetBlackBerry,
    kTargetNaCl,
    kTargetEmscripten,
    kTargetTizen,
};

class KTApplicationProtocol
{
public:
    virtual ~KTApplicationProtocol() = default;

    /// Sets up the director and the scene; false stops the launch. The
    /// game's application class answers these three; an application without
    /// a game launches nothing.
    virtual bool applicationDidFinishLaunching() { return false; }
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    /// The frame interval in seconds that the display link should keep.
    virtual void setAnimationInterval(double interval) = 0;
    virtual ktLanguageType getCurrentLanguage() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;
};

} // namespace kite
