#pragma once
// The hand-written part of the director bindings: operations whose engine
// form does not fit the script interface as it is. Each is short and raises
// no C++ exception.

namespace kite {
class KTDirector;
class KTEGLView;
}

namespace kite::glue {

/// The director's GL view as the platform's KTEGLView; null when there is
/// none or the director was given a view of another kind (a test's view).
KTEGLView* getOpenGLView(KTDirector* self);

} // namespace kite::glue
