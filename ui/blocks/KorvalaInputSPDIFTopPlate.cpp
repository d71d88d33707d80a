/*
 * Hands the input to the base class and fixes the size.
 */
#include "ui/blocks/KorvalaInputSPDIFTopPlate.h"

KorvalaInputSPDIFTopPlate::KorvalaInputSPDIFTopPlate (DMixer::CMxObject* input)
    : MixerBlockComponent (input)
{
    setSize (75, 154);
}
