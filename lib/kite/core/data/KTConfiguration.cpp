/*
 * Gathers engine settings from several sources into one dictionary: fixed entries at
 * initialisation, GL limits and extensions, property-list files and single entries set by callers.
 * The typed getters go through getObject and fall back to the caller's default when the stored
 * type does not fit. Files add only missing keys, while setObject and gatherGPUInfo write without
 * looking at what is there, so the order of these calls decides which value stays. gatherGPUInfo
 * needs a current GL context.
 */
#include "kite/core/data/KTConfiguration.h"

#include "kite/core/data/KTFileUtils.h"
#include "kite/core/director/KTDirector.h"
#include "kite/core/objects/KTBool.h"
#include "kite/core/objects/KTDictionary.h"
#include "kite/core/objects/KTDouble.h"
#include "kite/core/objects/KTInteger.h"
#include "kite/core/objects/KTPrettyPrinter.h"
#include "kite/core/objects/KTString.h"
#include "kite/core/platform/ios/KTCommon.h"
#include "kite/host/AppSandbox.h"
#include "kite/host/OpenGLES.h"

#include <cstring>

namespace kite {

KTConfiguration* KTConfiguration::s_sharedConfiguration = nullptr;

KTConfiguration* KTConfiguration::sharedConfiguration()
{
    if (s_sharedConfiguration == nullptr) {
        s_sharedConfiguration = new KTConfiguration();
        s_sharedConfiguration->init();
    }
    return s_sharedConfiguration;
}

void KTConfiguration::purgeConfiguration()
{
    if (s_sharedConfiguration != nullptr)
        s_sharedConfiguration->release();
    s_sharedConfiguration = nullptr;
}

KTConfiguration::~KTConfiguration()
{
    if (m_pValueDict != nullptr)
        m_pValueDict->release();
}

// The getters, setObject, gatherGPUInfo and loadConfigFile use m_pValueDict without a null test,
// so this must run first; sharedConfiguration calls it right after construction.
bool KTConfiguration::init()
{
    m_pValueDict = new KTDictionary();
    m_pValueDict->setObject(KTString::create(kiteVersion()), "kite.version");
    m_pValueDict->setObject(KTString::create(AppSandbox::sharedSandbox()->getShortVersionString()),
                            "app.version");
    m_pValueDict->setObject(KTBool::create(false), "kite.compiled_with_profiler");
    m_pValueDict->setObject(KTBool::create(true), "kite.compiled_with_gl_state_cache");
    return true;
}

namespace {

const char* glText(GLenum name)
{
    // glGetString gives null when no context is current; the empty string keeps null out of
    // KTString::create and strstr.
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

int glInteger(GLenum name)
{
    // On a GL error glGetIntegerv leaves the variable alone, so the 0 set here is the answer for a
    // limit the context does not know.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The multisample limit of the Apple and EXT extensions share one enum value.
constexpr GLenum kMaxSamples = 0x8D57;

} // namespace

void KTConfiguration::gatherGPUInfo()
{
    m_pValueDict->setObject(KTString::create(glText(GL_VENDOR)), "gl.vendor");
    m_pValueDict->setObject(KTString::create(glText(GL_RENDERER)), "gl.renderer");
    m_pValueDict->setObject(KTString::create(glText(GL_VERSION)), "gl.version");

    // Only the pointer is kept, and it has to be set before the checkForGLExtension calls below,
    // which search it.
    m_pGlExtensions = glText(GL_EXTENSIONS);

    m_nMaxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    m_pValueDict->setObject(KTInteger::create(m_nMaxTextureSize), "gl.max_texture_size");
    m_nMaxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    m_pValueDict->setObject(KTInteger::create(m_nMaxTextureUnits), "gl.max_texture_units");
    // Asking a context without the multisample extension would raise a GL error.
    m_nMaxSamplesAllowed = checkForGLExtension("framebuffer_multisample") ? glInteger(kMaxSamples) : 0;
    m_pValueDict->setObject(KTInteger::create(m_nMaxSamplesAllowed), "gl.max_samples_allowed");

    m_bSupportsPVRTC = checkForGLExtension("GL_IMG_texture_compression_pvrtc");
    m_pValueDict->setObject(KTBool::create(m_bSupportsPVRTC), "gl.supports_PVRTC");
    m_bSupportsNPOT = true;
    m_pValueDict->setObject(KTBool::create(m_bSupportsNPOT), "gl.supports_NPOT");
    m_bSupportsBGRA8888 = checkForGLExtension("GL_IMG_texture_format_BGRA888");
    m_pValueDict->setObject(KTBool::create(m_bSupportsBGRA8888), "gl.supports_BGRA8888");
    m_bSupportsDiscardFramebuffer = checkForGLExtension("GL_EXT_discard_framebuffer");
    m_pValueDict->setObject(KTBool::create(m_bSupportsDiscardFramebuffer), "gl.supports_discard_framebuffer");
    m_bSupportsShareableVAO = checkForGLExtension("vertex_array_object");
    m_pValueDict->setObject(KTBool::create(m_bSupportsShareableVAO), "gl.supports_vertex_array_object");
}

bool KTConfiguration::checkForGLExtension(const char* name) const
{
    // A substring search, so the vendor prefix may be left out: "framebuffer_multisample" is found
    // in GL_APPLE_framebuffer_multisample. Before gatherGPUInfo has run the pointer is null and
    // the answer is false.
    return m_pGlExtensions != nullptr && name != nullptr && strstr(m_pGlExtensions, name) != nullptr;
}

const char* KTConfiguration::getCString(const char* key, const char* pDefault) const
{
    if (auto* string = dynamic_cast<KTString*>(getObject(key)))
        return string->getCString();
    return pDefault;
}

bool KTConfiguration::getBool(const char* key, bool pDefault) const
{
    // A missing key gives null, which both casts below pass on as null, so it ends at pDefault
    // like a value of another type.
    KTObject* value = getObject(key);
    if (auto* boolean = dynamic_cast<KTBool*>(value))
        return boolean->getValue();
    if (auto* string = dynamic_cast<KTString*>(value))
        return string->boolValue();
    return pDefault;
}

double KTConfiguration::getNumber(const char* key, double pDefault) const
{
    KTObject* value = getObject(key);
    if (auto* number = dynamic_cast<KTDouble*>(value))
        return number->getValue();
    if (auto* integer = dynamic_cast<KTInteger*>(value))
        return integer->getValue();
    if (auto* string = dynamic_cast<KTString*>(value))
        return string->doubleValue();
    return pDefault;
}

KTObject* KTConfiguration::getObject(const char* key) const
{
    return key != nullptr ? m_pValueDict->objectForKey(std::string(key)) : nullptr;
}

void KTConfiguration::setObject(const char* key, KTObject* value)
{
    if (key != nullptr)
        m_pValueDict->setObject(value, std::string(key));
}

void KTConfiguration::loadConfigFile(const char* filename)
{
    KTFileUtils* utils = KTFileUtils::sharedFileUtils();
    // The dictionary is owned here and released at the end; a null name is looked up as the empty
    // string.
    KTDictionary* file = utils->createKTDictionaryWithContentsOfFile(filename != nullptr ? filename : "");
    if (file == nullptr)
        return;
    auto* metadata = dynamic_cast<KTDictionary*>(file->objectForKey("metadata"));
    auto* format = metadata ? dynamic_cast<KTString*>(metadata->objectForKey("format")) : nullptr;
    auto* data = dynamic_cast<KTDictionary*>(file->objectForKey("data"));
    // The format is expected as a string, so "1" passes, while a KTInteger fails the cast above
    // and the file is ignored.
    if (format == nullptr || format->intValue() != 1 || data == nullptr) {
        KTLog("KTConfiguration: %s is not a configuration file of format 1; ignored", filename);
    } else {
        KTDICT_FOREACH(data, element)
        {
            // The first value set for a key wins: with "a" = 1 in one file and "a" = 2 in the
            // next, 1 stays.
            if (m_pValueDict->objectForKey(element->getStrKey()) == nullptr)
                m_pValueDict->setObject(element->getObject(), element->getStrKey());
        }
        // Done after the loop, so that the director sees the merged values.
        KTDirector::sharedDirector()->setDefaultValues();
    }
    file->release();
}

void KTConfiguration::dumpInfo() const
{
    KTPrettyPrinter visitor(0);
    m_pValueDict->acceptVisitor(visitor);
    visitor.getResult();
}

} // namespace kite
