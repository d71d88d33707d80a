/*
 * Holds at most one mixer window and carries its geometry and view state across closing and
 * reopening. Geometry goes through the settings file: closing writes position, size, scroll and
 * pre-fit values, and creation reads them back and brings them within the displays. View state
 * travels as XML, held by the open window or, while there is none, in keptState, so a session can
 * be saved or loaded either way. Closing must capture the state before it deletes the window, and
 * creation hands it on once the new window is laid out.
 */
#include "ui/window/KorvalaWindowManager.h"

#include "engine/MixerServer.h"
#include "engine/SessionFileManager.h"
#include "ui/window/DesktopWindows.h"
#include "ui/look/VexaLookAndFeel.h"
#include "model/CMxBase.h"
#include "ui/window/KorvalaWindow.h"
#include "ui/window/MainKorvalaComponent.h"
#include "platform/files/SettingsFile.h"

#include <iostream>

namespace
{
/** The bounding rectangle of every display's user area. */
juce::Rectangle<int> desktopArea()
{
    juce::Rectangle<int> area;

    // The union spans gaps between displays as well: areas 0,0 1920x1080 and 1920,0 1280x1024 give
    // 0,0 3200x1080. A point inside it may therefore lie on no display, which is why creation
    // still ends its placing with fitToWorkArea.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        area = area.isEmpty() ? display.userArea : area.getUnion (display.userArea);

    return area;
}
} // namespace

KorvalaWindowManager::KorvalaWindowManager (juce::ApplicationCommandManager* manager,
                                            std::function<juce::PropertiesFile*()> settingsAccessor)
    : commandManager (manager)
    , getSettings (std::move (settingsAccessor))
{
}

KorvalaWindowManager::~KorvalaWindowManager()
{
    // Deleting the window here stores nothing; geometry and state are kept only by
    // closeMixerWindow, which has to run first if they are to survive.
    window.reset();
}

void KorvalaWindowManager::showMixerWindow()
{
    DesktopWindows::activateApplication();

    if (window == nullptr)
    {
        // Creation shows and focuses the window itself, so nothing is left to do here. If it gave
        // up, window is still null and the next call tries again.
        createMixerWindow();
        return;
    }

    window->setVisible (true);
    window->toFront (true);
}

void KorvalaWindowManager::createMixerWindow()
{
    auto* root = MixerServer::GetRoot();

    if (root == nullptr)
        return;

    // Without a display (the program can run its engine alone) there is nowhere to put a window.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        std::cout << "***** The mixer window cannot be shown: there is no display" << std::endl;
        return;
    }

    auto* mixer = root->FindChild (kMixer, 0);

    if (window != nullptr)
    {
        // A window already on this mixer is left untouched. Otherwise the old mixer is released
        // before the new one is bound, and the window keeps its place and size.
        if (window->getMixerObject() != mixer)
        {
            if (window->getMixerObject() != nullptr)
                window->detachFromMixerObject();

            window->attachToMixerObject (mixer);
        }

        return;
    }

    if (auto* look = dynamic_cast<VexaLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()))
    {
        look->setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xffd0d0d0));
        look->setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0x66000000));
        look->setColour (juce::TooltipWindow::textColourId, juce::Colour (0xff000000));
    }

    window = std::make_unique<KorvalaWindow> (commandManager, mixer);

    auto* file = settings();
    // A setting that is missing or no number (named on the standard error) leaves the default.
    const auto readInt = [file] (const char* key, int fallback)
    { return file != nullptr ? SettingsFile::intValue (*file, key).value_or (fallback) : fallback; };
    const auto readDouble = [file] (const char* key)
    { return file != nullptr ? SettingsFile::doubleValue (*file, key).value_or (0.0) : 0.0; };

    const auto x = readInt ("KorvalaWindowXPosition", unsetPosition);
    const auto y = readInt ("KorvalaWindowYPosition", unsetPosition);
    // Zero stands for no stored size, since a missing setting must not shrink the window to
    // nothing.
    const auto width = readInt ("KorvalaWindowXSize", 0);
    const auto height = readInt ("KorvalaWindowYSize", 0);
    const auto scroll =
        juce::Point<double> (readDouble ("KorvalaWindowHScrollPos"), readDouble ("KorvalaWindowVScrollPos"));
    const juce::Rectangle<int> preFit (readInt ("KorvalaWindow_Min_X", 0), readInt ("KorvalaWindow_Min_Y", 0),
                                       readInt ("KorvalaWindow_Min_Width", 0), readInt ("KorvalaWindow_Min_Height", 0));
    const auto preFitScroll =
        juce::Point<double> (readDouble ("KorvalaWindow_Min_HScrollPos"), readDouble ("KorvalaWindow_Min_VScrollPos"));

    const auto desktop = desktopArea();
    // The width comes before the height because setSize below reuses the snapped width. With a
    // desktop 1920 wide, a stored 2400 is cut to 1920 before snapping.
    window->setSnappedWidth (juce::jmin (width != 0 ? width : window->getWidth(), desktop.getWidth()));

    if (height > 258)
        window->setSize (window->getWidth(), height);

    if (x == unsetPosition || y == unsetPosition)
    {
        window->setTopLeftPosition (desktop.getPosition());
    }
    else
    {
        // Pulls a position left of or above the desktop back to its edge: x = -300 becomes 0 on a
        // desktop starting at 0, but stays where a display reaches further left.
        auto left = juce::jmax (x, desktop.getX());
        auto top = juce::jmax (y, desktop.getY());

        if (left >= desktop.getWidth())
            left = desktop.getX();
        if (top >= desktop.getHeight())
            top = desktop.getY();

        window->setTopLeftPosition (left, top);
    }

    // A size or place kept from another screen, scale or window manager is brought inside this one's work area.
    window->fitToWorkArea();
    // Gives a later fitToScreen the bounds to return to, even across a restart. Missing settings
    // make an empty rectangle, which means there are none.
    window->setPreFitState (preFit, preFitScroll);
    window->addToDesktop();
    window->setVisible (true);
    window->toFront (true);
    window->getMainComponent().updateContentLayout();

    // Moving the state out leaves keptState null, so it is applied once and the open window is
    // from now on the one source of the state.
    if (auto state = std::move (keptState))
        window->setStateXml (*state);

    window->setScrollPosition (scroll.y, scroll.x);
}

void KorvalaWindowManager::closeMixerWindow()
{
    if (window == nullptr)
        return;

    // Must precede the reset below, as the state is read from the live window. It is kept even
    // when there is no settings file.
    keptState = window->getStateXml();

    if (auto* file = settings())
    {
        file->setValue ("KorvalaWindowXPosition", window->getX());
        file->setValue ("KorvalaWindowYPosition", window->getY());

        // A window folded to its title bar keeps the size it had before.
        if (window->getHeight() > 200)
        {
            const auto scroll = window->getScrollPosition();
            file->setValue ("KorvalaWindowXSize", window->getWidth());
            file->setValue ("KorvalaWindowYSize", window->getHeight());
            file->setValue ("KorvalaWindowVScrollPos", scroll.y);
            file->setValue ("KorvalaWindowHScrollPos", scroll.x);
        }

        const auto preFit = window->getPreFitBounds();
        const auto preFitScroll = window->getPreFitScrollPosition();
        file->setValue ("KorvalaWindow_Min_X", preFit.getX());
        file->setValue ("KorvalaWindow_Min_Y", preFit.getY());
        file->setValue ("KorvalaWindow_Min_Width", preFit.getWidth());
        file->setValue ("KorvalaWindow_Min_Height", preFit.getHeight());
        file->setValue ("KorvalaWindow_Min_VScrollPos", preFitScroll.y);
        file->setValue ("KorvalaWindow_Min_HScrollPos", preFitScroll.x);
        file->saveIfNeeded();
    }

    // From here getWindowState answers with the copy in keptState, so the state remains available
    // while the session is saved.
    window.reset();

    if (auto* sessions = SessionFileManager::GetApplicationManager())
        sessions->SaveLastUsedSession();
}

void KorvalaWindowManager::fitMixerWindowToScreen()
{
    if (window != nullptr && window->isVisible())
        window->fitToScreen();
}

//==============================================================================
std::unique_ptr<juce::XmlElement> KorvalaWindowManager::getWindowState() const
{
    if (window != nullptr)
        return window->getStateXml();

    // The caller gets its own copy, leaving the kept state for the next window.
    return keptState != nullptr ? std::make_unique<juce::XmlElement> (*keptState) : nullptr;
}

void KorvalaWindowManager::setWindowState (const juce::XmlElement& element)
{
    // Without a window the element replaces whatever was kept before; passing the kept element
    // itself changes nothing.
    if (window != nullptr)
        window->setStateXml (element);
    else if (&element != keptState.get())
        keptState = std::make_unique<juce::XmlElement> (element);
}

//==============================================================================
bool KorvalaWindowManager::getCommandInfo (int commandId, juce::ApplicationCommandInfo& info) const
{
    if (commandId == preFaderMeteringCommand || commandId == postFaderMeteringCommand)
    {
        // With a window exactly one of the two commands is ticked, without one neither is. Only
        // the tick is set, so the caller supplies the names.
        const auto post = window != nullptr && window->isPostFaderMetering();
        info.setTicked (window != nullptr && (commandId == postFaderMeteringCommand ? post : ! post));
        return true;
    }

    if (commandId < firstViewFilterCommand || commandId > lastViewFilterCommand)
        return false;

    // The id's offset is the filter's index: 0x12003 asks for filter 3.
    const auto index = commandId - firstViewFilterCommand;

    if (window == nullptr)
    {
        const auto text = "bad init of view menu - " + juce::String (15);
        info.setInfo (text, text, "View", 0);
        return true;
    }

    // setInfo overwrites the flags, including the tick, so setTicked has to follow it.
    info.setInfo (window->getViewFilterName (index), window->getViewFilterDescription (index), "View", 0);
    info.setTicked (window->isViewFilterEnabled (index));
    return true;
}
