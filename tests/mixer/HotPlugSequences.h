#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

/** Units plugged, unplugged and taken offline while the program runs, each step replacing the units connected,
    and what the session must show after the last step. */
struct HotPlugSequence
{
    struct Unit
    {
        uint64_t hardwareId;
        uint32_t deviceKind;
        bool online = true;
    };

    std::string name;
    std::vector<std::vector<Unit>> steps;
    std::vector<std::tuple<uint64_t, int, bool>> mixers; ///< (hardware id, mixer type, online), one per unit, sorted
    std::map<uint64_t, juce::String> names;              ///< the name of each unit's mixer

    /** Three sequences around a MADI unit whose id lies between those of the other units, so an order of the
        other units that counted it would show: the Talvern unplugged and a second T16 plugged (the session is
        replaced), once with the MADI unit listed last and once first by the driver, which makes it join the new
        session between the two T16s; and a T16 plugged, taken offline, deleted and brought back. */
    static std::vector<HotPlugSequence> all()
    {
        constexpr uint64_t talvern = 32768, firstT16 = 32769, madi = 32770, secondT16 = 32771;
        constexpr uint32_t talvernKind = 3, t16Kind = 6, madiKind = 10;
        const Unit t16 { firstT16, t16Kind }, madiUnit { madi, madiKind }, talvernUnit { talvern, talvernKind };
        const Unit second { secondT16, t16Kind };

        return { { "TalvernUnpluggedThenASecondT16",
                   { { talvernUnit, t16, madiUnit }, { t16, madiUnit }, { t16, madiUnit, second } },
                   { { firstT16, 1, true }, { madi, 3, true }, { secondT16, 1, true } },
                   { { firstT16, "Talvern 16-1" }, { madi, "[Tolvane]" }, { secondT16, "Talvern 16-2" } } },
                 { "TalvernUnpluggedThenASecondT16WithTheMadiUnitListedFirst",
                   { { madiUnit, talvernUnit, t16 }, { madiUnit, t16 }, { madiUnit, t16, second } },
                   { { firstT16, 1, true }, { madi, 3, true }, { secondT16, 1, true } },
                   { { firstT16, "Talvern 16-1" }, { madi, "[Tolvane]" }, { secondT16, "Talvern 16-2" } } },
                 { "T16PluggedTakenOfflineDeletedAndBroughtBack",
                   { { madiUnit, talvernUnit },
                     { madiUnit, talvernUnit, second },
                     { madiUnit, talvernUnit, { secondT16, t16Kind, false } },
                     { madiUnit, talvernUnit },
                     { madiUnit, talvernUnit, second } },
                   { { talvern, 0, true }, { madi, 3, true }, { secondT16, 1, true } },
                   { { talvern, "Talvern-1" }, { madi, "[Tolvane]" }, { secondT16, "Talvern 16-2" } } } };
    }
};

/** Test names print the sequence's name rather than its bytes. */
inline void PrintTo (const HotPlugSequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}
