/*
 * Binds the client and session references; both must outlive the editor.
 */
#include "Rack_Editor_PlugIns.h"

Rack_Editor_PlugIns::Rack_Editor_PlugIns (Rack_Client& clientToUse, Rack_Session& sessionToUse)
    : Rack_Path_Listener (clientToUse)
    , client (clientToUse)
    , session (sessionToUse)
{
}
