#include "model/CMxNameTable.h"

void CMxNameTable::Add (const juce::String& name)
{
    keys.push_back (name.toStdString());
    numbersByName.emplace (keys.back(), names.size());
    names.add (name);
}

void CMxNameTable::Clear()
{
    names.clear();
    numbersByName.clear();
    keys.clear();
}

int CMxNameTable::GetNumber (const juce::String& name, int defaultNumber) const
{
    // Looked up as the text's own bytes: session loads ask for every property's name.
    const auto found = numbersByName.find (std::string_view (name.toRawUTF8(), name.getNumBytesAsUTF8()));
    return found != numbersByName.end() ? found->second : defaultNumber;
}

juce::String CMxNameTable::GetName (int number) const
{
    return names[number];
}
