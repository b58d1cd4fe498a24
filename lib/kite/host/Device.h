#pragma once
// Stands in for UIDevice and the main UIScreen: the model, the interface
// idiom, the system version, the screen's size in points and its scale, and
// whether the screen can be shown at all (a desktop window) or the run is
// headless.
// The launch (or a test) sets them before the engine starts. Main thread only.

#include <string>

namespace kite {

class Device
{
public:
    enum Idiom
    {
        kIdiomPhone = 0,
        kIdiomPad = 1,
    };

    static Device& currentDevice();

    /// The user-visible name: the host's name unless set.
    const std::string& getName() const { return m_sName; }
    void setName(const std::string& name) { m_sName = name; }
    /// "iPhone" unless set.
    const std::string& getModel() const { return m_sModel; }
    void setModel(const std::string& model) { m_sModel = model; }
    int getUserInterfaceIdiom() const { return m_nIdiom; }
    void setUserInterfaceIdiom(int idiom) { m_nIdiom = idiom; }
    /// Major.minor, compared numerically by isSystemVersionBelow.
    const std::string& getSystemVersion() const { return m_sSystemVersion; }
    void setSystemVersion(const std::string& version) { m_sSystemVersion = version; }
    bool isSystemVersionBelow(double version) const;

    /// The screen in points (960 x 640 unless set).
    float getScreenWidth() const { return m_fScreenWidth; }
    float getScreenHeight() const { return m_fScreenHeight; }
    void setScreenSize(float width, float height);
    /// Pixels per point.
    float getScreenScale() const { return m_fScreenScale; }
    void setScreenScale(float scale) { m_fScreenScale = scale; }

    /// True: drawables are desktop windows; false: off-screen surfaces.
    bool isWindowed() const { return m_bWindowed; }
    void setWindowed(bool bWindowed) { m_bWindowed = bWindowed; }

private:
    Device();

    std::string m_sName;
    std::string m_sModel = "iPhone";
    int m_nIdiom = kIdiomPhone;
    std::string m_sSystemVersion = "8.0";
    float m_fScreenWidth = 960;
    float m_fScreenHeight = 640;
    float m_fScreenScale = 1;
    bool m_bWindowed = false;
};

} // namespace kite
