/*
 * Computes the inverse from a copy, because each new field depends on several old ones.
 */
#include "kite/editor-support/skeleton/Matrix.h"

namespace skeleton {

void Matrix::invert()
{
    const float k = 1 / (a * d - b * c);
    const Matrix m = *this;
    a = m.d * k;
    b = -m.b * k;
    c = -m.c * k;
    d = m.a * k;
    tx = k * (m.c * m.ty - m.d * m.tx);
    ty = k * (m.b * m.tx - m.a * m.ty);
}

} // namespace skeleton
