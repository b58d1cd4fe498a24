/*
 * Keeps the reporter in a function-local static, built on first use, so setting it or reporting
 * works even during static initialisation elsewhere.
 */
#include "kite/core/data/KTAssetFailure.h"

#include <utility>

namespace kite {

namespace {

KTAssetFailure::Reporter& reporter()
{
    static KTAssetFailure::Reporter s_reporter;
    return s_reporter;
}

} // namespace

void KTAssetFailure::setReporter(Reporter newReporter)
{
    reporter() = std::move(newReporter);
}

void KTAssetFailure::report(const char* file, const char* call)
{
    if (reporter())
        reporter()(file != nullptr ? file : "(none)", call);
}

} // namespace kite
