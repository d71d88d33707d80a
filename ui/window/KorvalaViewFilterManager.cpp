/*
 * Holds an ordered list of named on/off filters, addressed by index or by name. Lookups that miss
 * fall back to false or a placeholder text, and setters that miss change nothing, so callers need
 * no check of their own.
 */
#include "ui/window/KorvalaViewFilterManager.h"

#include <algorithm>

const juce::String KorvalaViewFilterManager::analogName ("Analog");
const juce::String KorvalaViewFilterManager::adatName ("ADAT");
const juce::String KorvalaViewFilterManager::spdifName ("S/PDIF");
const juce::String KorvalaViewFilterManager::aesebuName ("AES/EBU");
const juce::String KorvalaViewFilterManager::virtualName ("Virtual");
const juce::String KorvalaViewFilterManager::madiName ("MADI");

juce::String KorvalaViewFilterManager::describe (const juce::String& name)
{
    return "Toggles the viewing of the " + name + " input strips";
}

void KorvalaViewFilterManager::addFilter (const juce::String& name, const juce::String& description)
{
    // The list does not look for duplicates; lookups by name then find the earlier entry.
    filters.push_back ({ true, name, description });
}

bool KorvalaViewFilterManager::isEnabled (int index) const
{
    return isInRange (index) && filters[(size_t) index].enabled;
}

void KorvalaViewFilterManager::setEnabled (int index, bool value)
{
    const auto enabledCount =
        std::count_if (filters.begin(), filters.end(), [] (const Filter& f) { return f.enabled; });

    // With one filter left on, a request to switch off stops here whatever the index. For a filter
    // that is already off this changes nothing either.
    if (enabledCount == 1 && ! value)
        return;

    if (isInRange (index))
        filters[(size_t) index].enabled = value;
}

bool KorvalaViewFilterManager::isEnabledByName (const juce::String& name) const
{
    for (const auto& filter : filters)
        if (filter.name == name)
            return filter.enabled;

    return false;
}

void KorvalaViewFilterManager::setEnabledByName (const juce::String& name, bool value)
{
    // Stops at the first match, and can leave no filter enabled.
    for (auto& filter : filters)
        if (filter.name == name)
        {
            filter.enabled = value;
            return;
        }
}

juce::String KorvalaViewFilterManager::getName (int index) const
{
    return isInRange (index) ? filters[(size_t) index].name : juce::String ("[out of range]");
}

juce::String KorvalaViewFilterManager::getDescription (int index) const
{
    return isInRange (index) ? filters[(size_t) index].description : juce::String ("[out of range]");
}
