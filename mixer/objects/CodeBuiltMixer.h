#pragma once

#include "model/MixerTemplateLayout.h"

class CMxBase;
class MixerTypeBase;

/** The mixers that the templates build in code (MixerTypeBase::CreateMixer, reached through
    MixerFactory::CreateMixer). The running system builds its mixers from the templates' default sessions; the
    code-built mixer is the same mixer made object by object.

    The mixer joins the parent first, so that its channels know their mixer type while they take their values,
    and then receives the default session's mixer settings with the unchanged filter off. The Talvern and Pellorin
    templates also build their channels: the runs of their default sessions, each channel added to the mixer and
    then given its values, inputs and aux buses with their insert slots, meters at rest. The differences from the
    default sessions:
    - Talvern: eight virtual inputs (hardware inputs 24 to 31); the headphone outputs take the aux mixes (mix-in
      source 2);
    - Pellorin: the outputs are the two analog outputs "LINE 3" and "LINE 4" (hardware outputs 4 and 5, the pair
      the default session joins into one stereo output), the headphone output "HP 1" (2 and 3, mix-in source 2)
      and the monitor output, at relative indexes 0 to 3;
    - the monitor output turns its mirror to the digital output off and its level to 0 dB;
    - the insert slots are effect objects rather than the effect power properties of the session texts.
    A mixer type that the mixer does not accept (the unregistered Pellorin model) leaves the mixer's type unknown,
    and the channel settings that need a known type (the preamp switches) are refused as for any such mixer.
*/
class CodeBuiltMixer
{
public:
    /** Builds a template's mixer (the engine services' codeBuiltMixerBuilder) under the parent and answers it; null for a null parent or one that does not
        take the mixer. The parent's listeners hear of the new mixer once, with its channels. */
    static CMxBase* CreateMixer (const MixerTypeBase& type, CMxBase* parent);

private:
    static MixerTemplateLayout GetTalvernLayout();
    static MixerTemplateLayout GetPellorinLayout();
    static void BuildChannels (CMxBase& mixer, const MixerTemplateLayout& layout);
};
