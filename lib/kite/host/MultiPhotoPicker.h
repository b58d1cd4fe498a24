#pragma once
// Stands in for the multi-photo picker: a screen made with a show type, a
// status and the most pictures the user may choose, shown from a view
// controller; the user (the tests) chooses some photo-library assets and
// whether to send the originals; the screen then leaves and its receiver
// hears the choice. Main thread only.

#include "kite/host/ViewController.h"

#include <functional>
#include <string>
#include <vector>

namespace kite {

class MultiPhotoPicker : public ViewController
{
public:
    /// The receiver: the chosen assets' identifiers and whether the
    /// originals were chosen.
    using Receiver = std::function<void(const std::vector<std::string>& assets, bool originals)>;

    MultiPhotoPicker(int showType, int status, int maxCount, Receiver receiver);

    int getShowType() const { return m_nShowType; }
    int getStatus() const { return m_nStatus; }
    int getMaxCount() const { return m_nMaxCount; }

    /// Presents the picker from the controller; false when it cannot.
    bool showFrom(ViewController* pController);

    /// The user is done (tests): the picker leaves, then the receiver hears
    /// the choice. False when the picker is not shown or more assets than
    /// the most allowed are chosen.
    bool finish(const std::vector<std::string>& assets, bool originals);

private:
    int m_nShowType;
    int m_nStatus;
    int m_nMaxCount;
    Receiver m_receiver;
};

} // namespace kite
