/*
 * Builds a fixed-size spacer and hands its input to the base.
 */
#include "ui/blocks/KorvalaInputLineTopPlate.h"

KorvalaInputLineTopPlate::KorvalaInputLineTopPlate (DMixer::CMxObject* input)
    : MixerBlockComponent (input)
{
    setSize (75, 154);
}
