/*
 * Looks up output names in two tables, long and short, keyed by mixer type, stereo flag and
 * destination. The tables are filled once by the NameTables constructor and only read afterwards,
 * so a name exists just for the combinations added there.
 */
#include "ui/names/ChannelNames.h"

#include "model/CMxTypes.h"

#include <map>
#include <tuple>

namespace
{
using Key = std::tuple<int, bool, int>;

// Both maps get their entries through add, so they hold the same keys and a destination with a
// long name also has a short one.
struct NameTables
{
    std::map<Key, juce::String> longNames, shortNames;

    void add (int type, bool stereo, int destination, const juce::String& longName, const juce::String& shortName)
    {
        longNames[{ type, stereo, destination }] = longName;
        shortNames[{ type, stereo, destination }] = shortName;
    }

    // Outputs come in pairs from destination 8 up: a stereo channel names the pair, a mono one its own output.
    void addNumbered (int type, int firstDestination, int lastDestination, int firstNumber, const juce::String& prefix,
                      const juce::String& shortPrefix, bool withStereo)
    {
        for (int destination = firstDestination; destination <= lastDestination; ++destination)
        {
            const auto number = firstNumber + destination - firstDestination;
            add (type, false, destination, prefix + " " + juce::String (number), shortPrefix + juce::String (number));

            if (withStereo)
            {
                const auto left = number - (destination - firstDestination) % 2;
                const auto pair = juce::String (left) + "-" + juce::String (left + 1);
                add (type, true, destination, prefix + " " + pair, shortPrefix + pair);
            }
        }
    }

    NameTables()
    {
        for (const auto type : { (int) kMixerTypeTalvern, (int) kMixerTypeT16 })
        {
            for (const auto stereo : { false, true })
                add (type, stereo, -1, "Monitor", "Mon");

            const juce::String digital = type == kMixerTypeTalvern ? "S/PDIF" : "AES/EBU";
            // A stereo channel gets the same name on 6 and 7, while a mono one is told apart by
            // the L or R added below.
            add (type, true, 6, digital, digital);
            add (type, true, 7, digital, digital);
            add (type, false, 6, digital + " L", digital + " L");
            add (type, false, 7, digital + " R", digital + " R");

            addNumbered (type, 8, 15, 1, "Line", "L", true);
        }

        addNumbered (kMixerTypeTalvern, 16, 23, 1, "ADAT", "A", true);
        addNumbered (kMixerTypeT16, 16, 23, 9, "Line", "L", true);
        addNumbered (kMixerTypeM64, 8, 23, 1, "Line", "L", false);
    }
};
} // namespace

juce::String getOutputDestinationName (int mixerTypeId, bool stereo, int destination, bool shortForm)
{
    // Built on the first call; the language makes that initialisation happen once even when
    // threads race to it.
    static const NameTables tables;
    const auto& names = shortForm ? tables.shortNames : tables.longNames;
    const auto found = names.find ({ mixerTypeId, stereo, destination });
    return found != names.end() ? found->second : juce::String();
}
