#include "model/CMxObjectFactory.h"

#include "model/CMxBase.h"

namespace
{
std::unique_ptr<CMxObjectFactory>& getInstalledFactory()
{
    static std::unique_ptr<CMxObjectFactory> factory;
    return factory;
}
} // namespace

CMxObjectFactory* CMxObjectFactory::Get()
{
    return getInstalledFactory().get();
}

std::unique_ptr<CMxObjectFactory> CMxObjectFactory::Install (std::unique_ptr<CMxObjectFactory> factory)
{
    auto previous = std::move (getInstalledFactory());
    getInstalledFactory() = std::move (factory);
    return previous;
}
