/*
 * Builds the posted command handlers a root accepts. MakeCommands creates this section's handlers,
 * and MakeCommandMaker returns a function that adds those of the further makers. Each call of that
 * function creates new handlers, so callers never share one.
 */
#include "mixer/commands/PostedCommandRegistry.h"

#include "mixer/commands/CMxAddMixer.h"
#include "mixer/commands/CMxCopyChannel.h"
#include "mixer/commands/CMxCopyInsert.h"
#include "mixer/commands/CMxDeletePreset.h"
#include "mixer/commands/CMxDeleteSnapshot.h"
#include "mixer/commands/CMxExportSnapshots.h"
#include "mixer/commands/CMxIdentify.h"
#include "mixer/commands/CMxImportSnapshots.h"
#include "mixer/commands/CMxLEDTestCommand.h"
#include "mixer/commands/CMxMoveChannel.h"
#include "mixer/commands/CMxMoveInsert.h"
#include "mixer/commands/CMxMovePreset.h"
#include "mixer/commands/CMxMoveSnapshot.h"
#include "mixer/commands/CMxNewSession.h"
#include "mixer/commands/CMxPasteChannel.h"
#include "mixer/commands/CMxPasteInsert.h"
#include "mixer/commands/CMxRemoveMixer.h"
#include "mixer/commands/CMxSaveAsPreset.h"
#include "mixer/commands/CMxSaveAsSnapshot.h"
#include "mixer/commands/CMxShuffleInserts.h"

PostedCommandRegistry::Commands PostedCommandRegistry::MakeCommands()
{
    // A new command class of this section has to be added to this list; including its header is
    // not enough. Make passes no arguments, so each class needs a default constructor.
    return Make<CMxSaveAsPreset, CMxDeletePreset, CMxMovePreset, CMxShuffleInserts, CMxMoveInsert, CMxMoveChannel,
                CMxCopyInsert, CMxPasteInsert, CMxCopyChannel, CMxPasteChannel, CMxSaveAsSnapshot, CMxMoveSnapshot,
                CMxDeleteSnapshot, CMxExportSnapshots, CMxImportSnapshots, CMxIdentify, CMxRemoveMixer, CMxAddMixer,
                CMxLEDTestCommand, CMxNewSession>();
}

std::function<PostedCommandRegistry::Commands()>
    PostedCommandRegistry::MakeCommandMaker (std::vector<Maker> furtherMakers)
{
    // The closure owns the list of makers, so it can be called long after this function has
    // returned.
    return [furtherMakers = std::move (furtherMakers)]
    {
        auto commands = MakeCommands();

        // Further handlers follow this section's own, in the order of their makers. Names are not
        // compared here, so a duplicate stays in the list.
        for (const auto maker : furtherMakers)
            for (auto& command : maker())
                commands.push_back (std::move (command));

        return commands;
    };
}
