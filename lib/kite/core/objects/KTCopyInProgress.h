#pragma once
// Marks a container as being copied for the length of its deep copy. A
// container that holds itself (directly or through other containers) would
// be copied without end; the copy that reaches a container already being
// copied is refused instead, and the whole copy gives null with one log line
// when the outermost copy ends. Main thread only, like every copy.

namespace kite {

class KTObject;

class KTCopyInProgress
{
public:
    explicit KTCopyInProgress(const KTObject* container);
    ~KTCopyInProgress();
    KTCopyInProgress(const KTCopyInProgress&) = delete;
    KTCopyInProgress& operator=(const KTCopyInProgress&) = delete;

    /// False when the container is already being copied further out: the
    /// copy must give null at once.
    bool entered() const { return m_bEntered; }
    /// Whether the copy under way met a cycle; an element copy that failed
    /// for that reason needs no log line of its own.
    static bool cycleFound();

private:
    bool m_bEntered;
};

} // namespace kite
