/*
 * Manages a slot's list of displays and shows one of them through a display bridge. Entries come
 * in through adopt, which claims ownership, and go out through deleteUnlisted, which frees what
 * the list no longer holds. The current index selects the entry, and setDisplay passes it to the
 * bridge, restarts a child armature's animation and reapplies the blend mode. List and index must
 * be updated before setDisplay, because the animation step reads the current entry from them.
 * Hiding is a separate flag that leaves both untouched.
 */
#include "kite/editor-support/skeleton/Slot.h"

#include "kite/core/platform/ios/KTCommon.h"
#include "kite/editor-support/skeleton/Animation.h"
#include "kite/editor-support/skeleton/AnimationState.h"
#include "kite/editor-support/skeleton/Armature.h"
#include "kite/editor-support/skeleton/Bone.h"
#include "kite/editor-support/skeleton/DisplayData.h"
#include "kite/editor-support/skeleton/IDisplayBridge.h"
#include "kite/editor-support/skeleton/ObjectLifetime.h"

#include <algorithm>

namespace skeleton {
namespace {

/// What a display-list entry puts on stage: a child armature's display, or the entry itself.
Object* shownBy(Object* entry)
{
    // A null entry fails the cast and is returned as null.
    auto* childArmature = dynamic_cast<Armature*>(entry);
    return childArmature != nullptr ? childArmature->getDisplay() : entry;
}

} // namespace

Slot::Slot(IDisplayBridge* displayBridge) : m_displayBridge(displayBridge)
{
    scaleType = 1;
    if (m_displayBridge != nullptr && m_displayBridge->getDisplay() != nullptr)
        m_displayBridge->updateBlendMode(m_blendMode);
}

Slot::~Slot()
{
    detach();
    // Named with its class because virtual dispatch does not reach a derived override from a
    // destructor.
    Slot::dispose();
}

void Slot::setZOrder(float z)
{
    if (getZOrder() == z)
        return;
    // Solves for the offset that makes the three parts add up to z: with origin 2 and tween 1, a z
    // of 5 needs an offset of 2.
    offsetZOrder = z - originZOrder - tweenZOrder;
    markZOrderChanged();
}

void Slot::setBlendMode(const std::string& blendMode)
{
    if (m_blendMode == blendMode)
        return;
    m_blendMode = blendMode;
    // Without a display the mode is only remembered; setDisplay applies it when one arrives.
    if (m_displayBridge != nullptr && m_displayBridge->getDisplay() != nullptr)
        m_displayBridge->updateBlendMode(m_blendMode);
}

Object* Slot::getDisplay() const
{
    // The index is -1 before a first display is chosen and may lie past the end of the list.
    // Hiding the slot does not reset it, so a hidden slot still reports its display.
    if (m_displayIndex < 0 || static_cast<size_t>(m_displayIndex) >= m_displayList.size())
        return nullptr;
    return shownBy(m_displayList[m_displayIndex]);
}

Armature* Slot::getChildArmature() const
{
    if (m_displayIndex < 0 || static_cast<size_t>(m_displayIndex) >= m_displayList.size())
        return nullptr;
    return dynamic_cast<Armature*>(m_displayList[m_displayIndex]);
}

// Searches every entry, not just the current one, and goes down through nested armatures by way of
// Armature::shows.
bool Slot::showsArmature(const Armature* armature) const
{
    for (const Object* entry : m_displayList)
        if (const auto* child = dynamic_cast<const Armature*>(entry))
            if (child == armature || child->shows(armature))
                return true;
    return false;
}

// Returns whether entry may be put in the list. Null and entries already listed pass without a new
// claim, since a second takeOwnership would fail. The nesting test comes before the claim, so an
// armature refused there is not left marked as owned.
bool Slot::adopt(Object* entry) const
{
    if (entry == nullptr || std::find(m_displayList.begin(), m_displayList.end(), entry) != m_displayList.end())
        return true;
    // An armature shown inside itself would delete itself with its slot.
    const auto* childArmature = dynamic_cast<const Armature*>(entry);
    if (childArmature != nullptr && m_armature != nullptr
        && (childArmature == m_armature || childArmature->shows(m_armature))) {
        kite::KTLog("skeleton: slot \"%s\": an armature cannot be shown inside itself", name.c_str());
        return false;
    }
    if (!entry->takeOwnership()) {
        kite::KTLog("skeleton: slot \"%s\": the display belongs to another slot or node: not taken", name.c_str());
        return false;
    }
    ObjectLifetime::adopted(entry);
    return true;
}

void Slot::replaceEntry(Object* entry)
{
    if (!adopt(entry))
        return;
    // With no current entry the first position is used. An index past the end grows the list with
    // nulls: index 3 on a list of one makes it four long.
    if (m_displayIndex < 0)
        m_displayIndex = 0;
    if (static_cast<size_t>(m_displayIndex) >= m_displayList.size())
        m_displayList.resize(m_displayIndex + 1, nullptr);
    Object* old = m_displayList[m_displayIndex];
    // The list is changed before the old entry is handed to deleteUnlisted, which spares whatever
    // is still listed. Setting the same entry again, or replacing one of two listings of it,
    // therefore deletes nothing.
    m_displayList[m_displayIndex] = entry;
    setDisplay(shownBy(entry));
    // The bridge has let go of the old display; the slot owned it.
    deleteUnlisted({old});
}

void Slot::setDisplayValue(Object* display)
{
    replaceEntry(display);
}

void Slot::setChildArmature(Armature* armature)
{
    replaceEntry(armature);
}

void Slot::setDisplayList(const std::vector<Object*>& displays)
{
    std::vector<Object*> taken;
    // Adopts while the old list is still in place, as adopt recognizes kept entries by it. A new
    // display given twice is found in taken the second time, where adopt would refuse it as
    // already owned. Refused displays become null, so the others keep their positions.
    for (Object* display : displays)
        taken.push_back(std::find(taken.begin(), taken.end(), display) != taken.end() || adopt(display) ? display
                                                                                                      : nullptr);
    // Entries of the old list that are not in the new one are deleted.
    const std::vector<Object*> old = std::move(m_displayList);
    m_displayList = taken;
    if (m_displayIndex >= 0) {
        const int index = m_displayIndex;
        // Reset so that changeDisplay sees a change and shows the new entry even at the same
        // index. An index past the end of a shorter list is clamped there.
        m_displayIndex = -1;
        changeDisplay(index);
    }
    deleteUnlisted(old);
}

void Slot::deleteUnlisted(std::vector<Object*> entries)
{
    // Sorting brings equal pointers together for unique, so an entry listed twice is deleted once.
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    for (Object* entry : entries) {
        if (entry == nullptr || std::find(m_displayList.begin(), m_displayList.end(), entry) != m_displayList.end())
            continue;
        // The bridge must not keep showing what goes.
        Object* shown = shownBy(entry);
        if (m_displayBridge != nullptr && shown != nullptr && m_displayBridge->getDisplay() == shown)
            setDisplay(nullptr);
        delete entry;
    }
}

void Slot::markZOrderChanged()
{
    if (m_armature != nullptr)
        m_armature->slotsZOrderChanged = true;
}

void Slot::addToArmatureDisplay()
{
    if (m_armature != nullptr && m_displayBridge != nullptr) {
        m_displayBridge->addDisplay(m_armature->getDisplay(), -1);
        m_armature->slotsZOrderChanged = true;
    }
}

// A negative index takes the display off stage but keeps the current index; any other index brings
// a hidden slot back and selects an entry.
void Slot::changeDisplay(int index)
{
    if (m_displayBridge == nullptr)
        return;
    if (index < 0) {
        if (!m_isHideDisplay) {
            m_isHideDisplay = true;
            m_displayBridge->removeDisplay();
            updateChildArmatureAnimation();
        }
    } else {
        const bool unhidden = m_isHideDisplay;
        if (m_isHideDisplay) {
            m_isHideDisplay = false;
            addToArmatureDisplay();
        }
        const int count = static_cast<int>(m_displayList.size());
        if (count > 0) {
            // Clamped to the last entry: index 5 on a list of three selects 2.
            if (index >= count)
                index = count - 1;
            // An unchanged index needs no new display, but a child armature stopped by hiding has
            // to be started again. When the index does change, setDisplay does that.
            if (index == m_displayIndex) {
                if (unhidden)
                    updateChildArmatureAnimation();
            } else {
                m_displayIndex = index;
                setDisplay(shownBy(m_displayList[index]));
                // The data list may be shorter than the display list or hold nulls; origin then
                // keeps its previous value.
                if (static_cast<size_t>(index) < displayDataList.size() && displayDataList[index] != nullptr)
                    origin = displayDataList[index]->transform;
            }
        }
    }
    m_isDisplayOnStage = !m_isHideDisplay && m_displayBridge->getDisplay() != nullptr;
}

void Slot::setDisplay(Object* display)
{
    if (m_displayBridge == nullptr)
        return;
    // Read before the bridge changes: a bridge that had nothing to show must have its new display
    // added to the armature's.
    const bool hadDisplay = m_displayBridge->getDisplay() != nullptr;
    m_displayBridge->setDisplay(display);
    if (!hadDisplay)
        addToArmatureDisplay();
    updateChildArmatureAnimation();
    if (!m_isHideDisplay && m_displayBridge->getDisplay() != nullptr) {
        m_isDisplayOnStage = true;
        m_displayBridge->updateBlendMode(m_blendMode);
    } else {
        m_isDisplayOnStage = false;
    }
}

void Slot::updateChildArmatureAnimation()
{
    Armature* child = getChildArmature();
    if (child == nullptr)
        return;
    Animation* animation = child->getAnimation();
    if (animation == nullptr)
        return;
    // Hiding also clears the last state, so the child does not hold on to the clip it was playing.
    if (m_isHideDisplay) {
        animation->stop();
        animation->clearLastAnimationState();
        return;
    }
    const AnimationState* last =
        m_armature != nullptr && m_armature->getAnimation() != nullptr ? m_armature->getAnimation()->getLastAnimationState()
                                                                      : nullptr;
    // The child follows its parent: if the armature last played "walk" and the child has a clip of
    // that name, it plays that too; otherwise it uses its default play().
    if (last != nullptr && animation->hasAnimation(last->name))
        animation->gotoAndPlay(last->name);
    else
        animation->play();
}

void Slot::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    updateVisible(visible);
}

void Slot::updateVisible(bool visible)
{
    // A slot outside a bone follows its own flag alone.
    const bool parentVisible = m_parent == nullptr || m_parent->getVisible();
    // All three must hold, so showing a slot has no visible effect while its bone is hidden.
    if (m_displayBridge != nullptr)
        m_displayBridge->setVisible(parentVisible && m_visible && visible);
}

void Slot::setArmature(Armature* armature)
{
    if (armature != nullptr && showsArmature(armature)) {
        kite::KTLog("skeleton: slot \"%s\": an armature cannot be shown inside itself: the slot stays out",
                    name.c_str());
        armature = nullptr;
    }
    // The base call sets m_armature, which the code below reads. A refused armature has become
    // null by now, so the slot is taken off stage.
    DBObject::setArmature(armature);
    if (m_displayBridge == nullptr)
        return;
    if (m_armature != nullptr)
        addToArmatureDisplay();
    else
        m_displayBridge->removeDisplay();
}

void Slot::dispose()
{
    // Leaves its bone and armature even when there is nothing to show.
    DBObject::dispose();
    if (m_displayBridge == nullptr && m_displayList.empty())
        return;
    // Displays may hold each other's nodes: detach the bridge first.
    std::vector<Object*> displays;
    // The members are emptied before anything is deleted, so a call back into the slot finds no
    // list and no bridge. The empty list also means that deleteUnlisted frees every former entry,
    // and a second dispose returns early.
    displays.swap(m_displayList);
    IDisplayBridge* bridge = m_displayBridge;
    m_displayBridge = nullptr;
    if (bridge != nullptr) {
        bridge->setDisplay(nullptr);
        bridge->dispose();
    }
    deleteUnlisted(displays);
    delete bridge;
    displayDataList.clear();
    m_displayIndex = -1;
    m_isDisplayOnStage = false;
}

void Slot::update()
{
    DBObject::update();
    if (!m_isDisplayOnStage || m_displayBridge == nullptr)
        return;
    if (m_parent != nullptr) {
        const Point& pivot = m_parent->tweenPivot;
        if (pivot.x != 0 || pivot.y != 0) {
            const Matrix& parent = m_parent->globalTransformMatrix;
            // Turns the pivot by the parent's matrix without its translation. For a parent rotated
            // by 90 degrees (a 0, b 1, c -1, d 0), a pivot of 10, 0 adds 0 to tx and 10 to ty.
            globalTransformMatrix.tx += pivot.x * parent.a + pivot.y * parent.c;
            globalTransformMatrix.ty += pivot.x * parent.b + pivot.y * parent.d;
        }
    }
    m_displayBridge->updateTransform(globalTransformMatrix, global);
}

} // namespace skeleton
