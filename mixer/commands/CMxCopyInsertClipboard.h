#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <memory>

/** The process-wide clipboard of "copyInsert" and "pasteInsert": the element of the insert slot copied last,
    with its plug-in's identity and state. Made on the first successful "copyInsert" and deleted at shutdown; a
    paste leaves it as it is. Message thread only. */
class CMxCopyInsertClipboard : public juce::DeletedAtShutdown
{
public:
    CMxCopyInsertClipboard() = default;
    ~CMxCopyInsertClipboard() override;

    /** The slot element held, or null; replacing it deletes the old one. */
    std::unique_ptr<juce::XmlElement> element;

    JUCE_DECLARE_SINGLETON (CMxCopyInsertClipboard, false)
    JUCE_DECLARE_NON_COPYABLE (CMxCopyInsertClipboard)
};
