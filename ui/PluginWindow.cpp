/*
 * Keeps the floating windows that hold plug-in editors, with all shared state in one
 * WindowModuleState. Its windows list owns what GetWindowFor makes, while openWindows holds plain
 * pointers by activation and serves the searches and walks. A window joins openWindows in its
 * constructor and leaves it in its destructor; Delete ends the ownership and so sets off the
 * latter. Options are read from the state during construction, so LoadOptions has to come before
 * the windows it should affect, and SetServices before LoadOptions, or the defaults apply.
 */
#include "ui/PluginWindow.h"

#include "mixer/plugins/MixerPluginManager.h"
#include "mixer/plugins/PluginEditorHolder.h"
#include "mixer/plugins/PluginWindowControl.h"
#include "platform/files/SettingsFile.h"

namespace
{
// Stands for "nothing saved", so a coordinate stored as exactly -1024 is also taken as missing.
constexpr int noPosition = -1024;

struct WindowModuleState
{
    std::vector<std::unique_ptr<PluginWindow>> windows; // owned, in the order made
    juce::Array<PluginWindow*> openWindows;             // from the least to the most recently activated
    bool tracking = true;
    bool alwaysOnTop = false;
    bool transparent = true;
    float opacity = 0.4f;
    PluginWindowServices services;
};

// Built on first use, which spares callers any dependence on the order in which static objects are
// initialised.
WindowModuleState& getState()
{
    static WindowModuleState state;
    return state;
}

// Null both when no service is installed and when the service has no settings; the readers below
// then answer their defaults.
juce::PropertiesFile* getSettings()
{
    const auto& services = getState().services;
    return services.getSettings ? services.getSettings() : nullptr;
}

bool readBool (const char* key, bool defaultValue)
{
    auto* settings = getSettings();
    return settings != nullptr ? SettingsFile::boolValue (*settings, key).value_or (defaultValue) : defaultValue;
}

// A setting that is missing or no number (named on the standard error) leaves the default.
int readInt (const char* key, int defaultValue)
{
    auto* settings = getSettings();
    return settings != nullptr ? SettingsFile::intValue (*settings, key).value_or (defaultValue) : defaultValue;
}

double readDouble (const char* key, double defaultValue)
{
    auto* settings = getSettings();
    return settings != nullptr ? SettingsFile::doubleValue (*settings, key).value_or (defaultValue) : defaultValue;
}

// Showing, hiding or deleting windows changes which one is active; the list keeps its order during such a walk.
class ScopedTrackingOff
{
public:
    ScopedTrackingOff()
        : previous (getState().tracking)
    {
        getState().tracking = false;
    }

    // Puts back the earlier value instead of true, so that a nested scope does not switch tracking
    // on during the outer walk.
    ~ScopedTrackingOff() { getState().tracking = previous; }

private:
    const bool previous;
};
} // namespace

//==============================================================================
juce::AudioProcessorEditor* PluginWindow::makeOwnEditor (juce::AudioProcessor& plugin)
{
    // The framework hands out a plug-in's one editor to whoever asks next, so an editor that already exists
    // belongs to whoever shows it. A rack viewport gives its editor up (and shows a placeholder); one that another
    // window shows stays there, and then this window gets none.
    if (plugin.getActiveEditor() != nullptr && FindWindowFor (&plugin) == nullptr)
        PluginEditorHolder::releaseEditorsOf (&plugin);

    // Whatever editor is left after the release is shown elsewhere. createEditorIfNeeded would
    // hand out that same editor, and two owners would then delete it.
    if (plugin.getActiveEditor() != nullptr)
        return nullptr;

    // Has to live until the editor has been made, which the return expression does before this
    // object is destroyed.
    const MixerPluginManager::ScopedPluginBarSetting pluginBar;
    return plugin.createEditorIfNeeded();
}

//==============================================================================
/** Holds the editors of a window as its children and deletes them with itself, the last added first. */
class PluginWindow::PluginEditorContainer : public juce::Component
{
public:
    ~PluginEditorContainer() override
    {
        // A vector does not promise in which order it destroys its elements, so the editors are
        // taken off the end one by one.
        while (! editors.empty())
            editors.pop_back();
    }

    void Add (std::unique_ptr<juce::AudioProcessorEditor> editor)
    {
        // Adding a child does not pass ownership; the vector takes that on the next line.
        addAndMakeVisible (*editor);
        editors.push_back (std::move (editor));
    }

private:
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;
};

//==============================================================================
PluginWindow::PluginWindow (juce::AudioProcessorEditor* editor, juce::AudioProcessor* plugin, int x, int y)
    : DocumentWindow (editor->getName(), juce::Colours::black, minimiseButton | closeButton, true)
{
    auto& state = getState();
    plugins.add (plugin);
    state.openWindows.add (this);

    // From the first window on, plug-ins that go away close their windows.
    PluginWindowControl::SetWindowClosers ({ &PluginWindow::CloseWindowsFor, &PluginWindow::CloseAll });

    setTitleBarHeight (24);
    setTitleBarButtonsRequired (minimiseButton | closeButton, true);

    // The framework keeps the window opaque where the desktop cannot show see-through windows.
    setBackgroundColour (state.transparent ? juce::Colours::black.withAlpha (state.opacity) : juce::Colours::black);

    setAlwaysOnTop (state.alwaysOnTop);

    container = std::make_unique<PluginEditorContainer>();
    container->setTopLeftPosition (0, 0);
    container->setVisible (true);
    // The window base only shows the container, which stays owned by the unique_ptr. With false it
    // also does not follow the container's size, so the sizes are set explicitly below.
    setContentNonOwned (container.get(), false);
    container->Add (std::unique_ptr<juce::AudioProcessorEditor> (editor));
    container->setSize (editor->getWidth(), editor->getHeight());
    // Adds the frame and title bar around the content. It comes before the positioning because
    // setBounds below reuses the resulting window size.
    setContentComponentSize (container->getWidth(), container->getHeight());

    if (readBool ("UsePluginWindowPositionSavedInPrefs", true))
    {
        // Decided once at construction: the destructor saves the position only if the setting was
        // on here.
        rememberPosition = true;
        const auto savedX = readInt ("PluginWindowXPosition", noPosition);
        const auto savedY = readInt ("PluginWindowYPosition", noPosition);

        // A saved position counts only when both coordinates exist; otherwise the caller's x and y
        // apply.
        if (savedX == noPosition || savedY == noPosition)
            setTopLeftPosition (x, y);
        else
            setBounds (savedX, savedY, getWidth(), getHeight());
    }
    else
    {
        setTopLeftPosition (x, y);
    }

    // Follows both ways of positioning, since a saved place or the caller's may lie outside the
    // present work area.
    fitIntoWorkArea();
    constructed = true;

    // Key listeners are asked before the window's own keyPressed, so the application's shortcuts
    // come before the passing of keys to the DAW.
    if (auto* commandManager = state.services.getCommandManager ? state.services.getCommandManager() : nullptr)
        addKeyListener (commandManager->getKeyMappings());
}

PluginWindow::~PluginWindow()
{
    if (constructed && rememberPosition)
    {
        if (auto* settings = getSettings())
        {
            // All windows share these two keys, so the next one to open takes the place of the
            // window closed last.
            settings->setValue ("PluginWindowXPosition", getX());
            settings->setValue ("PluginWindowYPosition", getY());
            settings->saveIfNeeded();
        }
    }

    getState().openWindows.removeFirstMatchingValue (this);
    // Detaches the container while it still exists; it is deleted with its editors only
    // afterwards, when the members go.
    clearContentComponent();
}

//==============================================================================
PluginWindowServices PluginWindow::SetServices (PluginWindowServices services)
{
    // Handing back the replaced set lets a caller install it again later.
    return std::exchange (getState().services, std::move (services));
}

// Only stores the values. Windows already open keep their look and their always-on-top state.
void PluginWindow::LoadOptions()
{
    auto& state = getState();
    state.alwaysOnTop = readBool ("PluginWindowsAlwaysOnTop", false);
    state.transparent = readBool ("PluginWindowsAreTransparent", true);
    state.opacity = (float) readDouble ("PluginWindowOpacity", 0.4);
}

PluginWindow* PluginWindow::GetWindowFor (juce::AudioProcessor* plugin, int x, int y, bool& existed)
{
    existed = false;

    if (plugin == nullptr)
        return nullptr;

    if (auto* window = FindWindowFor (plugin))
    {
        existed = true;
        return window;
    }

    auto* editor = makeOwnEditor (*plugin);

    if (editor == nullptr)
        return nullptr;

    // The constructor takes the window title from the editor's name, so the name must be set
    // before the window is made.
    if (auto* instance = dynamic_cast<juce::AudioPluginInstance*> (plugin))
        editor->setName (instance->getName());

    auto& windows = getState().windows;
    windows.push_back (std::make_unique<PluginWindow> (editor, plugin, x, y));
    // The address stays valid when the vector grows, because only the owning pointers move.
    return windows.back().get();
}

PluginWindow* PluginWindow::FindWindowFor (juce::AudioProcessor* plugin)
{
    const auto& windows = getState().openWindows;

    // Runs from the end, where the most recently activated window stands.
    for (int i = windows.size(); --i >= 0;)
        if (windows[i]->plugins.contains (plugin))
            return windows[i];

    return nullptr;
}

void PluginWindow::AddEditor (juce::AudioProcessor* plugin, PluginWindow* window)
{
    // A plug-in has one editor, so a window shows each plug-in once.
    if (plugin == nullptr || window == nullptr || window->plugins.contains (plugin))
        return;

    std::unique_ptr<juce::AudioProcessorEditor> editor (makeOwnEditor (*plugin));

    if (editor == nullptr)
        return;

    auto& content = *window->container;
    editor->setTopLeftPosition (0, content.getHeight());
    // Read before the move below, which leaves editor empty.
    const auto editorWidth = editor->getWidth(), editorHeight = editor->getHeight();
    content.Add (std::move (editor));

    // Content of 400 by 300 that gains an editor of 600 by 200 becomes 600 by 500. The loop below
    // then moves the first editor to x = 100, while each y stays as it was.
    const auto width = juce::jmax (content.getWidth(), editorWidth);
    const auto height = content.getHeight() + editorHeight;
    content.setSize (width, height);
    window->setContentComponentSize (width, height);

    for (auto* child : content.getChildren())
        child->setTopLeftPosition ((width - child->getWidth()) / 2, child->getY());

    // Recorded only once the editor is in place, so an early return leaves the window's list true
    // to what it shows.
    window->plugins.add (plugin);
    window->fitIntoWorkArea();
}

void PluginWindow::fitIntoWorkArea()
{
    // An empty result is ignored, and bounds that already fit are not set again, which would be a
    // needless resize.
    if (const auto fitted = fitter.fit (getBounds()); ! fitted.isEmpty() && fitted != getBounds())
        setBounds (fitted);
}

// The inner block ends the tracking pause before the rack viewports are told, so that they drop
// their editors with the windows already gone.
void PluginWindow::CloseWindowsFor (juce::AudioProcessor* plugin)
{
    {
        const ScopedTrackingOff trackingOff;
        auto& windows = getState().openWindows;

        // Walking backwards keeps the lower indices valid as entries leave. The size is tested
        // again because one deletion may set off others and shorten the list by more than one.
        for (int i = windows.size(); --i >= 0;)
            if (i < windows.size() && windows[i]->plugins.contains (plugin))
                Delete (windows[i]);
    }

    PluginEditorHolder::closeEditorsFor (plugin);
}

void PluginWindow::CloseAll()
{
    {
        // Deleting the active window can activate another, which would reorder the list in the
        // middle of the walk.
        const ScopedTrackingOff trackingOff;
        auto& windows = getState().openWindows;

        for (int i = windows.size(); --i >= 0;)
            if (i < windows.size())
                Delete (windows[i]);
    }

    PluginEditorHolder::closeAllEditors();
}

void PluginWindow::ShowAll()
{
    const ScopedTrackingOff trackingOff;

    // Walks over a copy of the list. The most recently activated window is raised last.
    for (auto* window : GetOpenWindows())
    {
        window->setVisible (true);
        window->toFront (true);
    }
}

void PluginWindow::SetAllAlwaysOnTop (bool onTop, bool doNotStore)
{
    // With doNotStore the open windows change but later ones still take the earlier option. The
    // settings file is written in neither case.
    if (! doNotStore)
        getState().alwaysOnTop = onTop;

    const ScopedTrackingOff trackingOff;

    for (auto* window : GetOpenWindows())
        window->setAlwaysOnTop (onTop);
}

void PluginWindow::Shutdown() {}

juce::Array<PluginWindow*> PluginWindow::GetOpenWindows()
{
    return getState().openWindows;
}

//==============================================================================
bool PluginWindow::keyPressed (const juce::KeyPress& key)
{
    const auto& pass = getState().services.passKeystrokeToDAW;

    // The setting is read at each key press, so a change takes effect at once. The service's
    // answer decides whether the key counts as handled.
    if (readBool ("EnableKeystrokePassingToDAW", true) && pass)
        return pass (key);

    return false;
}

void PluginWindow::moved()
{
    // Moving the window leaves the framework's remembered position alone; the window keeps its own.
}

void PluginWindow::activeWindowStatusChanged()
{
    DocumentWindow::activeWindowStatusChanged();
    auto& state = getState();

    // Losing activation changes nothing. With A, B, C in the list, activating A gives B, C, A, and
    // FindWindowFor then looks at A first.
    if (state.tracking && isActiveWindow())
    {
        state.openWindows.removeFirstMatchingValue (this);
        state.openWindows.add (this);
    }
}

void PluginWindow::closeButtonPressed()
{
    // Destroys this object when the module owns it, so nothing may touch the window after this
    // call.
    Delete (this);
}

void PluginWindow::Delete (PluginWindow* window)
{
    auto& windows = getState().windows;
    const auto owner =
        std::find_if (windows.begin(), windows.end(), [window] (const auto& w) { return w.get() == window; });

    // A window the module does not own, such as one constructed directly or one whose slot is
    // already gone, is left alone.
    if (owner == windows.end())
        return;

    // The slot goes before the window does, so whatever its destructor sets off finds the list whole.
    auto deleted = std::move (*owner);
    windows.erase (owner);
}
