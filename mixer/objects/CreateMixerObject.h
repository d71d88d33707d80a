#pragma once

#include "model/CMxObjectFactory.h"

class CMxBase;
struct EngineServices;

/** A new mixer object of an object type with its class defaults and no parent: kRoot a CMxRoot, kMixer a
    CMxMixer, kAuxBus a CMxAuxBus, kOutput a CMxOutput, kEffect a CMxEffect; inputs once their class exists; null
    for every other type (parameters, meters and numbers that are no object type). The caller adds it to its
    parent. */
std::unique_ptr<CMxBase> CreateMixerObject (int objectType);

/** The object factory of session loads, over CreateMixerObject. */
class MixerObjectFactory : public CMxObjectFactory
{
public:
    std::unique_ptr<CMxBase> CreateObject (int objectType) override { return CreateMixerObject (objectType); }
    int GetClassVersion (int objectType) override;

    /** Puts this factory, the root factory and the builder of the templates' code-built mixers into a set of
        engine services. */
    static void AddTo (EngineServices& services);
};
