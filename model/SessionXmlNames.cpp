#include "model/SessionXmlNames.h"

const SessionXmlNames& SessionXmlNames::get()
{
    static const SessionXmlNames names;
    return names;
}
