#include "ui/blocks/ComboBoxGroup.h"

#include <gtest/gtest.h>

TEST (ComboBoxGroupTest, BoxesThatOutliveTheGroupNoLongerCallIt)
{
    juce::ComboBox first, second;

    for (auto* box : { &first, &second })
    {
        box->addItem ("A", 1);
        box->addItem ("B", 2);
        ComboBoxGroup::getInstance()->addComboBox (7, box);
    }

    first.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (second.getSelectedId(), 2);

    // As at shutdown: the group goes while its boxes are still there; a change then reaches no deleted group.
    ComboBoxGroup::deleteInstance();
    first.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (second.getSelectedId(), 2);
    EXPECT_EQ (ComboBoxGroup::getInstanceWithoutCreating(), nullptr);
}
