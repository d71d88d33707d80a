#pragma once

#include "platform/desktop/VexaAppLoginItem.h"

/** What VexaAppLoginItem keeps for its tests. */
struct VexaAppLoginItem::TestAccess
{
    static void setExecutableForTesting (const juce::File& executable)
    {
        VexaAppLoginItem::setExecutableForTesting (executable);
    }
};
