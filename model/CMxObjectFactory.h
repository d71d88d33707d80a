#pragma once

#include <memory>

class CMxBase;

/** Makes the mixer objects that a session tree names, while the tree is read into the model.

    The layer that defines the concrete object classes (root, mixer, channels, effects) makes one for the engine's
    services (EngineServices::objectFactory); while none is installed a load creates nothing and only reads into
    objects that already exist. Tests install factories of their own.
*/
class CMxObjectFactory
{
public:
    virtual ~CMxObjectFactory() = default;

    /** A new object of the type with its class defaults and no parent, or null when the type is not built. */
    virtual std::unique_ptr<CMxBase> CreateObject (int objectType) = 0;

    /** The class version that new objects of the type write into sessions (0 for a type not built). A load
        compares it with the versions in a file before it changes any object. */
    virtual int GetClassVersion (int objectType) = 0;

    //==============================================================================
    /** The factory of the engine services in use, or null while none is installed. */
    static CMxObjectFactory* Get();
};
