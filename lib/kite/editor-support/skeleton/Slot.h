#pragma once
// A leaf under a bone that shows one display at a time: an image display of
// the bridge or a whole child armature. Owns its displays (child armatures
// included) and its display bridge; dispose deletes them. After dispose the
// slot shows nothing and display calls do nothing.

#include "kite/core/objects/SlabAllocator.h"
#include "kite/editor-support/skeleton/DBObject.h"

#include <vector>

namespace skeleton {

class DisplayData;
class IDisplayBridge;
class Object;

class Slot : public DBObject
{
public:
    // Every frame walks these by the thousand.
    KT_SLAB_ALLOCATED(Slot)

    /// Takes the bridge (may be null: the slot then shows nothing).
    explicit Slot(IDisplayBridge* displayBridge);
    /// dispose().
    ~Slot() override;

    float getZOrder() const { return originZOrder + tweenZOrder + offsetZOrder; }
    /// Moves the user offset so the z order becomes z; marks the armature's
    /// slot order when it changed.
    void setZOrder(float z);
    std::string getBlendMode() const { return m_blendMode; }
    void setBlendMode(const std::string& blendMode);

    /// The current display (a child armature's display object for a child
    /// armature), or null.
    Object* getDisplay() const;
    /// The current entry when it is a child armature, else null.
    Armature* getChildArmature() const;
    /// Replaces the current entry (taking it; the old one is deleted) and shows it.
    void setDisplayValue(Object* display);
    /// Replaces the current entry by a child armature and shows it.
    void setChildArmature(Armature* armature);
    /// Takes the displays (entries owned elsewhere become null, logged);
    /// deletes the old ones not listed again; shows the current index again.
    void setDisplayList(const std::vector<Object*>& displays);
    /// Shows display index (clamped to the last one); a negative index hides
    /// the display.
    void changeDisplay(int index);
    /// Hands display (not taken) to the bridge.
    void setDisplay(Object* display);
    /// Keeps a shown child armature playing the parent's animation.
    void updateChildArmatureAnimation();

    void setVisible(bool visible) override;
    void updateVisible(bool visible);
    void setArmature(Armature* armature) override;
    void dispose() override;
    void update() override;

    IDisplayBridge* getDisplayBridge() const { return m_displayBridge; }
    int getDisplayIndex() const { return m_displayIndex; }
    bool isDisplayOnStage() const { return m_isDisplayOnStage; }
    const std::vector<Object*>& getDisplayList() const { return m_displayList; }

    /// Data of each display index; not owned.
    std::vector<DisplayData*> displayDataList;
    float originZOrder = 0;
    /// From the last key frame that set one.
    float tweenZOrder = 0;
    /// User offset (setZOrder).
    float offsetZOrder = 0;

private:
    /// Whether an entry is armature or an armature showing it.
    bool showsArmature(const Armature* armature) const;
    /// Takes entry for the list (true), or refuses one owned elsewhere.
    bool adopt(Object* entry) const;
    /// Stores entry at the current index and shows it.
    void replaceEntry(Object* entry);
    /// Deletes each entry that is not in the list (each once).
    void deleteUnlisted(std::vector<Object*> entries);
    void markZOrderChanged();
    void addToArmatureDisplay();

    IDisplayBridge* m_displayBridge;
    bool m_isDisplayOnStage = false;
    bool m_isHideDisplay = false;
    int m_displayIndex = -1;
    std::string m_blendMode = "normal";
    /// Owned.
    std::vector<Object*> m_displayList;
};

} // namespace skeleton
