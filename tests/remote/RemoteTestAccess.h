#pragma once

// The test accessors of a layer's classes and the helper that reaches them.

#include "tests/support/TestAccess.h"

#include "tests/remote/client/Ntwk_ClientTestAccess.h"
#include "tests/remote/network/Ntwk_CommandTestAccess.h"
#include "tests/remote/network/Ntwk_ConnectionTestAccess.h"
#include "tests/remote/network/Ntwk_MemoryBudgetTestAccess.h"
#include "tests/remote/network/Ntwk_PathTestAccess.h"
#include "tests/remote/network/Ntwk_SocketTestAccess.h"
#include "tests/remote/pipes/PipeServerTestAccess.h"
#include "tests/remote/pipes/PipeSessionLoaderTestAccess.h"
#include "tests/remote/servers/CMxNtwk_ServerTestAccess.h"
#include "tests/remote/servers/HrmS_ServerTestAccess.h"
#include "tests/remote/servers/HrmS_Server_ConnectionTestAccess.h"
#include "tests/remote/servers/Ntwk_QX_ServerTestAccess.h"
