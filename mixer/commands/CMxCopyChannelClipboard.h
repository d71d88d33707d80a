#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

/** The process-wide clipboard of "copyChannel" and "pasteChannel": the element of the channel copied last,
    without the properties of its physical channel. Made on the first "copyChannel" and deleted at shutdown; a
    paste leaves it as it is, so one copy can be pasted any number of times. Message thread only. */
class CMxCopyChannelClipboard : public juce::DeletedAtShutdown
{
public:
    CMxCopyChannelClipboard() = default;
    ~CMxCopyChannelClipboard() override;

    /** The elements held: "copyChannel" leaves exactly one, "pasteChannel" reads the first. */
    juce::OwnedArray<juce::XmlElement> elements;

    JUCE_DECLARE_SINGLETON (CMxCopyChannelClipboard, false)
    JUCE_DECLARE_NON_COPYABLE (CMxCopyChannelClipboard)
};
