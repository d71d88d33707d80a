#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** Ties combo boxes into groups that keep the same selected index: choosing an item on one box of a group
    chooses it on every other box of the group, unless Alt is held. One instance serves the whole process, made
    with the first box added and deleted at shutdown; the boxes are not owned. Message thread only. */
class ComboBoxGroup : public juce::ComboBox::Listener, private juce::DeletedAtShutdown
{
public:
    ~ComboBoxGroup() override;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ComboBoxGroup)

    /** Adds a box to the first group of the id (a new group at the end when there is none) and follows it. */
    void addComboBox (int groupId, juce::ComboBox* box);
    /** Stops following a box and takes it out of its group; a group left empty goes. */
    void removeComboBox (juce::ComboBox* box);

    void comboBoxChanged (juce::ComboBox* box) override;

private:
    struct Group
    {
        int groupId;
        juce::Array<juce::ComboBox*> boxes;
    };

    Group* findGroupOf (juce::ComboBox* box);

    std::vector<std::unique_ptr<Group>> groups;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The boxes of the first group of an id, in order of addition; empty for none. */
    juce::Array<juce::ComboBox*> getBoxes (int groupId) const;
};
