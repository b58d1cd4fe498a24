#pragma once
// The base of the vertex effects: their grid is a KTGrid3D, whose shared
// corners they move one by one, each frame recomputed from the undeformed
// grid.

#include "kite/core/actions/KTGridAction.h"
#include "kite/core/gl/ktVertexTypes.h"

namespace kite {

class KTGrid3D;

class KTGrid3DAction : public KTGridAction
{
public:
    KTGrid3DAction() = default;

    /// A new autoreleased KTGrid3D of the grid size, or null.
    KTGridBase* getGrid() override;
    /// The undeformed vertex at (column, row) of the target's grid; the zero
    /// vertex when the grid is not this action's.
    ktVertex3F originalVertex(const KTPoint& pos);
    /// Writes the drawn vertex at (column, row); ignored when the grid is not
    /// this action's.
    void setVertex(const KTPoint& pos, const ktVertex3F& vertex);

protected:
    /// The target's grid when it is a KTGrid3D of this action's size, else null.
    KTGrid3D* grid3D() const;
    /// For every vertex (column i = 0..columns outer, row j = 0..rows inner)
    /// calls deform(i, j, vertex) with the undeformed vertex and writes it
    /// back when deform returns true. Nothing when the target's grid is not
    /// this action's. (Grid only defers the use of KTGrid3D to the effects.)
    template <typename Deform, typename Grid = KTGrid3D> void deformVertices(Deform deform)
    {
        Grid* grid = grid3D();
        if (grid == nullptr)
            return;
        const int columns = static_cast<int>(m_sGridSize.width);
        const int rows = static_cast<int>(m_sGridSize.height);
        for (int i = 0; i <= columns; ++i)
            for (int j = 0; j <= rows; ++j) {
                const KTPoint pos(static_cast<float>(i), static_cast<float>(j));
                ktVertex3F vertex = grid->originalVertex(pos);
                if (deform(i, j, vertex))
                    grid->setVertex(pos, vertex);
            }
    }
};

} // namespace kite
