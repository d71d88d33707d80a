#pragma once

#include "MessagePump.h"
#include "tests/rack/views/SnapshotFile.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

/** Once a modal component of type T is up (and ready, when a condition is given), runs the action on it once.
    It polls from the message loop, so it works whether the dialog was shown with or without a loop of its own. */
template <typename T>
class WhenModal : private juce::Timer
{
public:
    WhenModal (std::function<void (T&)> actionToRun, std::function<bool (T&)> isReady = {})
        : action (std::move (actionToRun))
        , ready (std::move (isReady))
    {
        startTimer (10);
    }

    bool hasRun() const noexcept { return ran; }

    /** Serves the message loop until the action has run and the dialog it ran on has closed, and with it whatever
        its closing does; true when that happened before the hang guard. */
    bool hasRunAndClosed() const
    {
        return pumpMessagesUntil ([this] { return ran && (acted == nullptr || ! acted->isVisible()); });
    }

private:
    void timerCallback() override
    {
        auto& modal = *juce::ModalComponentManager::getInstance();

        for (int i = 0; i < modal.getNumModalComponents(); ++i)
        {
            if (auto* target = dynamic_cast<T*> (modal.getModalComponent (i)); target != nullptr && target->isShowing())
            {
                // Waits for readiness (an editor opening, an answer of the mixer) as long as a loaded machine
                // needs, but not for ever: a dialog that never gets ready is acted on as it is, and the test fails.
                if (firstSeen == 0)
                    firstSeen = juce::Time::getMillisecondCounter();

                if (ready && ! ready (*target)
                    && juce::Time::getMillisecondCounter() - firstSeen < (juce::uint32) hangGuardMs)
                    return;

                stopTimer();
                ran = true;
                acted = target;
                action (*target);
                return;
            }
        }

        firstSeen = 0;
    }

    std::function<void (T&)> action;
    std::function<bool (T&)> ready;
    bool ran = false;
    juce::Component::SafePointer<juce::Component> acted;
    juce::uint32 firstSeen = 0;
};

/** Ends every modal run once the same dialog has been open for the hang guard's time, so that a failed step inside
    a dialog cannot leave the test waiting for ever. It times each dialog, not the test: a whole trial on a loaded
    machine can take longer than that while no dialog waits long. */
class ModalWatchdog : private juce::Timer
{
public:
    ModalWatchdog() { startTimer (1000); }

private:
    void timerCallback() override
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        auto* top = juce::Component::getCurrentlyModalComponent();

        if (top != watched)
        {
            watched = top;
            since = juce::Time::getMillisecondCounter();
            return;
        }

        if (top == nullptr || juce::Time::getMillisecondCounter() - since < (juce::uint32) hangGuardMs)
            return;

        stopTimer();
        ADD_FAILURE() << "a dialog was still open after " << hangGuardMs / 1000 << " s";

        for (int i = modal.getNumModalComponents(); --i >= 0;)
            if (auto* component = modal.getModalComponent (i))
                component->exitModalState (0);
    }

    juce::Component* watched = nullptr;
    juce::uint32 since = 0;
};
