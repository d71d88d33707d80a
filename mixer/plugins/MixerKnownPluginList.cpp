/*
 * Carries parameter descriptors alongside the framework's plug-in list and moves both to and from
 * one cache XML. The descriptors sit in a map of their own, so the list can be cleared and
 * reordered without losing them. Writing pairs elements with plug-ins by position, while reading
 * collects the plug-ins first and then hands them to setTypesInOrder.
 */
#include "mixer/plugins/MixerKnownPluginList.h"

#include "platform/text/XmlNumber.h"

MixerKnownPluginList::MixerKnownPluginList() = default;

MixerKnownPluginList::~MixerKnownPluginList() = default;

std::unique_ptr<juce::XmlElement> MixerKnownPluginList::createCacheXml() const
{
    auto xml = createXml();
    const auto types = getTypes();
    int index = 0;

    // The framework writes one "PLUGIN" per plug-in, in list order.
    for (auto* element : xml->getChildWithTagNameIterator ("PLUGIN"))
    {
        // Guards getReference below against an index past the end, should there be more elements
        // than descriptions.
        if (index >= types.size())
            break;

        // The new parent element takes ownership of each child, hence the release.
        for (const auto& descriptor : getParameterDescriptors (types.getReference (index++)))
            element->addChildElement (createParameterXml (descriptor).release());
    }

    return xml;
}

void MixerKnownPluginList::recreateFromCacheXml (const juce::XmlElement& xml)
{
    clear();
    // The framework's clear leaves the failed files alone, so they need a call of their own.
    clearBlacklistedFiles();
    descriptors.clear();

    if (! xml.hasTagName ("KNOWNPLUGINS"))
        return;

    juce::Array<juce::PluginDescription> types;

    for (const auto* element : xml.getChildIterator())
    {
        juce::PluginDescription type;

        if (element->hasTagName ("BLACKLISTED"))
        {
            addToBlacklist (element->getStringAttribute ("id"));
        }
        else if (type.loadFromXml (*element))
        {
            std::vector<ParameterDescriptor> found;

            for (const auto* parameter : element->getChildWithTagNameIterator ("PARAMETER"))
                found.push_back (readParameterXml (*parameter));

            // A plug-in without parameters gets no entry; getParameterDescriptors answers the same
            // empty list for it.
            if (! found.empty())
                descriptors[type.createIdentifierString()] = std::move (found);

            types.add (type);
        }
    }

    setTypesInOrder (types);
}

void MixerKnownPluginList::setTypesInOrder (const juce::Array<juce::PluginDescription>& types)
{
    // Without this, addType would overwrite a plug-in already listed where it stands, and the new
    // order would be lost. With A, B, C given, C is added first and A last, which leaves A in
    // front.
    clear();

    // The framework puts each added plug-in first, so they are added from the last to the first.
    for (int i = types.size(); --i >= 0;)
        addType (types.getReference (i));
}

const std::vector<ParameterDescriptor>&
    MixerKnownPluginList::getParameterDescriptors (const juce::PluginDescription& type) const
{
    // The function returns a reference, so the empty answer must outlive the call.
    static const std::vector<ParameterDescriptor> none;
    const auto found = descriptors.find (type.createIdentifierString());
    return found != descriptors.end() ? found->second : none;
}

ParameterDescriptor MixerKnownPluginList::readParameterXml (const juce::XmlElement& element)
{
    ParameterDescriptor descriptor;
    // A number that does not read (named by XmlNumber) leaves the field at its default.
    descriptor.parameterIndex = XmlNumber::integer (element, "paramId").value_or (0);
    descriptor.indexed = XmlNumber::flag (element, "isIndexed").value_or (false);
    descriptor.maximum = XmlNumber::integer (element, "maxInt").value_or (0);
    descriptor.minimum = XmlNumber::integer (element, "minInt").value_or (0);

    // Texts are fetched by number, not by attribute order: three attributes are read as "0", "1"
    // and "2", and a missing number gives an empty text.
    if (descriptor.indexed)
        if (const auto* texts = element.getChildByName ("STEPTEXT"))
            for (int i = 0; i < texts->getNumAttributes(); ++i)
                descriptor.stepTexts.add (texts->getStringAttribute (juce::String (i)));

    return descriptor;
}

std::unique_ptr<juce::XmlElement> MixerKnownPluginList::createParameterXml (const ParameterDescriptor& descriptor)
{
    auto element = std::make_unique<juce::XmlElement> ("PARAMETER");
    element->setAttribute ("paramId", descriptor.parameterIndex);
    element->setAttribute ("isIndexed", descriptor.indexed ? 1 : 0);
    element->setAttribute ("maxInt", descriptor.maximum);
    element->setAttribute ("minInt", descriptor.minimum);

    if (descriptor.indexed)
    {
        // The parameter element owns this child; the pointer is only borrowed to fill it.
        auto* texts = element->createNewChildElement ("STEPTEXT");

        for (int i = 0; i < descriptor.stepTexts.size(); ++i)
            texts->setAttribute (juce::String (i), descriptor.stepTexts[i]);
    }

    return element;
}
