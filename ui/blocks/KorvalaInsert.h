#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/blocks/QXInsertSelector.h"
#include "ui/widgets/ImageStripButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

class PluginWindow;

/** One plug-in slot of a channel: a name button showing the loaded plug-in and an enable switch for its power.
    The same slot serves the insert effects (bound to an effect object) and the preamp plug-in of an input (bound
    to the input), through the four property ids it is given. A plain click on a loaded slot opens the plug-in's
    editor; otherwise the slot's plug-in menu offers the editor, copy and paste, bypassing, enabling and removing
    plug-ins across the channel, the unit or every unit, and the plug-ins that can be loaded. Message thread only.
*/
class KorvalaInsert : public MixerBlockComponent, public juce::Button::Listener
{
public:
    /** Slot kinds, as the plug-in manager knows them. */
    enum SlotKind
    {
        insertSlot = 0,
        preampSlot = 2
    };

    /** Menu command ids (plug-ins follow from MixerPluginManager::menuItemBase). */
    enum Command
    {
        removePlugInCommand = 1,
        showEditorCommand = 2,
        showChannelStripCommand = 3,
        copyCommand = 10,
        pasteCommand = 20,
        removeChannelInsertsCommand = 30,
        removeAllInsertsCommand = 31,
        removeAllPreampsCommand = 33,
        bypassChannelInsertsCommand = 40,
        bypassAllInsertsCommand = 41,
        enableChannelInsertsCommand = 42,
        enableAllInsertsCommand = 43,
        bypassAllPreampsCommand = 44,
        enableAllPreampsCommand = 45
    };

    /** The size of a slot. */
    static constexpr int slotWidth = 73, slotHeight = 18;

    /** A slot showing the state of the object (not attached; its block attaches it). */
    KorvalaInsert (DMixer::CMxObject* object, int instanceProperty, int existsProperty, int nameProperty,
                   int powerProperty, const juce::String& slotName, int slotKind);
    ~KorvalaInsert() override;

    /** Stores the property ids and shows the state of the object given at construction. */
    void setPropertyIds (int instanceProperty, int existsProperty, int nameProperty, int powerProperty);

    void paint (juce::Graphics&) override {}
    void resized() override;
    void attachToMixerObject (DMixer::CMxObject* object) override;
    /** Closes the loaded plug-in's editor windows, then unbinds. */
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void buttonClicked (juce::Button* button) override;

    /** The selector shows the text shortened to six characters, with the whole text as its tooltip. */
    void setSelectorText (const juce::String& text);
    /** Empties the slot (not undoable). */
    void removePlugIn();
    /** Shows (or, with findOnly, only finds) the editor window of an instance near the selector and brings it
        to the front unless hidden. */
    void openEditor (juce::AudioPluginInstance* instance, bool hidden, bool findOnly);
    /** Titles a plug-in window after the channel, and the slot and plug-in unless it is the channel strip. */
    void setWindowTitle (PluginWindow* window, bool channelStrip);

    /** A press on the selector: opens the editor of a loaded slot on a plain click (the channel strip with
        Ctrl), or shows the plug-in menu and returns; the command chosen in it is carried out when chosen. */
    void showPlugInMenu (QXInsertSelector* selector, const juce::MouseEvent& e, bool forceMenu);
    /** The command a press with these modifiers runs without a menu (showEditorCommand or
        showChannelStripCommand); 0 when the menu is to be shown. */
    int getClickCommand (juce::ModifierKeys modifiers, bool forceMenu);
    /** The slot's plug-in menu as it would show now, in the given look (may be null). */
    juce::PopupMenu createPlugInMenu (juce::LookAndFeel* lookAndFeel);
    /** Carries out a menu command or loads the plug-in of a plug-in menu item. */
    void performCommand (int commandId);

    /** The plug-in in the slot; null when empty or unbound. */
    juce::AudioPluginInstance* getInstance();
    /** True when bound and the slot holds a plug-in. */
    bool isLoaded();

private:
    void refresh();
    void showState (DMixer::CMxObject* object);
    /** Hands a plug-in (or none) to the slot; true when the slot now holds that plug-in. */
    bool setInstanceProperty (juce::AudioPluginInstance* instance);
    void openChannelStrip();
    juce::Point<int> getEditorAnchor() const;
    CMxBase* getChannel();
    juce::String getChannelName();

    int instanceProperty = 0, existsProperty = 0, nameProperty = 0, powerProperty = 0;
    juce::String slotName;
    int slotKind;
    DMixer::CMxObject* constructionObject;
    QXInsertSelector selector;
    juce::ImageStripButton enableButton { "Insert Enable" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaInsert)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    const juce::String& getSlotName() const noexcept { return slotName; }
    int getSlotKind() const noexcept { return slotKind; }
    QXInsertSelector& getSelector() noexcept { return selector; }
    juce::ImageStripButton& getEnableButton() noexcept { return enableButton; }
};
