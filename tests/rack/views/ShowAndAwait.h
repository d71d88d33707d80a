#pragma once

#include "AwaitAnswer.h"

#include "rack/views/dialogs/Rack_DialogWindow.h"

#include <functional>
#include <memory>

/** Shows a dialog as the program does, without a loop of its own, serves the message loop until its completion has
    run, and answers the result it heard; read (when given) reads the dialog in the completion, before it goes. */
template <typename Dialog>
int showAndAwait (std::unique_ptr<Dialog> dialog, std::function<void (Dialog&)> read = {})
{
    return awaitAnswer<int> (
        [&] (std::function<void (int)> answered)
        {
            Rack_DialogWindow::Show<Dialog> (std::move (dialog),
                                             [read, answered] (Dialog& shown, int result)
                                             {
                                                 if (read)
                                                     read (shown);

                                                 answered (result);
                                             });
        });
}
