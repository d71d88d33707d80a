/*
 * Opens the DICE system and joins the message chain: the system reports to the embedded bus, and
 * the bus reports to this object. Failures while opening end here as one warning, so callers see
 * only true or false.
 */
#include "VexaTCATPALInterface.h"

#include "platform/prompt/PromptService.h"
#include "sdk/tcat/host/pal/exception.h"

#include <juce_events/juce_events.h>

VexaTCATPALInterface::VexaTCATPALInterface() = default;

VexaTCATPALInterface::~VexaTCATPALInterface()
{
    // Still empty when Open never ran or Create threw.
    if (system != nullptr)
        system->close();
}

bool VexaTCATPALInterface::Open()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (system != nullptr)
        return true;

    juce::String detail;

    try
    {
        // When Create throws, system stays empty, so a later Open tries again.
        system = TCATPALSystem::Create();
        bus.SetSystem (system);

        bus.addActionListener (this);
        system->addActionListener (&bus);

        // The first scan happened before the bus listened, so announce the buses again now.
        if (! system->buses().empty())
            system->update_buslist();

        return true;
    }
    catch (const tcat::dice::xptn_driver_version& error)
    {
        detail = juce::String::fromUTF8 (error.what()) + "\nThis application requires audio driver version "
                 + requiredDriverVersion + ".";
    }
    catch (const tcat::exception::base& error)
    {
        detail = juce::String::fromUTF8 (error.what()) + ".";
    }
    catch (...)
    {
    }

    // An exception of an unknown type leaves detail empty, and the alert then has no "Error:"
    // paragraph.
    juce::String text = "There was a problem initializing the audio driver.\n"
                        "Some audio configuration settings may be unavailable.";

    if (detail.isNotEmpty())
        text << "\n\nError: " << detail;

    text << "\n\nCheck the driver configuration or device connections.";

    PromptService::get().showMessage (PromptService::Icon::warning, "Korvala", text);
    return false;
}
