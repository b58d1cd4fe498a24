#pragma once
// The receiver of the director's custom projection: the director calls it
// when the custom projection is set, to load the matrices it wants.

namespace kite {

class KTDirectorDelegate
{
public:
    /// Loads the projection and model-view matrices of the custom projection.
    virtual void updateProjection() = 0;

protected:
    virtual ~KTDirectorDelegate() = default;
};

} // namespace kite
