#include "JSrvr_Command.h"

void JSrvr_Command::usage (juce::DynamicObject& result)
{
    result.setProperty ("command", name);
}
