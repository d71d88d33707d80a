#pragma once

/** How the messages of a raw connection are framed; only a successful upgrade handshake changes it. */
enum Ntwk_ConnectionMode
{
    kNtwkModeRaw = 0,         ///< NUL-ended text; HTTP requests are recognised only here
    kNtwkModeWebSocket76 = 1, ///< WebSocket revision 76: 0x00, text, 0xFF
    kNtwkModeWebSocket = 2    ///< WebSocket RFC 6455 text frames
};
