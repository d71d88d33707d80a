/*
 * Fills a record from its six fields and compares records field by field. All six must agree, so
 * the same service name at another port or address makes an unequal record.
 */
#include "Ntwk_ServerInfo.h"

Ntwk_ServerInfo::Ntwk_ServerInfo (const juce::String& domainName, const juce::String& serviceType,
                                  const juce::String& serviceName, const juce::String& host,
                                  const juce::String& address, int portNumber)
    : domain (domainName)
    , type (serviceType)
    , name (serviceName)
    , hostName (host)
    , ipAddress (address)
    , port (portNumber)
{
}

bool Ntwk_ServerInfo::operator== (const Ntwk_ServerInfo& other) const
{
    return domain == other.domain && type == other.type && name == other.name && hostName == other.hostName
           && ipAddress == other.ipAddress && port == other.port;
}
