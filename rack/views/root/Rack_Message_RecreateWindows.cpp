/*
 * Turns the weak reference into a pointer at delivery, then has the base rebuild its windows from
 * the message loop.
 */
#include "Rack_Message_RecreateWindows.h"

#include "rack/views/root/Rack_Application_Base.h"

Rack_Message_RecreateWindows::Rack_Message_RecreateWindows (Rack_Application_Base& base)
    : application (&base)
{
}

void Rack_Message_RecreateWindows::messageCallback()
{
    if (auto* base = application.get())
        base->RecreateWindows();
}
