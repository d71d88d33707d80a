/*
 * Shows one plug-in slot of a mixer channel as a name button with a power switch, and carries out
 * what the user picks for it. The mixer object holds the slot's state in four properties (plug-in
 * pointer, exists flag, name, power), whose ids are given to the slot. After attaching,
 * notifications for the last three drive the display, while user actions write properties back to
 * the object. Modifier clicks and menu choices both end in performCommand(), which finds the
 * channel, mixer and root by walking up the parents. A plug-in is handed over through
 * setInstanceProperty(), so that ownership is settled in one place.
 */
#include "ui/blocks/KorvalaInsert.h"

#include "mixer/plugins/MixerPluginManager.h"
#include "ui/PluginWindow.h"
#include "model/CMxValueBuffer.h"
#include "platform/text/NameText.h"
#include "ui/blocks/BlockSupport.h"
#include "ui/look/VexaPopupLookAndFeel.h"

namespace
{
// The name button, and the enable switch at its right, one pixel taller than the slot.
const juce::Rectangle<int> insertSelectorBounds { 1, 0, 50, 18 }, insertEnableButtonBounds { 51, 0, 21, 19 };

// Returns null for a missing object, a failed read and an empty slot alike, so callers can't tell
// these apart. The cast is unchecked: propertyId has to name a property that holds an
// AudioPluginInstance pointer.
juce::AudioPluginInstance* pointerValue (CMxBase* object, int propertyId)
{
    CMxValueBuffer value;

    if (object == nullptr || object->GetPropertyValue (propertyId, value.data()) != kMxSuccess)
        return nullptr;

    return static_cast<juce::AudioPluginInstance*> (CMxValueBuffer::GetPointer (value.data()));
}

// The result is dropped on purpose, so that one object refusing the write does not stop a sweep
// over many. The object itself must not be null; the sweeps test each child before they call this.
void setNullPointer (CMxBase* object, int propertyId)
{
    CMxValueBuffer none;
    CMxValueBuffer::PutPointer (none.data(), nullptr);
    (void) object->SetPropertyValue (propertyId, none.data(), 0);
}

/** The mixers a command for every unit reaches: the slot's mixer, or every mixer of the root under mix merge. */
juce::Array<CMxBase*> affectedMixers (CMxBase* mixer, CMxBase* root)
{
    juce::Array<CMxBase*> mixers;

    // The root is dereferenced without a test, so callers check it first. With a root of three
    // mixers, merge on gives all three and merge off gives just the one passed in.
    if (root->GetBoolValue (kPropMixMerge))
    {
        for (int i = 0; i < root->NumChildrenOfType (kMixer); ++i)
            if (auto* each = root->FindChild (kMixer, i))
                mixers.add (each);
    }
    else
    {
        mixers.add (mixer);
    }

    return mixers;
}

/** Every effect child of a channel. */
template <typename Action>
void forEachEffect (CMxBase* channel, Action action)
{
    for (int i = 0; i < channel->NumChildrenOfType (kEffect); ++i)
        if (auto* effect = channel->FindChild (kEffect, i))
            action (effect);
}

/** Every effect child of every channel of a kind in a mixer. */
template <typename Action>
void forEachEffectOf (CMxBase* mixer, int channelType, Action action)
{
    for (int i = 0; i < mixer->NumChildrenOfType (channelType); ++i)
        if (auto* channel = mixer->FindChild (channelType, i))
            forEachEffect (channel, action);
}

// Strips the same prefixes as the slot's button text, so a plug-in reads alike in the menu and on
// the slot.
juce::String quoted (const juce::String& name)
{
    return "\"" + NameText::stripPlugInNamePrefixes (name) + "\"";
}
} // namespace

// Shows the object's state but registers no listeners; the slot follows changes only after
// attachToMixerObject().
KorvalaInsert::KorvalaInsert (DMixer::CMxObject* object, int instance, int exists, int name, int power,
                              const juce::String& nameOfSlot, int kindOfSlot)
    : slotName (nameOfSlot)
    , slotKind (kindOfSlot)
    , constructionObject (object)
    , selector (*this, "Insert")
{
    addAndMakeVisible (selector);

    enableButton.setClickingTogglesState (true);
    enableButton.setFilmstrip (juce::Filmstrip::fromArtwork ("enable_button.png", 21, 19));
    enableButton.addListener (this);
    addAndMakeVisible (enableButton);

    setSize (slotWidth, slotHeight);
    // Comes last because it draws the slot at once: it reads through constructionObject, which is
    // cleared right after, and writes to the two child controls set up above.
    setPropertyIds (instance, exists, name, power);

    // Only the first display reads the object before attaching; it may be gone by the next call.
    constructionObject = nullptr;
}

KorvalaInsert::~KorvalaInsert()
{
    // Done here and not left to the base class, because detaching closes the plug-in's editor
    // windows and redraws the selector and switch, which are gone once this destructor has
    // finished.
    detachFromMixerObject();
    enableButton.removeListener (this);
}

// Call this before attaching when the ids change: attachToMixerObject() registers listeners for
// the ids it finds at that moment, and this method only stores the new ones and redraws.
void KorvalaInsert::setPropertyIds (int instance, int exists, int name, int power)
{
    instanceProperty = instance;
    existsProperty = exists;
    nameProperty = name;
    powerProperty = power;
    // Once construction is over the fallback is null, so an unattached slot is drawn as empty.
    showState (getMixerObject() != nullptr ? getMixerObject() : constructionObject);
}

void KorvalaInsert::resized()
{
    selector.setBounds (insertSelectorBounds);
    enableButton.setBounds (insertEnableButtonBounds);
}

// The base class takes the object first, since the listeners and the final refresh() work on the
// attached object. The refresh reads the present state at once instead of waiting for a change.
// The instance property gets no listener because nothing drawn depends on it directly.
void KorvalaInsert::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);
    addPropertyListener (existsProperty);
    addPropertyListener (nameProperty);
    addPropertyListener (powerProperty);
    refresh();
}

void KorvalaInsert::detachFromMixerObject()
{
    // The windows must be closed while the object is still attached: getInstance() reads the
    // pointer through it and finds nothing afterwards. The destructor takes this path too, so an
    // open editor does not outlive its slot.
    if (getMixerObject() != nullptr && getBoolProperty (existsProperty))
        if (auto* instance = getInstance())
            PluginWindow::CloseWindowsFor (instance);

    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
    refresh();
}

void KorvalaInsert::refresh()
{
    showState (getMixerObject());
}

// Takes the object as a parameter because the constructor draws before getMixerObject() has
// anything to return. The toggle is set without notification; otherwise JUCE would call
// buttonClicked() and the display would write the power property back.
void KorvalaInsert::showState (DMixer::CMxObject* object)
{
    if (object != nullptr && object->GetBoolValue (existsProperty))
    {
        enableButton.setEnabled (true);
        enableButton.setToggleState (object->GetBoolValue (powerProperty), juce::dontSendNotification);
        setSelectorText (
            NameText::stripPlugInNamePrefixes (BlockSupport::asBase (object)->GetStringValue (nameProperty)));
    }
    else
    {
        enableButton.setEnabled (false);
        enableButton.setToggleState (false, juce::dontSendNotification);
        setSelectorText ({});
    }
}

// Uses the value that arrives with the notification and does not redraw the whole slot. A change
// of the exists flag leaves the text alone, which changes with the name's own notification.
void KorvalaInsert::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    if (propertyId == existsProperty)
    {
        const bool exists = value.asBool();
        enableButton.setEnabled (exists);
        // The message carries only the exists flag, so power is read from the object. An empty
        // slot shows its switch off even if its power property is still true.
        enableButton.setToggleState (exists && getBoolProperty (powerProperty), juce::dontSendNotification);
    }
    else if (propertyId == nameProperty)
    {
        setSelectorText (NameText::stripPlugInNamePrefixes (value.asString()));
    }
    else if (propertyId == powerProperty)
    {
        enableButton.setToggleState (value.asBool(), juce::dontSendNotification);
    }
}

void KorvalaInsert::buttonClicked (juce::Button* button)
{
    // JUCE flips a toggling button before it calls its listeners, so the state read here is
    // already the new one.
    if (button == &enableButton)
        setBoolProperty (powerProperty, enableButton.getToggleState(), true);
}

// The button has room only for a shortened name, so the tooltip keeps the full text. An empty
// string clears both.
void KorvalaInsert::setSelectorText (const juce::String& text)
{
    selector.setButtonText (NameText::abbreviateName (text, 6));
    selector.setTooltip (text);
}

// The pointer is borrowed: the mixer object keeps ownership, and replacing or removing the plug-in
// may end its life.
juce::AudioPluginInstance* KorvalaInsert::getInstance()
{
    return pointerValue (BlockSupport::asBase (getMixerObject()), instanceProperty);
}

// Goes by the exists flag, whereas removePlugIn() goes by the pointer itself.
bool KorvalaInsert::isLoaded()
{
    return getMixerObject() != nullptr && getBoolProperty (existsProperty);
}

void KorvalaInsert::removePlugIn()
{
    if (getMixerObject() != nullptr && getInstance() != nullptr)
        setInstanceProperty (nullptr);
}

// Takes ownership of the plug-in whatever the result, so after false the caller must not touch the
// pointer again. Passing null empties the slot and also returns false, since the result means
// "this plug-in is now in the slot".
bool KorvalaInsert::setInstanceProperty (juce::AudioPluginInstance* instance)
{
    // The slot's object owns what it is handed and deletes a plug-in it refuses; without an object nothing
    // takes the plug-in over, and it would be lost with its resources.
    if (getMixerObject() == nullptr)
    {
        MixerPluginManager::DeletePlugin (instance);
        return false;
    }

    CMxValueBuffer value;
    CMxValueBuffer::PutPointer (value.data(), instance);
    setProperty (instanceProperty, value.data(), false);
    // Reading the property back shows whether the object accepted the plug-in. Only addresses are
    // compared, so this is valid even if a refused plug-in has already been deleted.
    return instance != nullptr && getInstance() == instance;
}

//==============================================================================
CMxBase* KorvalaInsert::getChannel()
{
    // For a slot bound to an effect this is the channel. A slot bound to the input itself gets the
    // input's parent, the mixer, which getChannelName() and performCommand() allow for.
    return BlockSupport::parentOf (getMixerObject());
}

juce::String KorvalaInsert::getChannelName()
{
    // An insert slot is bound to its effect object, whose own name says nothing: the channel names the window.
    auto* bound = BlockSupport::asBase (getMixerObject());
    // A slot bound to an input is already at its channel; going to the parent would title the
    // window with the mixer's name.
    auto* channel = (bound != nullptr && bound->GetObjectType() == kInput) ? bound : getChannel();

    if (channel == nullptr)
        return {};

    auto name = channel->GetStringValue (kPropName);

    if (channel->GetObjectType() == kInput && channel->GetBoolValue (kPropStereo))
    {
        // Cuts off the trailing digits by comparing lengths. A stereo input named "Input 7" trims
        // to "Input " (6 of 7 characters), leaving "7"; that is odd, so the name becomes "Input
        // 7/8". "Input 8" is even and "Vocals" has no digits, so both stay as they are.
        const auto digits = name.getLastCharacters (name.length() - name.trimCharactersAtEnd ("0123456789").length());
        const auto number = digits.getIntValue();

        if (digits.isNotEmpty() && number % 2 == 1)
            name << "/" << (number + 1);
    }

    return name;
}

// With channel "Input 3", slot name "Insert A" and plug-in "Reverb", the title is "Input 3, Insert
// A: Reverb", or "Input 3 Channel Strip" for the shared window.
void KorvalaInsert::setWindowTitle (PluginWindow* window, bool channelStrip)
{
    if (window == nullptr)
        return;

    const auto name = getChannelName();

    if (channelStrip)
        window->setName (name + " Channel Strip");
    else
        window->setName (name + ", " + slotName + ": "
                         + NameText::stripPlugInNamePrefixes (
                             getMixerObject() != nullptr
                                 ? BlockSupport::asBase (getMixerObject())->GetStringValue (nameProperty)
                                 : juce::String()));
}

juce::Point<int> KorvalaInsert::getEditorAnchor() const
{
    // The centre of the name button in screen coordinates: with its 50 by 18 bounds, 25 right and
    // 9 down from its corner.
    return selector.getScreenPosition() + juce::Point<int> (selector.getWidth() / 2, selector.getHeight() / 2);
}

// With findOnly no window is created, and the call ends quietly if none is open. With hidden a new
// window is created and titled but neither shown nor raised.
void KorvalaInsert::openEditor (juce::AudioPluginInstance* instance, bool hidden, bool findOnly)
{
    if (instance == nullptr)
        return;

    const auto anchor = getEditorAnchor();
    PluginWindow* window = nullptr;
    // Starts true so that a window from FindWindowFor(), which doesn't report this, counts as
    // already titled and is not set up again.
    bool existed = true;

    if (findOnly)
        window = PluginWindow::FindWindowFor (instance);
    else
        window = PluginWindow::GetWindowFor (instance, anchor.x, anchor.y, existed);

    if (window == nullptr)
        return;

    if (! existed)
    {
        setWindowTitle (window, false);

        if (! hidden)
            window->setVisible (true);
    }

    if (! hidden)
        window->toFront (true);
}

// Gathers the editors of all effects on the channel into one window, in child order.
void KorvalaInsert::openChannelStrip()
{
    auto* channel = getChannel();

    if (channel == nullptr)
        return;

    // Shown only after the channel test, so the early return can't leave the wait cursor on. The
    // returns further down leave a lambda, not this method, so the hide at the end is still
    // reached.
    juce::MouseCursor::showWaitCursor();

    // A JUCE processor has one active editor at a time, so separate windows have to go before the
    // editors can be placed in the shared one.
    forEachEffect (channel, [] (CMxBase* effect)
                   { PluginWindow::CloseWindowsFor (pointerValue (effect, kPropEffectInstance)); });

    // Plug-ins without an editor are left out; the window opens on the first that has one.
    const auto anchor = getEditorAnchor();
    // Shared by reference across the calls below: while it is null, each effect tries to create
    // the window; once one succeeds, later effects add their editors to it.
    PluginWindow* window = nullptr;

    forEachEffect (channel,
                   [&] (CMxBase* effect)
                   {
                       auto* instance = pointerValue (effect, kPropEffectInstance);

                       if (instance == nullptr)
                           return;

                       if (window == nullptr)
                       {
                           bool existed = false;
                           window = PluginWindow::GetWindowFor (instance, anchor.x, anchor.y, existed);

                           if (window != nullptr)
                               setWindowTitle (window, true);
                       }
                       else if (instance->hasEditor())
                       {
                           PluginWindow::AddEditor (instance, window);
                       }
                   });

    // Shown only when every editor has been added, so it appears complete. It is still null if no
    // effect on the channel gave a window.
    if (window != nullptr)
    {
        window->setVisible (true);
        window->toFront (true);
    }

    juce::MouseCursor::hideWaitCursor();
}

//==============================================================================
int KorvalaInsert::getClickCommand (juce::ModifierKeys modifiers, bool forceMenu)
{
    // Zero means "show the menu". An empty slot has nothing to open, and a popup click wins over
    // the command key. On a loaded slot a plain click gives the editor and a command click the
    // channel strip, except on a preamp slot, which has no strip and gives the editor for both.
    if (! isLoaded() || modifiers.isPopupMenu() || forceMenu)
        return 0;

    return (modifiers.isCommandDown() && slotKind != preampSlot) ? showChannelStripCommand : showEditorCommand;
}

// The id of the chosen item goes to performCommand(), so each command offered here needs a case
// there.
juce::PopupMenu KorvalaInsert::createPlugInMenu (juce::LookAndFeel* lookAndFeel)
{
    auto* manager = MixerPluginManager::getInstance();
    const bool loaded = isLoaded();
    const auto& clipboard = manager->GetClipboardDescription();
    // A preamp slot takes only what was copied from a preamp slot, while the other slots take
    // whatever the clipboard holds.
    const bool pasteable =
        clipboard.name.isNotEmpty() && (slotKind != preampSlot || manager->GetClipboardKind() == preampSlot);

    juce::PopupMenu menu, options;
    menu.setLookAndFeel (lookAndFeel);
    options.setLookAndFeel (lookAndFeel);

    if (loaded)
    {
        menu.addItem (removePlugInCommand, "Remove Plug-In");
        menu.addItem (showEditorCommand, "Show Editor");
    }

    if (loaded && slotKind != preampSlot)
    {
        options.addItem (showChannelStripCommand, "Show Channel Strip Editor");
        options.addSeparator();
    }

    if (loaded)
    {
        options.addItem (copyCommand,
                         "Copy "
                             + quoted (getMixerObject() != nullptr
                                           ? BlockSupport::asBase (getMixerObject())->GetStringValue (nameProperty)
                                           : juce::String()));
        options.addSeparator();
    }

    if (pasteable)
    {
        options.addItem (pasteCommand, "Paste " + quoted (clipboard.name));
        options.addSeparator();
    }

    if (slotKind == preampSlot)
    {
        options.addItem (bypassAllPreampsCommand, "Bypass All Preamp Plug-Ins");
        options.addItem (enableAllPreampsCommand, "Enable All Preamp Plug-Ins");
        options.addSeparator();
        options.addItem (removeAllPreampsCommand, "Remove All Preamp Plug-Ins");
    }
    else
    {
        options.addItem (bypassChannelInsertsCommand, "Bypass All Insert Plug-Ins On This Channel");
        options.addItem (enableChannelInsertsCommand, "Enable All Insert Plug-Ins On This Channel");
        options.addItem (bypassAllInsertsCommand, "Bypass All Insert Plug-Ins");
        options.addItem (enableAllInsertsCommand, "Enable All Insert Plug-Ins");
        options.addSeparator();
        options.addItem (removeChannelInsertsCommand, "Remove All Insert Plug-Ins On This Channel");
        options.addItem (removeAllInsertsCommand, "Remove All Insert Plug-Ins");
    }

    // JUCE copies the submenu when it is added, so options must be complete by now; later items
    // would not appear.
    menu.addSubMenu ("Options", options);
    menu.addSeparator();

    // These ids share one number range with the commands above. performCommand() treats an id it
    // has no case for as a plug-in to create, so they must not collide with a command's id or be
    // 0.
    for (const auto& item : manager->GetPluginMenuItems (slotKind))
        menu.addItem (item.itemId, item.text);

    return menu;
}

void KorvalaInsert::showPlugInMenu (QXInsertSelector* selectorPressed, const juce::MouseEvent& e, bool forceMenu)
{
    // A click that maps directly to a command runs it at once, and no menu is built.
    if (const auto command = getClickCommand (e.mods, forceMenu); command != 0)
    {
        performCommand (command);
        return;
    }

    // The menu shows without a loop of its own; the look lives as long as the menu, held by its callback.
    auto lookAndFeel = std::make_shared<VexaPopupLookAndFeel> (16.0f);
    createPlugInMenu (lookAndFeel.get())
        .showMenuAsync (
            juce::PopupMenu::Options().withTargetComponent (selectorPressed != nullptr ? selectorPressed : &selector),
            [self = juce::Component::SafePointer<KorvalaInsert> (this), lookAndFeel] (int chosen)
            {
                // The slot may be deleted while its menu is open, in which case the choice is
                // dropped. Dismissing the menu gives 0, which performCommand() ignores.
                if (self != nullptr)
                    self->performCommand (chosen);
            });
}

void KorvalaInsert::performCommand (int commandId)
{
    auto* bound = BlockSupport::asBase (getMixerObject());
    auto* channel = getChannel();
    // An insert slot climbs from effect to channel to mixer to root. A preamp slot is bound to the
    // input, one level higher, so what getChannel() returned is already its mixer.
    auto* mixer = slotKind == preampSlot ? channel : BlockSupport::parentOf (channel);
    auto* root = BlockSupport::parentOf (mixer);
    auto* manager = MixerPluginManager::getInstance();

    // Guards the commands that sweep whole mixers, since affectedMixers() uses the root unchecked.
    // The commands for one channel need only the channel.
    const auto needsUnit = [&] { return mixer != nullptr && bound != nullptr && root != nullptr; };

    switch (commandId)
    {
        case 0: return;
        case removePlugInCommand: removePlugIn(); return;
        case showEditorCommand: openEditor (getInstance(), false, false); return;
        case showChannelStripCommand: openChannelStrip(); return;

        case copyCommand:
            // The slot kind goes along with the plug-in, so that createPlugInMenu() can later
            // decide whether a preamp slot may offer the paste.
            if (auto* instance = getInstance())
                manager->CopyPlugin (slotKind, instance);
            return;

        case pasteCommand:
            // Ownership passes with release(), and setInstanceProperty() deals with a plug-in that
            // is not accepted. Power is switched on only once the slot really holds it.
            if (auto pasted = manager->PastePlugin(); pasted != nullptr && setInstanceProperty (pasted.release()))
                setBoolProperty (powerProperty, true, false);
            return;

        case removeChannelInsertsCommand:
            if (channel != nullptr)
                forEachEffect (channel, [] (CMxBase* effect) { setNullPointer (effect, kPropEffectInstance); });
            return;

        case bypassChannelInsertsCommand:
        case enableChannelInsertsCommand:
            if (channel != nullptr)
                forEachEffect (channel,
                               [on = commandId == enableChannelInsertsCommand] (CMxBase* effect)
                               {
                                   // Empty slots are passed over, so their power property keeps
                                   // its value.
                                   if (effect->GetBoolValue (kPropExists))
                                       (void) effect->SetBoolValue (kPropPower, on, 0);
                               });
            return;

        case removeAllInsertsCommand:
        case removeAllPreampsCommand:
            if (! needsUnit())
                return;

            for (auto* each : affectedMixers (mixer, root))
            {
                if (commandId == removeAllPreampsCommand)
                {
                    // A preamp is a property of the input itself, not an effect child, so this
                    // walks the inputs directly.
                    for (int i = 0; i < each->NumChildrenOfType (kInput); ++i)
                        if (auto* input = each->FindChild (kInput, i))
                            setNullPointer (input, kPropCustomIntegratedPreamp);
                }
                else
                {
                    // Inserts sit on aux buses as well as inputs, so both kinds are swept.
                    const auto clear = [] (CMxBase* effect) { setNullPointer (effect, kPropEffectInstance); };
                    forEachEffectOf (each, kInput, clear);
                    forEachEffectOf (each, kAuxBus, clear);
                }
            }
            return;

        case bypassAllInsertsCommand:
        case enableAllInsertsCommand:
        case bypassAllPreampsCommand:
        case enableAllPreampsCommand:
        {
            if (! needsUnit())
                return;

            // One flag serves all four commands: true for the two enable commands, false for the
            // two bypass commands.
            const bool on = commandId == enableAllInsertsCommand || commandId == enableAllPreampsCommand;

            for (auto* each : affectedMixers (mixer, root))
            {
                if (commandId == bypassAllPreampsCommand || commandId == enableAllPreampsCommand)
                {
                    // As with inserts, only inputs that have a preamp loaded get the new power
                    // value.
                    for (int i = 0; i < each->NumChildrenOfType (kInput); ++i)
                        if (auto* input = each->FindChild (kInput, i))
                            if (input->GetBoolValue (kPropCustomIntegratedPreampExists))
                                (void) input->SetBoolValue (kPropCustomIntegratedPreampPower, on, 0);
                }
                else
                {
                    const auto power = [on] (CMxBase* effect)
                    {
                        if (effect->GetBoolValue (kPropExists))
                            (void) effect->SetBoolValue (kPropPower, on, 0);
                    };
                    forEachEffectOf (each, kInput, power);
                    forEachEffectOf (each, kAuxBus, power);
                }
            }
            return;
        }

        default:
            // Any other id is taken as a plug-in from the menu's list; if none can be created, the
            // slot keeps what it has.
            if (auto created = manager->CreatePluginForMenuItem (commandId))
            {
                // The raw pointer is kept because it is needed again for the editor. It may be
                // used only inside the branch below, where the slot has confirmed that it holds
                // the plug-in.
                auto* instance = created.release();

                if (setInstanceProperty (instance))
                {
                    setBoolProperty (powerProperty, true, false);
                    openEditor (instance, false, false);
                }
            }
            return;
    }
}
