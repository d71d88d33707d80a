#pragma once

#include "rack/client/Rack_PathStore.h"
#include "rack/client/Rack_SessionValue_Owner.h"
#include "rack/client/Rack_Values.h"

#include <cmath>
#include <map>

/** One mirrored value of the root or of one fixed path: bool, int or float.

    It stores what arrives for its path (checked by Rack_Values), and the choices the server lists for it.
    Message thread only; no lock.
*/
template <typename V>
class Rack_SessionValue : public Rack_PathStore
{
public:
    Rack_SessionValue (Rack_SessionValue_Owner& o, int valueId, V defaultValue)
        : owner (o)
        , id (valueId)
        , defaultValue (defaultValue)
        , value (defaultValue)
    {
    }

    ~Rack_SessionValue() override = default;

    /** Subscribes the path and remembers it. */
    void Subscribe (const juce::String& newPath)
    {
        owner.Subscribe (newPath, *this, true);
        path = newPath;
    }

    /** Stores a value; with send also writes it to the path. True when it changed (announced then). An edit to
        be sent while nothing can reach the server is refused: the value stays, and it is announced so that the
        control that moved shows it again. */
    bool Set (V newValue, bool send)
    {
        if (send && path.isNotEmpty() && ! owner.CanWrite())
        {
            owner.GlobalChanged (id);
            return false;
        }

        const bool changed = Differs (newValue, value);
        value = newValue;

        if (send && path.isNotEmpty())
            owner.WriteValue (path, juce::var (newValue));

        if (changed)
            owner.GlobalChanged (id);

        return changed;
    }

    /** Takes a value of the store's own path; false for any other path. A value that does not fit the type is
        taken by the path but not stored. */
    bool Accept (const juce::String& incomingPath, const juce::var& incoming) override
    {
        if (path.isEmpty() || incomingPath != path)
            return false;

        V converted {};

        if (Rack_Values::Read (incoming, converted))
            Set (converted, false);

        return true;
    }

    /** Replaces the choices from a value list: {"value": number, "string": text} per element; elements
        without "string" are skipped and the first text of a number stays. Answers the number of elements;
        a value that is no array leaves no choices and answers 0. */
    int ReadChoices (const juce::var& list)
    {
        choices.clear();

        if (! list.isArray())
            return 0;

        for (const auto& element : *list.getArray())
        {
            if (element.getDynamicObject() == nullptr || ! element.hasProperty ("value"))
                continue;

            int number = 0;
            juce::String text;

            if (element.hasProperty ("string") && Rack_Values::Read (element["value"], number)
                && Rack_Values::Read (element["string"], text))
                choices.emplace (number, text);
        }

        return list.size();
    }

    V Get() const { return value; }
    const std::map<int, juce::String>& GetChoices() const { return choices; }

private:
    static bool Differs (V a, V b)
    {
        if constexpr (std::is_floating_point_v<V>)
            return std::isnan (a) || std::isnan (b) || a != b;
        else
            return a != b;
    }

    Rack_SessionValue_Owner& owner;
    const int id;
    const V defaultValue;
    V value;
    juce::String path;
    std::map<int, juce::String> choices;

    JUCE_DECLARE_NON_COPYABLE (Rack_SessionValue)
};
