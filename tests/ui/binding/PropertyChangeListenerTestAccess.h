#pragma once

#include "ui/binding/PropertyChangeListener.h"

/** What PropertyChangeListener keeps for its tests. */
struct PropertyChangeListener::TestAccess
{
    PropertyChangeListener& self;

    int getNumPropertyListeners() const { return self.getNumPropertyListeners(); }
};
