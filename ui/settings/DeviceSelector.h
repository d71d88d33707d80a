#pragma once

#include "ui/binding/MixerConnection.h"
#include "ui/binding/PropertyChangeListener.h"
#include "ui/look/VexaLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class DeviceSelector;

/** Keeps one unit's item text in the unit chooser in step with the unit's name. */
class DeviceListNameChangeHandler : public PropertyChangeListener
{
public:
    DeviceListNameChangeHandler (int index, DMixer::CMxObject* unit, DeviceSelector& selector);

    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;

    DMixer::CMxObject* getUnit() const noexcept { return unit; }

private:
    const int index;
    DMixer::CMxObject* const unit;
    DeviceSelector& selector;
};

/** The look of the unit chooser: its drop-down list in the text face at height 14. */
class DeviceSelectorLookAndFeel : public VexaLookAndFeel
{
public:
    juce::Font getPopupMenuFont() override;
};

/** The unit chooser of the Interface settings page ("Device Selector"): every unit of the session (item id =
    position + 1), the unit last asked for selected; while that unit is online its name can be edited in the box,
    which renames the unit (the box's listeners are not told of a rename). It rebuilds its list when the root
    reports a changed device list or a finished load. */
class DeviceSelector : public juce::ComboBox, public MixerConnection, public PropertyChangeListener
{
public:
    DeviceSelector();
    ~DeviceSelector() override;

    /** Makes the box show a unit: remembers its hardware id and, when it is listed, selects it again. */
    void selectUnit (DMixer::CMxObject* unit);

    /** The unit of the selected item (of the last one while the text is being edited), or null. */
    DMixer::CMxObject* getSelectedUnit();

    /** Lists the root's units again and selects the one asked for last. */
    void rebuildList();

    /** Only stores the unit. */
    void attachToMixerObject (DMixer::CMxObject* unit) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void lookAndFeelChanged() override;

    /** The user edited the box's text: renames the selected unit. */
    void renameSelectedUnit (const juce::String& newName);

    /** Sets the text of a unit's item (called by the unit's follower). */
    void changeUnitName (int index, const juce::String& name);

private:
    void registerOnRoot();
    juce::Label* findTextLabel() const;
    void clearList();
    void showEmptyText();

    DeviceSelectorLookAndFeel look;
    int lastIndex = -1;
    uint64_t wantedHardwareId = 0;
    std::vector<std::unique_ptr<DeviceListNameChangeHandler>> followers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelector)
};
