#pragma once

#include "rack/client/Rack_PathStore.h"
#include "rack/client/Rack_SessionValue_Owner.h"
#include "rack/client/Rack_Values.h"

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

/** Mirrored values of one server property, one per object: keyed by mixer or channel (int), or by (channel,
    slot).

    A key without a value reads as the default. Message thread only: views that draw on another thread (the
    OpenGL bridges) copy the values they show into their own state on the message thread. A set stores the value
    first and then writes it to the server and announces it, so whatever those call-outs reach reads the new value
    and may use the store again.
*/
template <typename K, typename V>
class Rack_SessionValues : public Rack_PathStore
{
public:
    Rack_SessionValues (Rack_SessionValue_Owner& o, int valueId, V defaultValue)
        : owner (o)
        , id (valueId)
        , defaultValue (defaultValue)
    {
    }

    ~Rack_SessionValues() override = default;

    /** The key's value, or the default. */
    V Get (const K& key) const
    {
        JUCE_ASSERT_MESSAGE_THREAD

        const auto found = values.find (key);
        return found != values.end() ? found->second : defaultValue;
    }

    /** Stores a key's value; with send also writes it to the key's path when it has one. True when it changed
        (announced then). An absent key is entered only for a value other than the default. An edit to be sent
        while nothing can reach the server is refused: the value stays, and the key is announced so that the
        control that moved shows the value again. */
    bool Set (const K& key, const V& newValue, bool send)
    {
        // Copies: what the write and the announcement reach may change the store.
        const auto written = send ? GetPath (key) : juce::String();
        const K announced = key;

        if (written.isNotEmpty() && ! owner.CanWrite())
        {
            Announce (announced);
            return false;
        }

        const bool changed = Store (announced, newValue);

        // A value written is the server's from now on, as its echo would have made it.
        if (written.isNotEmpty())
        {
            received.insert (announced);
            owner.WriteValue (written, ToVar (newValue));
        }

        if (changed)
            Announce (announced);

        return changed;
    }

    /** Takes a value of one of the store's paths; false for any other path. A value that does not fit the type
        is taken by the path but not stored. */
    bool Accept (const juce::String& path, const juce::var& incoming) override
    {
        const auto found = keyByPath.find (path);

        if (found == keyByPath.end())
            return false;

        V converted {};

        if (Rack_Values::Read (incoming, converted))
        {
            received.insert (found->second);
            Set (found->second, converted, false);
        }

        return true;
    }

    std::function<void (const juce::var&)> TakerFor (const juce::String& path) override
    {
        const auto found = keyByPath.find (path);

        if (found == keyByPath.end())
            return {};

        return [this, key = found->second] (const juce::var& incoming)
        {
            V converted {};

            if (Rack_Values::Read (incoming, converted))
            {
                received.insert (key);
                Set (key, converted, false);
            }
        };
    }

    /** True once a value arrived for the key; an object without the property never has one. */
    bool HasServerValue (const K& key) const { return received.count (key) != 0; }

    /** Subscribes a path for a key (replacing the key's and the path's earlier entries). */
    void Subscribe (const juce::String& path, const K& key)
    {
        if (path.isEmpty())
            return;

        owner.Subscribe (path, *this, false);
        keyByPath[path] = key;
        pathByKey[key] = path;
        NoteRouteChange();
    }

    /** Unsubscribes the key's path, when it has one. */
    void Unsubscribe (const K& key)
    {
        const auto found = pathByKey.find (key);

        if (found == pathByKey.end())
            return;

        const auto path = found->second;
        pathByKey.erase (found);

        if (const auto byPath = keyByPath.find (path); byPath != keyByPath.end() && byPath->second == key)
            keyByPath.erase (byPath);

        NoteRouteChange();
        owner.Unsubscribe (path);
    }

    /** Unsubscribes every path and forgets the values, which then read as the default. */
    void UnsubscribeAll()
    {
        for (const auto& [key, path] : pathByKey)
            owner.Unsubscribe (path);

        Clear (true);
    }

    /** Forgets every path; with clearValues the values too. */
    void Clear (bool clearValues)
    {
        keyByPath.clear();
        pathByKey.clear();
        NoteRouteChange();

        if (clearValues)
        {
            values.clear();
            received.clear();
        }
    }

    /** The first key, in key order, whose value equals the given one. */
    std::optional<K> FindKey (const V& wanted) const
    {
        for (const auto& [key, value] : values)
            if (! Differs (value, wanted))
                return key;

        return std::nullopt;
    }

    /** The key's path; empty when it has none. */
    juce::String GetPath (const K& key) const
    {
        const auto found = pathByKey.find (key);
        return found != pathByKey.end() ? found->second : juce::String();
    }

private:
    static bool Differs (const V& a, const V& b)
    {
        if constexpr (std::is_floating_point_v<V>)
            return std::isnan (a) || std::isnan (b) || a != b;
        else
            return a != b;
    }

    static juce::var ToVar (const V& value) { return juce::var (value); }

    /** Stores a key's value; true when it changed. An absent key is entered only for a value other than the
        default. */
    bool Store (const K& key, const V& newValue)
    {
        const auto found = values.find (key);

        if (found == values.end())
        {
            if (! Differs (newValue, defaultValue))
                return false;

            values.emplace (key, newValue);
            return true;
        }

        if (! Differs (newValue, found->second))
            return false;

        found->second = newValue;
        return true;
    }

    void Announce (const K& key)
    {
        if constexpr (std::is_same_v<K, int>)
            owner.IndexChanged (id, key);
        else
            owner.PairChanged (id, key.first, key.second);
    }

    Rack_SessionValue_Owner& owner;
    const int id;
    const V defaultValue;
    std::map<K, V> values;
    std::set<K> received;
    std::unordered_map<juce::String, K> keyByPath;
    std::map<K, juce::String> pathByKey;

    JUCE_DECLARE_NON_COPYABLE (Rack_SessionValues)
};
