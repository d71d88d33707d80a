/*
 * Builds a fixed-size spacer and hands its input to the base.
 */
#include "ui/blocks/KorvalaInputADATTopPlate.h"

KorvalaInputADATTopPlate::KorvalaInputADATTopPlate (DMixer::CMxObject* input)
    : MixerBlockComponent (input)
{
    setSize (75, 193);
}
