/*
 * Lists the units under the mixer root in a combo box and lets the user rename the selected one in
 * place. rebuildList empties the list, makes an item and a name follower per unit, and selects the
 * unit whose hardware id selectUnit stored, so the selection survives a rebuild. A rename goes
 * from the box's label to the unit's name property and returns through the follower, which updates
 * the item. lastIndex keeps the position for the time when the edited text matches no item.
 */
#include "ui/settings/DeviceSelector.h"

#include "engine/MixerServer.h"
#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "model/MixerFactory.h"

DeviceListNameChangeHandler::DeviceListNameChangeHandler (int position, DMixer::CMxObject* mixer, DeviceSelector& owner)
    : index (position)
    , unit (mixer)
    , selector (owner)
{
    addPropertyListener (kPropDeviceName, unit);
}

void DeviceListNameChangeHandler::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    if (propertyId == kPropDeviceName)
        selector.changeUnitName (index, value.asString());
}

//==============================================================================
juce::Font DeviceSelectorLookAndFeel::getPopupMenuFont()
{
    return getTextFont().withHeight (14.0f);
}

//==============================================================================
DeviceSelector::DeviceSelector()
    : juce::ComboBox ("Device Selector")
{
    setJustificationType (juce::Justification::centred);
    setTextWhenNothingSelected ("None");
    setTextWhenNoChoicesAvailable ("No Devices");
    // This runs lookAndFeelChanged, which puts the rename handler on the label.
    setLookAndFeel (&look);
    registerOnRoot();
    rebuildList();
}

DeviceSelector::~DeviceSelector()
{
    followers.clear();
    removeAllPropertyListeners();
    // The look is a member and is destroyed before the ComboBox base, so the box must drop it
    // here.
    setLookAndFeel (nullptr);
}

void DeviceSelector::registerOnRoot()
{
    if (auto* root = MixerServer::GetRoot())
    {
        addPropertyListener (kPropMixerState, root);
        addPropertyListener (kPropDeviceListChanged, root);
    }
}

void DeviceSelector::clearList()
{
    // The items go first, because showEmptyText chooses its text by their count.
    clear (juce::dontSendNotification);
    followers.clear();
    showEmptyText();
}

void DeviceSelector::showEmptyText()
{
    // The framework draws the nothing-selected text in the box; an empty list says so instead.
    setTextWhenNothingSelected (getNumItems() == 0 ? "No Devices" : "None");
}

void DeviceSelector::rebuildList()
{
    clearList();
    auto* root = MixerServer::GetRoot();

    if (root == nullptr)
        return;

    for (int i = 0, n = root->NumChildrenOfType (kMixer); i < n; ++i)
    {
        auto* unit = root->FindChild (kMixer, i);

        if (unit == nullptr)
            continue;

        CMxValueBuffer name;
        unit->GetPropertyValue (kPropDeviceName, name.data());
        auto text = CMxValueBuffer::GetString (name.data());

        // An unnamed unit shows a blank and its type's name.
        if (text.isEmpty())
            text = " (" + MixerFactory::getInstance()->GetMixerTypeName (unit->GetIntValue (kPropMixerTypeId)) + ")";

        // Ids start at 1, as juce::ComboBox keeps 0 for no selection: the unit at position 2 gets
        // id 3, which changeUnitName finds again as index + 1.
        addItem (text, i + 1);
        followers.push_back (std::make_unique<DeviceListNameChangeHandler> (i, unit, *this));

        // The hardware id is compared rather than the pointer, so a unit is found again even if
        // its object was replaced. If several units share the id, the last one listed stays
        // selected.
        if ((uint64_t) unit->GetInt64Value (kPropDeviceHwID) == wantedHardwareId)
        {
            setSelectedItemIndex (i, juce::dontSendNotification);
            lastIndex = i;
            setEditableText (unit->GetBoolValue (kPropDeviceOnline));
            attachToMixerObject (unit);
        }
    }

    showEmptyText();
}

void DeviceSelector::selectUnit (DMixer::CMxObject* unit)
{
    if (unit == nullptr)
        return;

    // Stored before the search, so that a unit not yet listed is selected by a later rebuild.
    wantedHardwareId = (uint64_t) unit->GetInt64Value (kPropDeviceHwID);

    for (size_t i = 0; i < followers.size(); ++i)
    {
        if (followers[i]->getUnit() == unit)
        {
            // Detaching empties the followers being searched, so the loop must not go on after
            // this. It also clears the stored unit, hence the attach that follows it.
            detachFromMixerObject();
            lastIndex = (int) i;
            attachToMixerObject (unit);
            rebuildList();
            return;
        }
    }
}

DMixer::CMxObject* DeviceSelector::getSelectedUnit()
{
    // juce::ComboBox reports -1 while its text differs from the selected item's, as during a
    // rename; the last known position then stands in.
    auto index = getSelectedItemIndex();

    if (index < 0)
        index = lastIndex;
    else
        lastIndex = index;

    auto* root = MixerServer::GetRoot();

    if (root == nullptr || index < 0 || index >= root->NumChildrenOfType (kMixer))
        return nullptr;

    return root->FindChild (kMixer, index);
}

void DeviceSelector::attachToMixerObject (DMixer::CMxObject* unit)
{
    MixerConnection::attachToMixerObject (unit);
}

void DeviceSelector::detachFromMixerObject()
{
    // This drops the registrations on the root as well, so registerOnRoot has to follow, or the
    // box would not hear of the next load.
    removeAllPropertyListeners();
    clearList();
    registerOnRoot();
    MixerConnection::detachFromMixerObject();
}

void DeviceSelector::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    if (propertyId == kPropDeviceListChanged)
    {
        rebuildList();
        return;
    }

    if (propertyId != kPropMixerState)
        return;

    const auto state = value.asInt();

    if (state == kMixerStateRunning)
        rebuildList();
    else if (state == kMixerStateClearing)
        detachFromMixerObject();
}

void DeviceSelector::lookAndFeelChanged()
{
    // The base call makes a new label and sets its own text handler, so the handler below must be
    // set after it and again on each change of look.
    juce::ComboBox::lookAndFeelChanged();

    // An edit of the text renames the unit at once instead of telling the box's listeners of a change.
    if (auto* label = findTextLabel())
    {
        juce::Component::SafePointer<juce::Label> safeLabel (label);
        label->onTextChange = [this, safeLabel]
        {
            if (safeLabel != nullptr)
                renameSelectedUnit (safeLabel->getText());
        };
    }
}

juce::Label* DeviceSelector::findTextLabel() const
{
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

void DeviceSelector::renameSelectedUnit (const juce::String& newName)
{
    if (auto* unit = getSelectedUnit())
    {
        // The item's text is left alone here; it follows when the unit's follower hears of the new
        // name.
        CMxValueBuffer name;
        CMxValueBuffer::PutString (name.data(), newName);
        (void) unit->SetPropertyValue (kPropDeviceName, name.data(), 0);
    }
}

void DeviceSelector::changeUnitName (int index, const juce::String& name)
{
    changeItemText (index + 1, name);

    // The box shows the new name of its unit at once.
    auto* label = findTextLabel();

    // Changing the item leaves the old text in the box, so the selected index reads -1 and
    // selecting the item again brings the new text in. After a rename typed in the box the two
    // already match and nothing is done; text still being edited is not overwritten.
    if (index == lastIndex && getSelectedItemIndex() < 0 && label != nullptr && ! label->isBeingEdited())
        setSelectedItemIndex (index, juce::dontSendNotification);
}
