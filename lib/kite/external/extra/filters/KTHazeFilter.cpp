/*
 * Feeds two clamped numbers to the haze shader. setParameter stores them and starts the program
 * build, and setUniforms later copies them from the fields into the program.
 */
#include "kite/external/extra/filters/KTHazeFilter.h"

#include "kite/core/gl/KTGLProgram.h"
#include "kite/core/objects/KTPointExtension.h"
#include "kite/external/extra/filters/KTFilterShaders.h"

namespace kite::extension {

KTHazeFilter* KTHazeFilter::create()
{
    auto* filter = new KTHazeFilter();
    filter->autorelease();
    return filter;
}

KTHazeFilter* KTHazeFilter::create(float hazeDistance, float slope)
{
    KTHazeFilter* filter = create();
    filter->setParameter(hazeDistance, slope);
    return filter;
}

KTHazeFilter::KTHazeFilter()
    : KTFilter("ktFilterShader_haze", filter_shaders::positionTextureVert(), filter_shaders::kHazeFrag,
               kAttribPosition | kAttribTexCoord)
{
}

void KTHazeFilter::setParameter(float hazeDistance, float slope)
{
    // Out-of-range input is pulled to the nearer limit, not rejected: 0.8 is stored as 0.5 and -2
    // as -0.5.
    m_hazeDistance = clampf(hazeDistance, -0.5f, 0.5f);
    m_slope = clampf(slope, -0.5f, 0.5f);
    // Comes last because setUniforms reads the fields, which must already hold the clamped values.
    initProgram();
}

void KTHazeFilter::setUniforms(KTGLProgram* program)
{
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_hazeDistance"), m_hazeDistance);
    program->setUniformLocationWith1f(program->getUniformLocationForName("u_slope"), m_slope);
}

} // namespace kite::extension
