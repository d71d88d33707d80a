/*
 * Supplies the input strip's style values to the shared inserts block.
 */
#include "ui/blocks/KorvalaInputInserts.h"

KorvalaInputInserts::KorvalaInputInserts (DMixer::CMxObject* input)
    : KorvalaChannelInserts (input, { /* brightTitle */ false, /* width */ 74, /* titleX */ 0, /* titleHeight */ 15 })
{
}
