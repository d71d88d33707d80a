/*
 * Loads the one copied insert element into each insert slot the posted paths name, in list order,
 * and succeeds once a single path has matched.
 */
#include "mixer/commands/CMxPasteInsert.h"

#include "mixer/commands/CMxCopyInsertClipboard.h"
#include "mixer/plugins/CMxEffect.h"
#include "mixer/objects/CMxPath.h"

CMxPasteInsert::CMxPasteInsert()
    : CMxPostCommand ("pasteInsert")
{
}

void CMxPasteInsert::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
        object->setProperty ("effectPaths", juce::Array<juce::var> { "<path 1>", "<path 2>", "<path 3>", "<path 4>" });
}

int CMxPasteInsert::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    auto* clipboard = CMxCopyInsertClipboard::getInstanceWithoutCreating();
    const auto* paths = command["effectPaths"].getArray();

    if (clipboard == nullptr || clipboard->element == nullptr || paths == nullptr)
        return kMxErrCommand;

    bool pasted = false;

    for (const auto& path : *paths)
    {
        // The cast gives null both for a path that finds nothing and for an object of another
        // kind, so either entry is passed over and the loop goes on. A bad path therefore does not
        // undo slots loaded before it.
        if (auto* slot = dynamic_cast<CMxEffect*> (CMxPath::FindObject (path.toString())))
        {
            slot->LoadFromXml (*clipboard->element, false, {});
            pasted = true;
        }
    }

    return pasted ? kMxSuccess : kMxErrCommand;
}
