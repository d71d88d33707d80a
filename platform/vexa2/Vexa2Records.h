#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstring>

/** The fixed-size little-endian records the driver fills, and how to read and write their fields.

    Records are byte buffers: several 64-bit fields are not aligned, so fields are always copied with memcpy, never
    read through a cast pointer. Only the fields the program uses are named; the other bytes are 0.
*/
namespace Vexa2Records
{
/** The system record. */
namespace SystemInfo
{
constexpr std::uint32_t size = 28;
constexpr std::size_t deviceCount = 4;           ///< uint32: DSP devices known to the driver
constexpr std::size_t clientCount = 12;          ///< uint32: client records
constexpr std::size_t figure = 16;               ///< int32: system figure
constexpr std::size_t secondFigure = 20;         ///< int32: second system figure
constexpr std::size_t bandwidthRecordCount = 24; ///< uint32: bus bandwidth records
} // namespace SystemInfo

/** One client record. */
namespace ClientInfo
{
constexpr std::uint32_t size = 100;
constexpr std::size_t sampleRate = 84; ///< uint32
constexpr std::size_t blockSize = 88;  ///< uint32
constexpr std::size_t state = 96;      ///< uint32: 0 while the client runs
} // namespace ClientInfo

/** One device record. */
namespace DeviceInfo
{
constexpr std::uint32_t size = 156;
constexpr std::size_t deviceKind = 4;        ///< uint32
constexpr std::size_t dspCount = 12;         ///< uint32
constexpr std::size_t hardwareId = 20;       ///< uint64, unaligned; 0 = not a usable unit
constexpr std::size_t idWord = 32;           ///< uint32
constexpr std::size_t firmwareVersion = 36;  ///< uint32; top byte is the major version
constexpr std::size_t thirdVersion = 40;     ///< uint32
constexpr std::size_t variant = 91;          ///< byte
constexpr std::size_t flagWord = 124;        ///< uint32
constexpr std::size_t secondVersion = 128;   ///< uint32; 0xFFFFFFFF = none
constexpr std::size_t controllerFlags = 144; ///< byte; bit 2 = "STM" controller
constexpr std::size_t guid = 148;            ///< uint64, unaligned: the unit's DICE bus GUID
} // namespace DeviceInfo

/** One DSP record. */
namespace DspInfo
{
constexpr std::uint32_t size = 80;
constexpr std::size_t resourceATotal = 20, resourceAUsed = 24; ///< uint32 pair
constexpr std::size_t resourceBTotal = 28, resourceBUsed = 32; ///< uint32 pair
constexpr std::size_t resourceCTotal = 40, resourceCUsed = 44; ///< uint32 pair
constexpr std::size_t memoryTotal = 52, memoryUsed = 56;       ///< uint32 pair
constexpr std::size_t load = 64;                               ///< uint32: hundredths of a percent
constexpr std::size_t secondLoad = 68;                         ///< uint32: hundredths of a percent
} // namespace DspInfo

/** One bus bandwidth record. */
namespace BusBandwidthRecord
{
constexpr std::uint32_t size = 36;
constexpr std::size_t busId = 0;                                                  ///< int32
constexpr std::size_t capacity = 16;                                              ///< uint32
constexpr std::size_t counterA = 20, counterB = 24, counterC = 28, counterD = 32; ///< uint32 each
} // namespace BusBandwidthRecord

/** The number of words in a unit's status block. */
constexpr std::uint32_t statusWordCount = 32;

//==============================================================================
/** Reads a little-endian unsigned 32-bit field. */
inline std::uint32_t readU32 (const void* record, std::size_t offset)
{
    std::uint32_t value;
    std::memcpy (&value, static_cast<const std::uint8_t*> (record) + offset, sizeof (value));
    return juce::ByteOrder::swapIfBigEndian (value);
}

/** Reads a little-endian signed 32-bit field. */
inline std::int32_t readI32 (const void* record, std::size_t offset)
{
    return (std::int32_t) readU32 (record, offset);
}

/** Reads a little-endian unsigned 64-bit field (aligned or not). */
inline std::uint64_t readU64 (const void* record, std::size_t offset)
{
    std::uint64_t value;
    std::memcpy (&value, static_cast<const std::uint8_t*> (record) + offset, sizeof (value));
    return juce::ByteOrder::swapIfBigEndian (value);
}

/** Reads a byte field. */
inline std::uint8_t readU8 (const void* record, std::size_t offset)
{
    return static_cast<const std::uint8_t*> (record)[offset];
}

/** Writes a little-endian unsigned 32-bit field. */
inline void writeU32 (void* record, std::size_t offset, std::uint32_t value)
{
    value = juce::ByteOrder::swapIfBigEndian (value);
    std::memcpy (static_cast<std::uint8_t*> (record) + offset, &value, sizeof (value));
}

/** Writes a little-endian unsigned 64-bit field (aligned or not). */
inline void writeU64 (void* record, std::size_t offset, std::uint64_t value)
{
    value = juce::ByteOrder::swapIfBigEndian (value);
    std::memcpy (static_cast<std::uint8_t*> (record) + offset, &value, sizeof (value));
}

/** Writes a byte field. */
inline void writeU8 (void* record, std::size_t offset, std::uint8_t value)
{
    static_cast<std::uint8_t*> (record)[offset] = value;
}
} // namespace Vexa2Records
