#pragma once

/** Hides the whole program: every top-level window is made invisible but kept, and the program says how to bring
    them back. The desktop offers no application-wide hide on Linux, so the windows are hidden one by one, and
    Rack_ShowApplication shows them again (Rack_Application_Base::CreateWindows, which a later launch runs). */
void Rack_HideApplication();

/** Shows again the windows Rack_HideApplication hid that are still there; nothing when none are hidden. */
void Rack_ShowApplication();
