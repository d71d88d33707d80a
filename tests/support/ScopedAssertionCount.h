#pragma once

#include <juce_core/juce_core.h>

/** Counts the failed assertions of one source file of the project while it lives, instead of letting them fail the
    test; any other assertion goes where it went before, where it still fails the test. */
class ScopedAssertionCount final : public juce::Logger
{
public:
    /** Counts the assertions of the file of that name ("CMxBaseTypedValues.cpp"). */
    explicit ScopedAssertionCount (const juce::String& fileName)
        : prefix ("JUCE Assertion failure in " + fileName + ":")
        , previous (juce::Logger::getCurrentLogger())
    {
        juce::Logger::setCurrentLogger (this);
    }

    ~ScopedAssertionCount() override { juce::Logger::setCurrentLogger (previous); }

    void logMessage (const juce::String& message) override
    {
        if (message.startsWith (prefix))
        {
            ++count;
            return;
        }

        juce::Logger::setCurrentLogger (previous);
        juce::Logger::writeToLog (message);
        juce::Logger::setCurrentLogger (this);
    }

    /** How many a misread asserts in this build: assertions are on in Debug builds only. */
#if JUCE_DEBUG || JUCE_LOG_ASSERTIONS
    static constexpr int perMisread = 1;
#else
    static constexpr int perMisread = 0;
#endif

    int count = 0;

private:
    const juce::String prefix;
    juce::Logger* previous;
};
