/*
 * Keeps a column of plug-in editors, each inside a holder that carries its scale, and moves the
 * column by two scroll bars. Two tables are shared by all viewports: the real editor made for an
 * instance, which decides between editor and placeholder, and the scale last chosen for a plug-in
 * name. createScrollArea must run before addEditor has any effect. Adding an editor, releasing one
 * or removing those of one instance ends in resized(), which places the editors and then resets
 * the bars. A bar's movement comes back through scrollBarMoved, which stores the offset and places
 * the editors again.
 */
#include "PlugInsViewport.h"

#include "mixer/plugins/AudioPluginInstanceRegistry.h"
#include "rack/views/plugins/BlankAudioProcessorEditor.h"

#include "platform/files/SettingsFile.h"
#include "platform/log/ProgramLog.h"
#include "platform/text/XmlNumber.h"

namespace
{
constexpr const char* sessionDataKey = "PlugIns_Viewport_Session_Data";

// The one real editor a viewport made for each instance, and the scales chosen per plug-in name.
std::map<juce::AudioProcessor*, juce::AudioProcessorEditor*>& openEditors()
{
    // Holds plain pointers: a viewport's entry owns the editor, so each one has to be erased here
    // before its editor is deleted.
    static std::map<juce::AudioProcessor*, juce::AudioProcessorEditor*> editors;
    return editors;
}

std::map<juce::String, double>& editorScales()
{
    static std::map<juce::String, double> scales;
    return scales;
}

/** Holds one editor at its own size; the viewport scales and places the holder. */
class EditorHolder : public juce::Component
{
public:
    void childBoundsChanged (juce::Component* child) override
    {
        // An editor that changes its own size takes the holder with it, so sizes read from the
        // holder stay those of the editor.
        if (child != nullptr)
            setSize (child->getWidth(), child->getHeight());
    }
};

// Tells a real editor from a placeholder: a placeholder is never entered in the table, so it fails
// here even while another viewport shows the instance's real editor.
bool isOpenEditor (juce::AudioProcessor* instance, juce::AudioProcessorEditor* editor)
{
    const auto found = openEditors().find (instance);
    return found != openEditors().end() && found->second == editor;
}
} // namespace

PlugInsViewport::PlugInsViewport()
{
    for (auto* bar : { &verticalBar, &horizontalBar })
    {
        bar->setAutoHide (false);
        addAndMakeVisible (*bar);
        bar->addListener (this);
    }

    resized();
}

// The slider is not owned but is still used here, so it must be detached with setScaleSlider
// (nullptr) if it goes before the viewport.
PlugInsViewport::~PlugInsViewport()
{
    removeAllEditors();
    scrollArea.reset();
    verticalBar.removeListener (this);
    horizontalBar.removeListener (this);

    if (scaleSlider != nullptr)
        scaleSlider->removeListener (this);
}

void PlugInsViewport::createScrollArea()
{
    if (scrollArea != nullptr)
        return;

    scrollArea = std::make_unique<PlugInScrollArea> (*this);
    scrollArea->setOpaque (true);
    addChildComponent (*scrollArea);
    scrollArea->toBack();
    scrollArea->setVisible (isVisible());
    resized();
}

void PlugInsViewport::setScaleSlider (juce::Slider* slider)
{
    if (scaleSlider != nullptr)
        scaleSlider->removeListener (this);

    scaleSlider = slider;

    if (scaleSlider == nullptr)
        return;

    // Attaching resets the slider to 1.0 without a message, and the listener is added last, so no
    // editor is rescaled. Attach it before the first editor: addEditor then moves it to that
    // plug-in's remembered scale.
    scaleSlider->setRange (1.0, 4.0, 0.0);
    scaleSlider->setValue (1.0, juce::dontSendNotification);
    scaleSlider->setDoubleClickReturnValue (true, 1.0);
    scaleSlider->addListener (this);
}

void PlugInsViewport::setScrollBarsVisible (bool visible)
{
    verticalBar.setVisible (visible);
    horizontalBar.setVisible (visible);
}

//==============================================================================
void PlugInsViewport::addEditor (juce::AudioPluginInstance* instance)
{
    if (scrollArea == nullptr)
        return;

    if (instance == nullptr)
    {
        scrollArea->repaint();
        return;
    }

    // No member of the instance is used before this test; for an unregistered one the log gets
    // just the address.
    if (! AudioPluginInstanceRegistry::isRegistered (instance))
    {
        ProgramLog::error ("ERROR: PlugInsViewport::addEditor() - NOT REGISTERED "
                           + juce::String::toHexString ((juce::pointer_sized_int) instance));
        scrollArea->repaint();
        return;
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;

    // An editor some other window made (the mixer's plug-in windows) belongs to that window: it is open
    // elsewhere as much as one of another viewport.
    if (openEditors().count (instance) != 0 || instance->getActiveEditor() != nullptr)
    {
        editor = std::make_unique<BlankAudioProcessorEditor> (*instance);
    }
    else
    {
        editor.reset (instance->createEditorIfNeeded());

        if (editor != nullptr)
            openEditors()[instance] = editor.get();
    }

    if (editor == nullptr)
    {
        scrollArea->repaint();
        return;
    }

    auto holder = std::make_unique<EditorHolder>();
    holder->addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    // An editor sized in its own constructor sent no childBoundsChanged to the holder, so its size
    // is copied here.
    holder->setSize (editor->getWidth(), editor->getHeight());
    scrollArea->addAndMakeVisible (*holder);
    entries.push_back ({ std::move (holder), std::move (editor), instance, 1.0, nullptr });
    auto& entry = entries.back();
    const auto scale = getEditorScale (entry);
    // The new entry starts at 1.0, so multiplying by the remembered scale, say 1.5, gives exactly
    // that scale; for a placeholder the factor is 1.0.
    applyEditorScale (entry, scale);

    if (auto status = createStatusBar (instance))
    {
        entry.status = std::move (status);
        scrollArea->addAndMakeVisible (*entry.status);
    }

    if (scaleSlider != nullptr && entries.size() == 1)
        scaleSlider->setValue (scale, juce::dontSendNotification);

    resized();
    entry.editor->repaint();
    scrollArea->repaint();
}

// Leaves the entry with null pointers, and the layout code uses the holder without a test: callers
// must take the entry off the list before anything is laid out.
void PlugInsViewport::deleteEntry (EditorEntry& entry)
{
    auto* editor = entry.editor.get();

    // A placeholder must not erase the table's record of the real editor, which another viewport
    // may own.
    if (isOpenEditor (entry.instance, editor))
        openEditors().erase (entry.instance);

    // The instance forgets its editor before the editor goes, so it never hands out a deleted one.
    if (entry.instance != nullptr)
        entry.instance->editorBeingDeleted (editor);

    entry.editor.reset();
    entry.holder.reset();
    entry.status.reset();
}

void PlugInsViewport::removeEditor (juce::AudioProcessor* instance)
{
    // Every editor of the instance goes, placeholders included: none may outlive the instance.
    bool removed = false;

    for (auto it = entries.begin(); it != entries.end();)
    {
        if (it->instance == instance)
        {
            deleteEntry (*it);
            it = entries.erase (it);
            removed = true;
        }
        else
        {
            ++it;
        }
    }

    if (removed)
    {
        resized();
        repaint();
    }
}

void PlugInsViewport::removeAllEditors()
{
    for (auto& entry : entries)
        deleteEntry (entry);

    entries.clear();
}

// Frees the instance's real editor so that another window can make one: the table and the instance
// both forget it before the assignment below deletes it. A null instance and placeholders are
// skipped, and the entry keeps its position in the column.
void PlugInsViewport::releaseEditor (juce::AudioProcessor* instance)
{
    bool released = false;

    for (auto& entry : entries)
    {
        auto* editor = entry.editor.get();

        if (instance == nullptr || entry.instance != instance || ! isOpenEditor (instance, editor))
            continue;

        openEditors().erase (instance);
        instance->editorBeingDeleted (editor);
        entry.editor = std::make_unique<BlankAudioProcessorEditor> (*instance);
        entry.holder->addAndMakeVisible (*entry.editor);
        entry.editor->setTopLeftPosition (0, 0);
        entry.holder->setSize (entry.editor->getWidth(), entry.editor->getHeight());
        entry.scale = 1.0; // a placeholder is shown at its own size
        released = true;
    }

    if (released)
    {
        resized();
        repaint();
    }
}

std::unique_ptr<juce::Component> PlugInsViewport::createStatusBar (juce::AudioPluginInstance*)
{
    return nullptr;
}

//==============================================================================
double PlugInsViewport::getEditorScale (const EditorEntry& entry) const
{
    if (entry.instance == nullptr || ! isOpenEditor (entry.instance, entry.editor.get()))
        return 1.0;

    return getStoredScale (entry.instance->getName());
}

void PlugInsViewport::applyEditorScale (EditorEntry& entry, double factor)
{
    entry.scale *= factor;
}

void PlugInsViewport::setScale (double scale)
{
    if (entries.empty())
        return;

    auto& entry = entries.front();
    // applyEditorScale multiplies, so the old scale is divided out first. From 1.5 to 2.0: 1.5
    // times 1 / 1.5 gives 1.0, then times 2.0 gives 2.0. The current scale must therefore never be
    // 0.
    applyEditorScale (entry, 1.0 / entry.scale);
    applyEditorScale (entry, scale);

    if (entry.instance != nullptr)
        editorScales()[entry.instance->getName()] = scale;

    layoutEditors (0);
    updateScrollBars();
    repaint();
}

double PlugInsViewport::getStoredScale (const juce::String& plugInName)
{
    const auto found = editorScales().find (plugInName);
    return found != editorScales().end() ? found->second : 1.0;
}

void PlugInsViewport::clearStoredScales()
{
    editorScales().clear();
}

void PlugInsViewport::saveSessionData (juce::PropertiesFile& file)
{
    juce::XmlElement element (sessionDataKey);

    for (const auto& [name, scale] : editorScales())
    {
        if (name.isEmpty())
            continue;

        auto* child = element.createNewChildElement ("PlugIn_Scale");
        child->setAttribute ("plugin", name);
        child->setAttribute ("scale", scale);
    }

    file.setValue (sessionDataKey, &element);
    file.saveIfNeeded();
}

// With no stored element the scales in memory stay; otherwise they are replaced as a whole. For a
// name that occurs twice the first entry counts.
void PlugInsViewport::loadSessionData (juce::PropertySet& properties)
{
    const auto element = SettingsFile::xmlValue (properties, sessionDataKey);

    if (element == nullptr)
        return;

    auto& scales = editorScales();
    scales.clear();

    for (auto* child : element->getChildWithTagNameIterator ("PlugIn_Scale"))
    {
        const auto name = child->getStringAttribute ("plugin");
        auto scale = child->hasAttribute ("scale") ? XmlNumber::number (*child, "scale").value_or (1.0) : 1.0;

        // A scale is divided by when it changes: only the slider's own range is taken from the file.
        if (scale < 1.0 || scale > 4.0)
            scale = 1.0;

        if (name.isNotEmpty() && scales.count (name) == 0)
            scales[name] = scale;
    }
}

//==============================================================================
juce::AudioProcessorEditor* PlugInsViewport::getEditor (int index) const
{
    return juce::isPositiveAndBelow (index, (int) entries.size()) ? entries[(size_t) index].editor.get() : nullptr;
}

juce::Component* PlugInsViewport::getStatusComponent (int index) const
{
    return juce::isPositiveAndBelow (index, (int) entries.size()) ? entries[(size_t) index].status.get() : nullptr;
}

juce::Rectangle<int> PlugInsViewport::getShownBounds (int index) const
{
    // getBoundsInParent takes the transform into account: a 400 x 300 holder at scale 2.0 gives
    // 800 x 600.
    return juce::isPositiveAndBelow (index, (int) entries.size()) ? entries[(size_t) index].holder->getBoundsInParent()
                                                                  : juce::Rectangle<int>();
}

int PlugInsViewport::scrollBarThickness() const
{
    return getLookAndFeel().getDefaultScrollbarWidth();
}

// Rounds each scaled size to the nearest pixel just as layoutEditors does, so the scroll limits
// match the placed column. Editors 300 and 200 high, the first at scale 1.5, without status
// components: 24 + 450 + 200 + 24 = 698.
juce::Point<int> PlugInsViewport::getContentSize() const
{
    int width = 0, height = topMargin;

    for (const auto& entry : entries)
    {
        width = juce::jmax (width, (int) (entry.holder->getWidth() * entry.scale + 0.5));
        height += (int) (entry.holder->getHeight() * entry.scale + 0.5);

        if (entry.status != nullptr)
            height += entry.status->getHeight();
    }

    return { width, height + topMargin };
}

void PlugInsViewport::layoutEditors (int extraYOffset)
{
    const auto content = getContentSize();
    const int bar = scrollBarThickness();
    const int visibleWidth = getWidth() - bar;
    const int room = getHeight() - bar - content.y;

    // room is what the content leaves of the visible height. With 400 visible and 1000 of content
    // it is -600 and the offset is held between -600 and 0; content that fits stays at the top.
    verticalOffset = room < 1 ? juce::jlimit (room, 0, verticalOffset) : 0;
    int y = verticalOffset + topMargin;

    for (auto& entry : entries)
    {
        auto& holder = *entry.holder;
        const int width = (int) (holder.getWidth() * entry.scale + 0.5);
        const int height = (int) (holder.getHeight() * entry.scale + 0.5);
        // An editor that fits is centred and ignores the horizontal offset: 400 wide in 600 starts
        // at 100. A wider one starts at the offset.
        const int x = width <= visibleWidth ? juce::jmax (0, (int) ((visibleWidth - width) * 0.5)) : horizontalOffset;

        // The transform alone places the holder; a position of its own would be scaled along and
        // added.
        holder.setTopLeftPosition (0, 0);
        holder.setTransform (
            juce::AffineTransform::scale ((float) entry.scale).translated ((float) x, (float) (y + extraYOffset)));
        holder.repaint();
        y += height;

        if (entry.status != nullptr)
        {
            entry.status->setBounds (x, y, width, entry.status->getHeight());
            entry.status->repaint();
            y += entry.status->getHeight();
        }
    }

    repaint();
}

void PlugInsViewport::resized()
{
    const int bar = scrollBarThickness();

    if (scrollArea != nullptr)
    {
        scrollArea->setBounds (0, 0, juce::jmax (0, getWidth() - bar), juce::jmax (0, getHeight() - bar));
        // The first pass sets each holder one pixel too low and the second puts it right, so its
        // transform changes even when its final place is the same as before.
        layoutEditors (1);
        layoutEditors (0);
    }

    updateScrollBars();
}

void PlugInsViewport::updateScrollBars()
{
    const int bar = scrollBarThickness();
    const auto content = getContentSize();

    verticalBar.setBounds (getWidth() - bar, 0, bar, juce::jmax (0, getHeight() - bar));
    horizontalBar.setBounds (0, getHeight() - bar, juce::jmax (0, getWidth() - bar), bar);

    verticalBar.setRangeLimits (0.0, content.y, juce::dontSendNotification);
    // The range starts at 0 again, so a resize returns to the top and left; if this changes the
    // range, a later message brings the offset along through scrollBarMoved. With 1000 of content
    // and 400 visible the start can reach 600, the same limit layoutEditors keeps.
    verticalBar.setCurrentRange (0.0, getHeight() - bar, juce::sendNotificationAsync);
    horizontalBar.setRangeLimits (0.0, content.x, juce::dontSendNotification);
    horizontalBar.setCurrentRange (0.0, getWidth() - bar, juce::sendNotificationAsync);
    verticalBar.setSingleStepSize ((getHeight() - bar) / 40.0);
    horizontalBar.setSingleStepSize ((getWidth() - bar) / 40.0);
}

void PlugInsViewport::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    // A range start of 120 moves the content by -120. layoutEditors limits the vertical offset
    // itself but takes the horizontal one as the bar gives it. It leaves the bars alone, so no
    // further message follows from here.
    const int offset = -juce::roundToInt (newRangeStart);

    if (bar == &verticalBar)
        verticalOffset = offset;
    else if (bar == &horizontalBar)
        horizontalOffset = offset;

    layoutEditors (0);
}

void PlugInsViewport::sliderValueChanged (juce::Slider* slider)
{
    if (slider == scaleSlider)
        setScale (slider->getValue());
}

void PlugInsViewport::visibilityChanged()
{
    if (scrollArea != nullptr)
        scrollArea->setVisible (isVisible());
}
