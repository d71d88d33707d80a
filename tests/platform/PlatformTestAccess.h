#pragma once

// The test accessors of a layer's classes and the helper that reaches them.

#include "tests/support/TestAccess.h"

#include "tests/platform/desktop/DawKeystrokesTestAccess.h"
#include "tests/platform/desktop/LogindSleepWatcherTestAccess.h"
#include "tests/platform/desktop/QuitSignalsTestAccess.h"
#include "tests/platform/desktop/VexaAppLoginItemTestAccess.h"
#include "tests/platform/desktop/VexaHotKeysAppTestAccess.h"
#include "tests/platform/desktop/VexaSleepAppTestAccess.h"
#include "tests/platform/desktop/X11HotKeySourceTestAccess.h"
#include "tests/platform/files/FileWriteQueueTestAccess.h"
#include "tests/platform/files/MoveJournalTestAccess.h"
#include "tests/platform/plugins/VexaPluginInstanceTestAccess.h"
#include "tests/platform/prompt/PromptServiceTestAccess.h"
#include "tests/platform/prompt/ScriptedPromptServiceTestAccess.h"
#include "tests/platform/text/BoundedDocumentTestAccess.h"
#include "tests/platform/vexa2/Vexa2SimulationTestAccess.h"
#include "tests/platform/zeroconf/Ntwk_Client_ZeroConfigTestAccess.h"
#include "tests/platform/zeroconf/Ntwk_Server_AvahiTestAccess.h"
#include "tests/platform/zeroconf/Ntwk_ZeroConfigRegistryTestAccess.h"
#include "tests/platform/zeroconf/Ntwk_ZeroConfigTestAccess.h"
