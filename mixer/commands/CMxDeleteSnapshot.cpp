#include "mixer/commands/CMxDeleteSnapshot.h"

#include "mixer/objects/CMxRoot.h"
#include "model/MixerServerTree.h"
#include "model/MixerSessionXml.h"
#include "platform/paths/Paths.h"
#include "platform/paths/Rack_Utils.h"
#include "platform/trash/Trash.h"

#include <cstdio>

namespace
{
// An item that exists lies in the snapshots folder, which therefore exists too.
int moveToTrash (const juce::File& item)
{
    return Trash::moveToTrash (item).wasOk() ? kMxSuccess : kMxErrCommand;
}
} // namespace

CMxDeleteSnapshot::CMxDeleteSnapshot()
    : CMxPostCommand ("deleteSnapshot")
{
}

void CMxDeleteSnapshot::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
        object->setProperty ("snapshotName", "[folder/]<preset>");
}

int CMxDeleteSnapshot::execute (const juce::var& command)
{
    if (! command.isObject())
    {
        std::printf ("CMxDeleteSnapshot::execute(): ERROR - inData is not a dynamic object.\n");
        std::fflush (stdout);
        return kMxErrCommand;
    }

    const auto name = command["snapshotName"].toString();
    juce::String folder, file;

    const auto result =
        Rack_Utils::SplitFolderAndName (name, folder, file) ? DeleteSnapshotFile (name) : DeleteSnapshotFolder (name);

    if (result != kMxSuccess)
        return result;

    if (auto* root = dynamic_cast<CMxRoot*> (MixerServer::GetRoot()))
    {
        root->ClearSnapshotIfMissing (kPropSnapshot);
        root->ClearSnapshotIfMissing (kPropPrimedSnapshot);
    }

    return kMxSuccess;
}

int CMxDeleteSnapshot::DeleteSnapshotFile (const juce::String& snapshotName)
{
    juce::String folder, file;

    if (! Rack_Utils::SplitFolderAndName (snapshotName, folder, file) || ! Paths::isPlainName (folder)
        || ! Paths::isPlainName (file))
        return kMxErrCommand;

    const auto item =
        Rack_Utils::GetSnapshotsFolder (false).getChildFile (snapshotName + MixerServer::kSessionFileExtension);
    return item.existsAsFile() ? moveToTrash (item) : kMxErrCommand;
}

int CMxDeleteSnapshot::DeleteSnapshotFolder (const juce::String& folderName)
{
    if (! Paths::isPlainName (folderName))
        return kMxErrCommand;

    const auto item = Rack_Utils::GetSnapshotsFolder (false).getChildFile (folderName);
    return item.isDirectory() ? moveToTrash (item) : kMxErrCommand;
}
