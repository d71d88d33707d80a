#pragma once

class CVexa2Info;

/** What a settings page takes from the driver client when it is built. */
class VexaSettingsDeviceUpdateCallback
{
public:
    /** Reads what the page needs from a driver client (may be null); true when done. */
    virtual bool deviceUpdate (CVexa2Info* driverClient) = 0;

protected:
    ~VexaSettingsDeviceUpdateCallback() = default;
};
