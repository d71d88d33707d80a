#pragma once

#include <stdexcept>
#include <string>

namespace tcat
{
namespace exception
{
/** Base of every failure the DICE host layer reports; its message is readable text for the user. */
class base : public std::runtime_error
{
public:
    /** Makes the exception with its message. */
    explicit base (const std::string& message)
        : std::runtime_error (message)
    {
    }
};
} // namespace exception

namespace dice
{
/** The FireWire audio driver is not the version this layer needs. */
class xptn_driver_version : public exception::base
{
public:
    /** Makes the exception with its message. */
    explicit xptn_driver_version (const std::string& message)
        : base (message)
    {
    }
};

/** A call to the FireWire audio driver failed (a unit that went away, a driver that refused). */
class xptn_driver_access : public exception::base
{
public:
    /** Makes the exception with its message. */
    explicit xptn_driver_access (const std::string& message)
        : base (message)
    {
    }
};

/** The layer could not get something it needs to run (the driver service, its notification thread). */
class xptn_resource : public exception::base
{
public:
    /** Makes the exception with its message. */
    explicit xptn_resource (const std::string& message)
        : base (message)
    {
    }
};
} // namespace dice
} // namespace tcat
