#pragma once

#include <cstdint>
#include <string>

/** The driver's settings store: named 32-bit values under key paths such as
    "Software\Brenmoor\Fluxon\Vexa-2 Settings".

    The values live in one text file (Paths::getOsDataStoreFile()), one value per line written as
    "key path|value name=decimal value". The file is read again on every get, so a hand edit counts at once, and
    a set that changes the file rewrites it through a temporary file and a rename; a set of the value the file
    already holds writes nothing. Lines the store does not understand are kept as they are. A value can also be
    held in memory for the length of one operation (OsDataHeldValue). Key paths and value names may not be empty
    and may not hold '|', '=' or line breaks. Thread-safe.
*/
namespace QX
{
/** Results of the store's operations. */
enum OsDataResult : std::int32_t
{
    osDataNoError = 0,
    osDataNotFound = -1,    ///< no such value: callers use their defaults
    osDataBadArgument = -2, ///< a null pointer, or a key path or value name the store cannot hold
    osDataCannotWrite = -3  ///< the file could not be read or written; nothing changed
};

/** Reads one value into value; osDataNoError when it was read, otherwise value is left as it was.
    The last argument is reserved (0). */
std::int32_t OsDataGetVal (const char* keyPath, const char* valueName, std::uint32_t* value, std::int32_t reserved);

/** Stores one value, replacing any earlier one; osDataNoError when it was stored. The last argument is reserved
    (0). */
std::int32_t OsDataSetVal (const char* keyPath, const char* valueName, std::uint32_t value, std::int32_t reserved);

/** Holds one value in memory for the object's lifetime: every get of it answers the held value, and the file is
    neither read for it nor written. Holds of the same value nest, the latest one answering; when the last ends,
    gets read the file again. A set meanwhile writes the file, which is what gets answer once the holds end. Names
    the store cannot hold hold nothing. */
class OsDataHeldValue
{
public:
    OsDataHeldValue (const char* keyPath, const char* valueName, std::uint32_t value);
    ~OsDataHeldValue();

    OsDataHeldValue (const OsDataHeldValue&) = delete;
    OsDataHeldValue& operator= (const OsDataHeldValue&) = delete;

private:
    std::string name;
};
} // namespace QX
