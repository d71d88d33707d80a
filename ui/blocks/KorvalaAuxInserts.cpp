#include "ui/blocks/KorvalaAuxInserts.h"

// The title spans the block one pixel right of its edge: its centre rounds up on the odd width.
KorvalaAuxInserts::KorvalaAuxInserts (DMixer::CMxObject* auxBus)
    : KorvalaChannelInserts (auxBus, { /* brightTitle */ true, /* width */ 75, /* titleX */ 1, /* titleHeight */ 16 })
{
    attachToMixerObject (auxBus);
}
