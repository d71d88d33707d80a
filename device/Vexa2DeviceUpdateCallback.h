#pragma once

class CVexa2Info;

/** Something that brings itself up to date from the driver when asked. */
class Vexa2DeviceUpdateCallback
{
public:
    virtual ~Vexa2DeviceUpdateCallback() = default;

    /** Reads what it needs through the driver handle (which may be null); answers 0 when it could not. */
    virtual int DeviceUpdate (CVexa2Info* handle) = 0;
};
