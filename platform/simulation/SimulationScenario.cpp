/*
 * Turns a JSON description of simulated units, clients, bandwidth and bus into a
 * SimulationScenario and checks it. parse fills a fresh result through one FieldReader per JSON
 * object, with readUnit, readDsp and the other read functions called for the nested parts. The
 * readers share one error string: the first failure stays in it, later ones are ignored, and
 * arrays stop being read. A field that is absent leaves its target as it was, so the struct's own
 * initial values serve as defaults. Only a result without an error that also passes validate
 * replaces the caller's scenario.
 */
#include "SimulationScenario.h"

#include "KorvalaResources.h"
#include "platform/text/BoundedDocument.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <set>

namespace
{
/** Reads the fields of one JSON object, keeping the first error with the path of the field it concerns. Unknown
    field names are an error unless the object is open (it then also holds fields for other layers). */
class FieldReader
{
public:
    // Checks the object's shape up front. When the value is no object, the pointer stays null, has
    // answers false for every name and the reads by name that follow do nothing. The names are
    // used here and not kept, so a new field has to be added to its reader's list as well as read.
    FieldReader (const juce::var& value, juce::String pathOfObject, juce::String& firstError,
                 std::initializer_list<const char*> knownNames, bool open = false)
        : object (value.getDynamicObject())
        , path (std::move (pathOfObject))
        , error (firstError)
    {
        if (object == nullptr)
        {
            fail (path, "must be an object");
            return;
        }

        if (open)
            return;

        for (const auto& property : object->getProperties())
        {
            const auto name = property.name.toString();

            // A misspelt "onlin" in the first unit gives "units[0].onlin is not a known field";
            // without this check it would silently leave the default in place.
            if (std::none_of (knownNames.begin(), knownNames.end(), [&] (const char* known) { return name == known; }))
                fail (child (name), "is not a known field");
        }
    }

    bool has (const char* name) const { return object != nullptr && object->hasProperty (name); }

    juce::var get (const char* name) const { return object != nullptr ? object->getProperty (name) : juce::var(); }

    juce::String child (const juce::String& name) const { return path.isEmpty() ? name : path + "." + name; }

    void fail (const juce::String& where, const juce::String& what)
    {
        // Later failures are dropped, so a caller may go on after an error without hiding its
        // first cause. The text must not be empty, as an empty string means no error.
        if (error.isEmpty())
            error = (where.isEmpty() ? juce::String ("the scenario") : where) + " " + what;
    }

    /** Reads an unsigned integer no larger than maximum: a JSON number, or a string in decimal or "0x" hex. */
    template <typename Target>
    void readUnsigned (const char* name, Target& target)
    {
        if (has (name))
            readUnsignedValue (get (name), child (name), target);
    }

    // Takes the value itself rather than a field name, so array elements can be read too. The
    // limit comes from the target's type: for an 8-bit target 255 is taken, and 256 fails with the
    // target left unchanged.
    template <typename Target>
    void readUnsignedValue (const juce::var& value, const juce::String& where, Target& target)
    {
        std::uint64_t number = 0;

        if (! toUnsigned (value, number) || number > std::numeric_limits<Target>::max())
        {
            fail (where, "must be a whole number from 0 to "
                             + juce::String ((juce::uint64) std::numeric_limits<Target>::max())
                             + " (a number, or a string in decimal or 0x hex)");
            return;
        }

        target = static_cast<Target> (number);
    }

    void readSigned (const char* name, std::int32_t& target)
    {
        if (! has (name))
            return;

        const auto& value = get (name);

        // The value is compared at 64 bits before it is narrowed, so 2147483648 is refused instead
        // of wrapping to a negative number. Unlike the unsigned reader this takes neither strings
        // nor numbers written as doubles, such as 1.0.
        if (! (value.isInt() || value.isInt64()) || (juce::int64) value < std::numeric_limits<std::int32_t>::min()
            || (juce::int64) value > std::numeric_limits<std::int32_t>::max())
        {
            fail (child (name), "must be a whole number that fits 32 bits");
            return;
        }

        target = (std::int32_t) (juce::int64) value;
    }

    void readBool (const char* name, bool& target)
    {
        if (! has (name))
            return;

        if (! get (name).isBool())
        {
            fail (child (name), "must be true or false");
            return;
        }

        target = (bool) get (name);
    }

    void readString (const char* name, juce::String& target)
    {
        if (! has (name))
            return;

        if (! get (name).isString())
        {
            fail (child (name), "must be a string");
            return;
        }

        target = get (name).toString();
    }

    /** Reads an array whose elements the callback reads; with a required size, any other size is an error. */
    void readArray (const char* name, int requiredSize,
                    const std::function<void (const juce::var&, const juce::String&)>& readElement)
    {
        if (! has (name))
            return;

        // The array is shared with the object's property, so the pointer outlives the temporary
        // var that get returns.
        const auto* elements = get (name).getArray();

        if (elements == nullptr || (requiredSize >= 0 && elements->size() != requiredSize))
        {
            fail (child (name), requiredSize >= 0 ? "must be an array of " + juce::String (requiredSize) + " elements"
                                                  : juce::String ("must be an array"));
            return;
        }

        // A failed element ends the loop. The size check above lets callbacks that count their own
        // index write into fixed storage: with a required size, the index cannot pass the end.
        for (int i = 0; i < elements->size() && error.isEmpty(); ++i)
            readElement (elements->getReference (i), child (name) + "[" + juce::String (i) + "]");
    }

    bool ok() const { return error.isEmpty(); }

private:
    // Accepts the forms an unsigned 64-bit number may take. A var keeps integers as signed 64-bit
    // values, so anything above 9223372036854775807 has to be written as a string.
    static bool toUnsigned (const juce::var& value, std::uint64_t& number)
    {
        if (value.isInt() || value.isInt64())
        {
            const auto signedValue = (juce::int64) value;
            number = (std::uint64_t) signedValue;
            return signedValue >= 0;
        }

        if (value.isDouble())
        {
            // Whole numbers written with an exponent or a fraction of zero; only as far as a double is exact.
            const auto d = (double) value;

            // The limit is 2 to the power 53. The range is tested as a whole and then negated so
            // that NaN, which fails both comparisons, is refused as well.
            if (! (d >= 0 && d <= 9007199254740992.0))
                return false;

            number = (std::uint64_t) d;
            // 1e3 becomes 1000 and compares equal; 1.5 is cut to 1 and differs, so it fails.
            return (double) number == d;
        }

        if (! value.isString())
            return false;

        const auto text = value.toString().trim();
        const bool hex = text.startsWithIgnoreCase ("0x");
        const auto digits = hex ? text.substring (2) : text;

        // strtoull would also take signs, leading blanks and a text that only begins with digits,
        // "-1" even as a huge value. Letting through digits alone rules these out, and a bare "0x"
        // fails as empty.
        if (digits.isEmpty() || ! digits.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789"))
            return false;

        // strtoull reports overflow through errno and does not reset it on success, so an older
        // error would make a valid number fail. A value above 18446744073709551615 sets it.
        errno = 0;
        number = std::strtoull (digits.toRawUTF8(), nullptr, hex ? 16 : 10);
        return errno == 0;
    }

    // Not owned: the parsed document holds the object and must outlive the reader.
    juce::DynamicObject* object;
    juce::String path;
    juce::String& error;
};

void readDsp (const juce::var& value, const juce::String& where, juce::String& error, SimulationScenario::Dsp& dsp)
{
    FieldReader reader (value, where, error, { "resourceA", "resourceB", "resourceC", "memory", "load", "secondLoad" });

    // Each resource is written as [total, used].
    const auto readPair = [&] (const char* name, std::uint32_t& total, std::uint32_t& used)
    {
        // "memory": [1000, 250] sets memoryTotal to 1000 and memoryUsed to 250. index moves on
        // with each element; the required size of 2 keeps it inside targets.
        std::uint32_t* targets[] = { &total, &used };
        int index = 0;
        reader.readArray (name, 2,
                          [&] (const juce::var& element, const juce::String& elementPath)
                          { reader.readUnsignedValue (element, elementPath, *targets[index++]); });
    };

    readPair ("resourceA", dsp.resourceATotal, dsp.resourceAUsed);
    readPair ("resourceB", dsp.resourceBTotal, dsp.resourceBUsed);
    readPair ("resourceC", dsp.resourceCTotal, dsp.resourceCUsed);
    readPair ("memory", dsp.memoryTotal, dsp.memoryUsed);
    reader.readUnsigned ("load", dsp.load);
    reader.readUnsigned ("secondLoad", dsp.secondLoad);
}

void readDice (const juce::var& value, const juce::String& where, juce::String& error, SimulationScenario::Dice& dice)
{
    // The reader is open, so fields unknown here raise no error; they remain available in json,
    // which holds the whole object on one line. A missing guid is an error here, while a guid of 0
    // is left to validate.
    FieldReader reader (value, where, error, {}, true);
    dice.json = juce::JSON::toString (value, true);

    if (! reader.has ("guid"))
        reader.fail (where, "needs a \"guid\"");

    reader.readUnsigned ("guid", dice.guid);
    reader.readString ("nickname", dice.nickname);
    reader.readBool ("master", dice.master);
    reader.readSigned ("clock", dice.clock);
    reader.readBool ("rateReadOnly", dice.rateReadOnly);
}

void readUnit (const juce::var& value, const juce::String& where, juce::String& error, SimulationScenario::Unit& unit)
{
    FieldReader reader (value, where, error,
                        { "hardwareId", "deviceKind", "dsps", "idWord", "firmwareVersion", "thirdVersion",
                          "secondVersion", "variant", "flagWord", "controllerFlags", "online", "liveMeters",
                          "refusedBusInputs", "refusedChannelParams", "refusedDeviceParams", "refusesSampleRate",
                          "status", "dice" });

    if (! reader.ok())
        return;

    if (! reader.has ("hardwareId"))
        reader.fail (where, "needs a \"hardwareId\"");

    reader.readUnsigned ("hardwareId", unit.hardwareId);
    reader.readUnsigned ("deviceKind", unit.deviceKind);

    if (reader.has ("dsps"))
    {
        // A given list replaces the DSPs the unit starts with instead of adding to them; an empty
        // list leaves none, and a missing field keeps them.
        unit.dsps.clear();
        reader.readArray ("dsps", -1,
                          [&] (const juce::var& element, const juce::String& elementPath)
                          { readDsp (element, elementPath, error, unit.dsps.emplace_back()); });
    }

    reader.readUnsigned ("idWord", unit.idWord);
    reader.readUnsigned ("firmwareVersion", unit.firmwareVersion);
    reader.readUnsigned ("thirdVersion", unit.thirdVersion);
    reader.readUnsigned ("secondVersion", unit.secondVersion);

    // The variant is one character ("5") or its code.
    if (reader.has ("variant") && reader.get ("variant").isString())
    {
        // "5" as a string gives the character's code, 53, while the number 5 gives 5. A string
        // here does not go through readUnsigned, so "0x35" is refused as too long; an empty one
        // gives 0.
        const auto text = reader.get ("variant").toString();

        if (text.getNumBytesAsUTF8() > 1)
            reader.fail (reader.child ("variant"), "must be one character");
        else
            unit.variant = text.isEmpty() ? 0 : (std::uint8_t) text[0];
    }
    else
    {
        reader.readUnsigned ("variant", unit.variant);
    }

    reader.readUnsigned ("flagWord", unit.flagWord);
    reader.readUnsigned ("controllerFlags", unit.controllerFlags);
    reader.readBool ("online", unit.online);
    reader.readBool ("liveMeters", unit.liveMeters);
    reader.readArray ("refusedBusInputs", -1,
                      [&] (const juce::var& element, const juce::String& elementPath)
                      { reader.readUnsignedValue (element, elementPath, unit.refusedBusInputs.emplace_back()); });

    // Each refused channel parameter is written as [channel, parameter].
    reader.readArray ("refusedChannelParams", -1,
                      [&] (const juce::var& element, const juce::String& elementPath)
                      {
                          auto& pair = unit.refusedChannelParams.emplace_back();
                          const auto* members = element.getArray();

                          if (members == nullptr || members->size() != 2)
                          {
                              reader.fail (elementPath, "must be an array of 2 elements");
                              return;
                          }

                          reader.readUnsignedValue (members->getReference (0), elementPath + "[0]", pair.first);
                          reader.readUnsignedValue (members->getReference (1), elementPath + "[1]", pair.second);
                      });
    reader.readArray ("refusedDeviceParams", -1,
                      [&] (const juce::var& element, const juce::String& elementPath)
                      { reader.readUnsignedValue (element, elementPath, unit.refusedDeviceParams.emplace_back()); });
    reader.readBool ("refusesSampleRate", unit.refusesSampleRate);

    // The status block: up to 32 words, the rest 0.
    if (reader.has ("status"))
    {
        const auto* words = reader.get ("status").getArray();

        // readArray can only demand an exact size, so the upper limit is checked here, before
        // index is used on the 32-word block.
        if (words == nullptr || words->size() > 32)
        {
            reader.fail (reader.child ("status"), "must be an array of at most 32 words");
        }
        else
        {
            // Clears the values the unit held before: [7] gives word 0 the value 7 and the other
            // 31 words 0.
            unit.status.fill (0);
            int index = 0;
            reader.readArray ("status", -1,
                              [&] (const juce::var& element, const juce::String& elementPath)
                              { reader.readUnsignedValue (element, elementPath, unit.status[(size_t) index++]); });
        }
    }

    // Assigned rather than emplaced: clang cannot default-construct a nested struct with member initialisers
    // inside std::optional.
    if (reader.has ("dice"))
        readDice (reader.get ("dice"), reader.child ("dice"), error, *(unit.dice = SimulationScenario::Dice {}));
}

void readClient (const juce::var& value, const juce::String& where, juce::String& error,
                 SimulationScenario::Client& client)
{
    FieldReader reader (value, where, error, { "sampleRate", "blockSize", "state" });
    reader.readUnsigned ("sampleRate", client.sampleRate);
    reader.readUnsigned ("blockSize", client.blockSize);
    reader.readUnsigned ("state", client.state);
}

void readBandwidth (const juce::var& value, const juce::String& where, juce::String& error,
                    SimulationScenario& scenario)
{
    FieldReader reader (value, where, error, { "percent", "records" });
    reader.readUnsigned ("percent", scenario.bandwidthPercent);
    reader.readArray ("records", -1,
                      [&] (const juce::var& element, const juce::String& elementPath)
                      {
                          auto& record = scenario.bandwidthRecords.emplace_back();
                          FieldReader recordReader (element, elementPath, error, { "busId", "capacity", "counters" });
                          recordReader.readSigned ("busId", record.busId);
                          recordReader.readUnsigned ("capacity", record.capacity);
                          int index = 0;
                          recordReader.readArray ("counters", 4,
                                                  [&] (const juce::var& counter, const juce::String& counterPath) {
                                                      recordReader.readUnsignedValue (
                                                          counter, counterPath, record.counters[(size_t) index++]);
                                                  });
                      });
}

void readBus (const juce::var& value, const juce::String& where, juce::String& error, SimulationScenario::Bus& bus)
{
    // Open like the dice reader: only "errors" is interpreted here, and the full object is kept as
    // JSON text. A value that is no object has already failed by the time its text is stored.
    FieldReader reader (value, where, error, {}, true);
    bus.json = juce::JSON::toString (value, true);
    int index = 0;
    reader.readArray ("errors", 5,
                      [&] (const juce::var& element, const juce::String& elementPath)
                      { reader.readUnsignedValue (element, elementPath, bus.errors[(size_t) index++]); });
}
} // namespace

//==============================================================================
std::array<std::uint32_t, 32> SimulationScenario::Unit::getDefaultStatus()
{
    std::array<std::uint32_t, 32> status {};
    status[2] = 0x80000000u | 192u; // clock locked, monitor level code 192 (0 dB)
    // The degrees go into the second-lowest byte: 40 shifted by 8 is 10240, or 0x2800.
    status[14] = 40u << 8;          // 40 degrees

    // No custom preamp steps (254 in every byte).
    for (const size_t word : { 23, 24, 25 })
        status[word] = 0xFEFEFEFEu;

    return status;
}

// A field added to Client takes part in comparisons only once it is added here.
bool SimulationScenario::Client::operator== (const Client& other) const
{
    return sampleRate == other.sampleRate && blockSize == other.blockSize && state == other.state;
}

//==============================================================================
juce::Result SimulationScenario::parse (const juce::String& jsonText, SimulationScenario& scenario)
{
    juce::var root;
    const auto parsed = BoundedDocument::parseJson (jsonText, root);

    if (parsed.failed())
        return juce::Result::fail ("not valid JSON: " + parsed.getErrorMessage());

    SimulationScenario result;
    juce::String error;
    FieldReader reader (root, {}, error, { "driverAvailable", "system", "clients", "bandwidth", "bus", "units" });

    if (reader.ok())
    {
        reader.readBool ("driverAvailable", result.driverAvailable);

        if (reader.has ("system"))
        {
            FieldReader system (reader.get ("system"), "system", error, { "figure", "secondFigure" });
            system.readSigned ("figure", result.systemFigure);
            system.readSigned ("secondFigure", result.secondSystemFigure);
        }

        if (reader.has ("clients"))
        {
            result.clients.clear();
            reader.readArray ("clients", -1,
                              [&] (const juce::var& element, const juce::String& where)
                              { readClient (element, where, error, result.clients.emplace_back()); });
        }

        if (reader.has ("bandwidth"))
            readBandwidth (reader.get ("bandwidth"), "bandwidth", error, result);

        // The assignment returns the optional, and the star reaches the Bus now stored in it, so
        // readBus fills it in place. Without the field the optional stays as it was initialised.
        if (reader.has ("bus"))
            readBus (reader.get ("bus"), "bus", error, *(result.bus = SimulationScenario::Bus {}));

        reader.readArray ("units", -1,
                          [&] (const juce::var& element, const juce::String& where)
                          { readUnit (element, where, error, result.units.emplace_back()); });
    }

    if (error.isNotEmpty())
        return juce::Result::fail (error);

    // Runs once field errors are ruled out: a hardwareId that could not be read might otherwise be
    // reported as 0 or as a duplicate, hiding the real cause.
    if (const auto valid = result.validate(); valid.failed())
        return valid;

    scenario = std::move (result);
    return juce::Result::ok();
}

SimulationScenario SimulationScenario::makeDefault()
{
    int size = 0;
    const auto* data = KorvalaResources::getNamedResource ("DefaultSimulatedUnits_json", size);
    jassert (data != nullptr);

    SimulationScenario scenario;
    // parse stays outside the jassert, which release builds leave out together with its
    // expression. There a failed parse leaves scenario as constructed, and that is what is
    // returned.
    [[maybe_unused]] const auto result = parse (juce::String::fromUTF8 (data, data != nullptr ? size : 0), scenario);
    jassert (result.wasOk());
    return scenario;
}

juce::Result SimulationScenario::validate() const
{
    // Two sets, as the two kinds of number may coincide: a unit with hardwareId 7 and guid 7
    // passes.
    std::set<std::uint64_t> hardwareIds, guids;

    for (size_t i = 0; i < units.size(); ++i)
    {
        const auto where = "units[" + juce::String ((int) i) + "]";
        const auto& unit = units[i];

        if (unit.hardwareId == 0)
            return juce::Result::fail (where + ".hardwareId must not be 0");

        // insert reports false in second when the number is already there, so the later of two
        // equal units is named: ids 5, 7, 7 fail at units[2].
        if (! hardwareIds.insert (unit.hardwareId).second)
            return juce::Result::fail (where + ".hardwareId " + juce::String ((juce::uint64) unit.hardwareId)
                                       + " is used by another unit");

        if (unit.dice.has_value())
        {
            if (unit.dice->guid == 0)
                return juce::Result::fail (where + ".dice.guid must not be 0");

            if (! guids.insert (unit.dice->guid).second)
                return juce::Result::fail (where + ".dice.guid is used by another unit");
        }
    }

    return juce::Result::ok();
}

// Searches from the front and returns the first match, or null. The pointer leads into units, so
// it must not be kept across a change of that list.
const SimulationScenario::Unit* SimulationScenario::findUnit (std::uint64_t hardwareId) const
{
    for (const auto& unit : units)
        if (unit.hardwareId == hardwareId)
            return &unit;

    return nullptr;
}

SimulationScenario::Unit* SimulationScenario::findUnit (std::uint64_t hardwareId)
{
    // as_const selects the const overload; without it this method would call itself without end.
    // Casting the const away is allowed because this object was reached as non-const.
    return const_cast<Unit*> (std::as_const (*this).findUnit (hardwareId));
}
