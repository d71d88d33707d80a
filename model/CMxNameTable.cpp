#include "model/CMxNameTable.h"

void CMxNameTable::Add (const juce::String& name)
{
    numbersByName.emplace (name.toStdString(), names.size());
    names.add (name);
}

void CMxNameTable::Clear()
{
    names.clear();
    numbersByName.clear();
}

int CMxNameTable::GetNumber (const juce::String& name, int defaultNumber) const
{
    const auto found = numbersByName.find (name.toStdString());
    return found != numbersByName.end() ? found->second : defaultNumber;
}

juce::String CMxNameTable::GetName (int number) const
{
    return names[number];
}
