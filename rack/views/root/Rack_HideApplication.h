#pragma once

/** Hides the whole program: every top-level window is made invisible but kept, and shows again when the program
    is brought back (Rack_Application_Base::CreateWindows). The desktop offers no application-wide hide on
    Linux, so the windows are hidden one by one. */
void Rack_HideApplication();
