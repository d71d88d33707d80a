#pragma once

#include "platform/text/BoundedDocument.h"

/** What BoundedDocument keeps for its tests. */
struct BoundedDocument::TestAccess
{
    static int jsonNesting (const juce::String& text) { return BoundedDocument::jsonNesting (text); }
};
