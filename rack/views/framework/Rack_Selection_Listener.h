#pragma once

#include "rack/client/Rack_Listener.h"

/** Hears the changes of one window's selection (Rack_Selection). Every callback does nothing by default. */
class Rack_Selection_Listener : public Rack_Listener
{
public:
    /** The page, channel, insert slot, bank, settings tab or history position changed. */
    virtual void selectionChanged() {}
    /** The overview operation was set (also when the request was refused). */
    virtual void operationChanged() {}
    /** The overview's view changed. */
    virtual void overviewViewChanged() {}
    /** The group page or the group page count changed. */
    virtual void groupsChanged() {}
    /** The gain side changed. */
    virtual void gainsViewChanged() {}
};
