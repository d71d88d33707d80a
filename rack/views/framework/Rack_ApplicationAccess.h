#pragma once

/** The application that owns the rack's windows, as their sections reach it. Rack_Application_Base, in the rack's
    composition root, is the one there is. */
class Rack_ApplicationAccess
{
public:
    virtual ~Rack_ApplicationAccess() = default;

    /** Shows the program's mixer window, where the application has one. */
    virtual void ShowMixerWindow() = 0;
};
