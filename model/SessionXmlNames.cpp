#include "model/SessionXmlNames.h"

const SessionXmlNames& SessionXmlNames::get()
{
    // Never destroyed: a session can be saved from an exit handler, after the function statics are gone.
    static const auto* const names = new SessionXmlNames();
    return *names;
}
