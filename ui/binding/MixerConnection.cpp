/*
 * Binding only stores or clears a raw pointer, leaving the mixer object's lifetime untouched.
 */
#include "ui/binding/MixerConnection.h"

MixerConnection::~MixerConnection()
{
    mixerObject = nullptr;
}

void MixerConnection::attachToMixerObject (DMixer::CMxObject* object)
{
    mixerObject = object;
}

void MixerConnection::detachFromMixerObject()
{
    mixerObject = nullptr;
}
