/*
 * Asks the engine services anew on each call, so the answer follows whichever are in use.
 */
#include "model/CMxObjectFactory.h"

#include "model/CMxBase.h"
#include "model/EngineServices.h"

CMxObjectFactory* CMxObjectFactory::Get()
{
    return EngineServices::Get().objectFactory.get();
}
