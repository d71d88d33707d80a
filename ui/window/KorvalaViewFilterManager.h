#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

/** The named view filters of the mixer window's input section: one per group of input strips ("Analog",
    "ADAT", ...), each enabled or not, in order of addition. At least one filter stays enabled when they are
    switched by index (from the View menu); switching by name has no such rule. */
class KorvalaViewFilterManager
{
public:
    /** The names of the six filters, shared with the insert menu. */
    static const juce::String analogName, adatName, spdifName, aesebuName, virtualName, madiName;

    /** The tooltip text of the filter of a name. */
    static juce::String describe (const juce::String& name);

    KorvalaViewFilterManager() = default;
    virtual ~KorvalaViewFilterManager() = default;

    /** Appends an enabled filter. */
    void addFilter (const juce::String& name, const juce::String& description);

    int getNumFilters() const noexcept { return (int) filters.size(); }

    /** The filter's state; false for an index out of range. */
    bool isEnabled (int index) const;

    /** Sets a filter's state; disabling the only enabled filter is refused, and an index out of range ignored. */
    void setEnabled (int index, bool value);

    /** Sets the state of the first filter of the name, without the at-least-one rule. */
    void setEnabledByName (const juce::String& name, bool value);

    /** The filter's name or description; "[out of range]" for an index out of range. */
    juce::String getName (int index) const;
    juce::String getDescription (int index) const;

private:
    struct Filter
    {
        bool enabled = true;
        juce::String name, description;
    };

    bool isInRange (int index) const noexcept { return index >= 0 && index < getNumFilters(); }

    std::vector<Filter> filters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaViewFilterManager)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The state of the first filter of the name (exact comparison); false when there is none. */
    bool isEnabledByName (const juce::String& name) const;
};
