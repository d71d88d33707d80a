/*
 * Reads and writes the driver settings in the OS data store. Each call goes straight to the store
 * and nothing is cached, so a changed value counts from the next read. The flags share readFlag
 * and writeFlag, which keep their default and their stored form the same.
 */
#include "Vexa2Settings.h"

#include "platform/osdata/OsDataStore.h"

namespace
{
/** A stored flag: any non-zero value is true; a value that cannot be read is true. */
bool readFlag (const char* name)
{
    std::uint32_t value = 0;
    // A non-zero result is a failed read and decides the answer alone; only a 0 that was really
    // read gives false.
    return QX::OsDataGetVal (Vexa2Settings::keyPath, name, &value, 0) != 0 || value != 0;
}

std::int32_t writeFlag (const char* name, bool set)
{
    return QX::OsDataSetVal (Vexa2Settings::keyPath, name, set ? 1 : 0, 0);
}
} // namespace

bool Vexa2Settings::GetStrictVSTBlockSize()
{
    return readFlag ("StrictVSTBlockSize");
}

bool Vexa2Settings::GetChainingEnabled()
{
    return readFlag ("ChainingEnabled");
}

std::int32_t Vexa2Settings::SetChainingEnabled (bool enabled)
{
    return writeFlag ("ChainingEnabled", enabled);
}

bool Vexa2Settings::GetUseSystemThread()
{
    return readFlag ("UseSystemThread");
}

std::int32_t Vexa2Settings::SetUseSystemThread (bool enabled)
{
    return writeFlag ("UseSystemThread", enabled);
}

bool Vexa2Settings::GetAssumeMaxLoad()
{
    return readFlag ("AssumeMaxLoad");
}

std::int32_t Vexa2Settings::SetAssumeMaxLoad (bool enabled)
{
    return writeFlag ("AssumeMaxLoad", enabled);
}

std::uint32_t Vexa2Settings::GetBandwidthPercentHeadroom()
{
    std::uint32_t value = 0;
    // The default replaces a failed read only: a stored 0 is answered as 0.
    return QX::OsDataGetVal (keyPath, "BandwidthPercentHeadroom", &value, 0) == 0 ? value : 526;
}
