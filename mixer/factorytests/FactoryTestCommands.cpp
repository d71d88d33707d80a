/*
 * Builds the set of posted test commands from a list of handler types given as template arguments.
 * A new command needs its header included here and its class added to that list, or the returned
 * set will not contain it. No arguments are passed on, so a handler's command word and setting
 * name come from its own constructor.
 */
#include "mixer/factorytests/FactoryTestCommands.h"

#include "mixer/factorytests/CMxConnectFromAesTestCommand.h"
#include "mixer/factorytests/CMxConnectFromAndToSpdifTestCommand.h"
#include "mixer/factorytests/CMxConnectFromSpdifTestCommand.h"
#include "mixer/factorytests/CMxConnectToSpdifTestCommand.h"
#include "mixer/factorytests/CMxSetHPLevelTestCommand.h"
#include "mixer/factorytests/CMxSetHiZImpedanceTestCommand.h"
#include "mixer/factorytests/CMxSetHiZOnOffTestCommand.h"
#include "mixer/factorytests/CMxSetMADIConverterTestCommand.h"
#include "mixer/factorytests/CMxSetParamTestCommand.h"

PostedCommandRegistry::Commands FactoryTestCommands::Make()
{
    return PostedCommandRegistry::Make<
        CMxConnectToSpdifTestCommand, CMxConnectFromSpdifTestCommand, CMxConnectFromAesTestCommand,
        CMxConnectFromAndToSpdifTestCommand, CMxSetParamTestCommand, CMxSetMADIConverterTestCommand,
        CMxSetHiZOnOffTestCommand, CMxSetHiZImpedanceTestCommand, CMxSetHPLevelTestCommand>();
}
