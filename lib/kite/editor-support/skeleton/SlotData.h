#pragma once
// A slot of a skin: the bone that carries it, its drawing order and blend
// mode, and its displays (index = the display index of key frames). Owns
// the displays.

#include <string>
#include <vector>

namespace skeleton {

class DisplayData;

class SlotData
{
public:
    SlotData() = default;
    SlotData(const SlotData&) = delete;
    SlotData& operator=(const SlotData&) = delete;
    virtual ~SlotData();
    /// Deletes every display data.
    void dispose();

    std::string name;
    /// Name of the bone that carries the slot.
    std::string parent;
    /// Drawing order within the armature.
    float zOrder = 0;
    std::string blendMode = "normal";
    /// Owned.
    std::vector<DisplayData*> displays;
};

} // namespace skeleton
