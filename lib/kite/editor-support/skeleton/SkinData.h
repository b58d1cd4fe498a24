#pragma once
// A named set of slots. Owns the slots.

#include <string>
#include <vector>

namespace skeleton {

class SlotData;

class SkinData
{
public:
    SkinData() = default;
    SkinData(const SkinData&) = delete;
    SkinData& operator=(const SkinData&) = delete;
    virtual ~SkinData();
    /// Disposes and deletes every slot data.
    void dispose();

    std::string name;
    /// Owned, in file order.
    std::vector<SlotData*> slots;
};

} // namespace skeleton
