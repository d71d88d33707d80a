/*
 * Saves the insert slot a path names to XML and moves the result onto the insert clipboard.
 */
#include "mixer/commands/CMxCopyInsert.h"

#include "mixer/commands/CMxCopyInsertClipboard.h"
#include "mixer/plugins/CMxEffect.h"
#include "mixer/objects/CMxPath.h"

CMxCopyInsert::CMxCopyInsert()
    : CMxPostCommand ("copyInsert")
{
}

void CMxCopyInsert::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
        object->setProperty ("effectPath", "<path>");
}

int CMxCopyInsert::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    // The cast gives null both for a path that finds nothing and for an object that is no slot, so
    // both end in the same refusal.
    auto* slot = dynamic_cast<CMxEffect*> (CMxPath::FindObject (command["effectPath"].toString()));
    auto element = slot != nullptr ? slot->SaveToXml() : nullptr;

    if (element == nullptr)
        return kMxErrCommand;

    // The clipboard is fetched only now, so a failed copy does not create it.
    CMxCopyInsertClipboard::getInstance()->element = std::move (element);
    return kMxSuccess;
}
