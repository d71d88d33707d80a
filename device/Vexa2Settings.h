#pragma once

#include <cstdint>

/** The driver settings kept in the OS data store under one key path, with the defaults that apply while a value
    is missing. Boolean values are stored as 0 or 1. */
namespace Vexa2Settings
{
/** The key path of the driver settings. */
constexpr const char* keyPath = "Software\\Brenmoor\\Fluxon\\Vexa-2 Settings";

/** "StrictVSTBlockSize"; true when missing. */
bool GetStrictVSTBlockSize();

/** "ChainingEnabled"; true when missing. */
bool GetChainingEnabled();

/** Stores "ChainingEnabled"; answers the store's result (0 when stored). */
std::int32_t SetChainingEnabled (bool enabled);

/** "UseSystemThread"; true when missing. */
bool GetUseSystemThread();

/** Stores "UseSystemThread"; answers the store's result (0 when stored). */
std::int32_t SetUseSystemThread (bool enabled);

/** "AssumeMaxLoad"; true when missing. */
bool GetAssumeMaxLoad();

/** Stores "AssumeMaxLoad"; answers the store's result (0 when stored). */
std::int32_t SetAssumeMaxLoad (bool enabled);

/** "BandwidthPercentHeadroom", the bandwidth headroom in per mille; 526 when missing. */
std::uint32_t GetBandwidthPercentHeadroom();
} // namespace Vexa2Settings
