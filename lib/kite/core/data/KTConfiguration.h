#pragma once
// The process-wide settings dictionary of the engine: version entries, the
// capabilities of the GL context (filled by gatherGPUInfo once a context
// exists) and the keys of configuration files. The director reads its
// start-up settings here; scripts read and write entries. Main thread only.

#include "kite/core/objects/KTObject.h"

namespace kite {

class KTDictionary;

class KTConfiguration : public KTObject
{
public:
    /// The instance, created and initialised on first use.
    static KTConfiguration* sharedConfiguration();
    /// Releases the instance; the next sharedConfiguration() makes a new one.
    static void purgeConfiguration();

    /// Releases the settings.
    ~KTConfiguration() override;

    /// Creates the settings with "kite.version", "app.version",
    /// "kite.compiled_with_profiler" and "kite.compiled_with_gl_state_cache".
    bool init();

    /// Reads the capabilities of the current GL context into the settings.
    void gatherGPUInfo();
    /// True when the GL extension string is known and contains name.
    bool checkForGLExtension(const char* name) const;
    int getMaxTextureSize() const { return m_nMaxTextureSize; }
    int getMaxModelviewStackDepth() const { return m_nMaxModelviewStackDepth; }
    int getMaxTextureUnits() const { return m_nMaxTextureUnits; }
    bool supportsNPOT() const { return m_bSupportsNPOT; }
    bool supportsPVRTC() const { return m_bSupportsPVRTC; }
    bool supportsBGRA8888() const { return m_bSupportsBGRA8888; }
    bool supportsDiscardFramebuffer() const { return m_bSupportsDiscardFramebuffer; }
    bool supportsShareableVAO() const { return m_bSupportsShareableVAO; }

    /// The text of a KTString value; pDefault for anything else.
    const char* getCString(const char* key, const char* pDefault = nullptr) const;
    /// A KTBool's value or a KTString's boolValue; pDefault otherwise.
    bool getBool(const char* key, bool pDefault = false) const;
    /// A KTDouble's or KTInteger's value or a KTString's doubleValue;
    /// pDefault otherwise (a KTFloat included).
    double getNumber(const char* key, double pDefault = 0.0) const;
    /// The stored object, or null.
    KTObject* getObject(const char* key) const;
    /// Retains the object under key, replacing any previous value.
    void setObject(const char* key, KTObject* value);

    /// Adds the "data" entries of a configuration property list (whose
    /// "metadata" has "format" 1) for keys not set yet, then has the director
    /// (created when there is none yet) re-read its settings; a file in
    /// another shape changes nothing.
    void loadConfigFile(const char* filename);
    /// Renders the settings as text and discards it.
    void dumpInfo() const;

protected:
    KTConfiguration() = default;

    int m_nMaxTextureSize = 0;
    int m_nMaxModelviewStackDepth = 0;
    bool m_bSupportsPVRTC = false;
    bool m_bSupportsNPOT = false;
    bool m_bSupportsBGRA8888 = false;
    bool m_bSupportsDiscardFramebuffer = false;
    bool m_bSupportsShareableVAO = false;
    int m_nMaxSamplesAllowed = 0;
    int m_nMaxTextureUnits = 0;
    /// The GL extension string (owned by GL), once a context was queried.
    const char* m_pGlExtensions = nullptr;
    KTDictionary* m_pValueDict = nullptr;

    static KTConfiguration* s_sharedConfiguration;
};

} // namespace kite
