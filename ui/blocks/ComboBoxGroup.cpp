/*
 * Keeps the selected index equal across the combo boxes of a group. A box's change arrives in
 * comboBoxChanged, which looks up the box's group and sets the index on the others. Adding and
 * removing a box change the group lists and the listener registrations together, and a box is
 * never owned.
 */
#include "ui/blocks/ComboBoxGroup.h"

JUCE_IMPLEMENT_SINGLETON (ComboBoxGroup)

ComboBoxGroup::~ComboBoxGroup()
{
    // Boxes still grouped at shutdown outlive the group: they must not call it afterwards.
    for (const auto& group : groups)
        for (auto* box : group->boxes)
            box->removeListener (this);

    clearSingletonInstance();
}

void ComboBoxGroup::addComboBox (int groupId, juce::ComboBox* box)
{
    if (box == nullptr)
        return;

    Group* group = nullptr;

    for (auto& each : groups)
        if (each->groupId == groupId)
        {
            group = each.get();
            break;
        }

    if (group == nullptr)
    {
        groups.push_back (std::make_unique<Group> (Group { groupId, {} }));
        group = groups.back().get();
    }

    group->boxes.add (box);
    box->addListener (this);
}

void ComboBoxGroup::removeComboBox (juce::ComboBox* box)
{
    if (box == nullptr)
        return;

    box->removeListener (this);

    for (auto it = groups.begin(); it != groups.end(); ++it)
    {
        if ((*it)->boxes.contains (box))
        {
            (*it)->boxes.removeFirstMatchingValue (box);

            if ((*it)->boxes.isEmpty())
                groups.erase (it);

            // The erase leaves the iterator invalid, so the walk has to stop here.
            return;
        }
    }
}

ComboBoxGroup::Group* ComboBoxGroup::findGroupOf (juce::ComboBox* box)
{
    for (auto& each : groups)
        if (each->boxes.contains (box))
            return each.get();

    return nullptr;
}

void ComboBoxGroup::comboBoxChanged (juce::ComboBox* box)
{
    auto* group = findGroupOf (box);

    if (group == nullptr || juce::ModifierKeys::getCurrentModifiers().isAltDown())
        return;

    const int index = box->getSelectedItemIndex();

    // The notification also reaches the other boxes' own listeners, this group among them. That
    // echo dies out because a JUCE combo box sends nothing when it is given the selection it
    // already has.
    for (auto* other : group->boxes)
        if (other != box)
            other->setSelectedItemIndex (index, juce::sendNotificationAsync);
}

juce::Array<juce::ComboBox*> ComboBoxGroup::getBoxes (int groupId) const
{
    for (const auto& each : groups)
        if (each->groupId == groupId)
            return each->boxes;

    return {};
}
