#pragma once

#include "tests/rack/views/SnapshotFile.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

/** Once a modal component of type T is up (and ready, when a condition is given), runs the action on it once.
    It polls from the message loop, so it works inside the dialog's own modal loop. */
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

private:
    void timerCallback() override
    {
        auto& modal = *juce::ModalComponentManager::getInstance();

        for (int i = 0; i < modal.getNumModalComponents(); ++i)
        {
            if (auto* target = dynamic_cast<T*> (modal.getModalComponent (i)); target != nullptr && target->isShowing())
            {
                // Waits for readiness (an editor opening), but not for ever: under a shared display another
                // program can take the keyboard focus and close the editor again.
                if (ready && ! ready (*target) && ++ticks < 200)
                    return;

                stopTimer();
                ran = true;
                action (*target);
                return;
            }
        }
    }

    std::function<void (T&)> action;
    std::function<bool (T&)> ready;
    bool ran = false;
    int ticks = 0;
};

/** Ends every modal run when a test has gone on far too long, so that a failed step inside a dialog cannot leave
    the test waiting for ever. The time counts from the fixture's start; a whole snapshot trial can take over 30 s
    in a loaded suite run, so it stays well above that and below the suite's 300 s timeout. */
class ModalWatchdog : private juce::Timer
{
public:
    ModalWatchdog() { startTimer (120000); }

private:
    void timerCallback() override
    {
        stopTimer();
        ADD_FAILURE() << "a dialog was still open after 120 s";
        auto& modal = *juce::ModalComponentManager::getInstance();

        for (int i = modal.getNumModalComponents(); --i >= 0;)
            if (auto* component = modal.getModalComponent (i))
                component->exitModalState (0);
    }
};
