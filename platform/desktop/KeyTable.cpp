/*
 * Turns the server's flat list of key symbols into a lookup from character to key code. The list
 * is walked in runs of equal length, one run for each key code, and the first symbol of a run is
 * converted to the character it is stored under.
 */
#include "KeyTable.h"

#include <X11/keysym.h>

#include <cstddef>

KeyTable KeyTable::fromMapping (int firstKeyCode, int keySymbolsPerCode, const std::vector<unsigned long>& symbols)
{
    KeyTable table;

    if (keySymbolsPerCode <= 0)
        return table;

    for (std::size_t index = 0; index + (std::size_t) keySymbolsPerCode <= symbols.size();
         index += (std::size_t) keySymbolsPerCode)
    {
        // With 8 as the first key code and 7 symbols for each, index 14 belongs to key code 10.
        const auto keyCode = firstKeyCode + (int) (index / (std::size_t) keySymbolsPerCode);

        if (const auto character = characterForSymbol (symbols[index]);
            character != 0 && keyCode >= 0 && keyCode < noKey)
            table.keyCodes[character] = (uint16_t) keyCode;
    }

    return table;
}

uint16_t KeyTable::getKeyCodeForCharacter (int character) const
{
    const auto found = keyCodes.find (character);
    return found != keyCodes.end() ? found->second : noKey;
}

int KeyTable::characterForSymbol (unsigned long keySymbol)
{
    if ((keySymbol >= 0x20 && keySymbol <= 0x7e) || (keySymbol >= 0xa0 && keySymbol <= 0xff))
        return (int) keySymbol;

    // Symbols of this form carry a Unicode code point in their low 24 bits: 0x010020AC gives
    // 0x20AC, the euro sign.
    if ((keySymbol & 0xff000000) == 0x01000000)
        return (int) (keySymbol & 0x00ffffff);

    switch (keySymbol)
    {
        case XK_BackSpace: return 8;
        case XK_Tab: return 9;
        case XK_Return: return 13;
        case XK_Escape: return 27;
        case XK_Delete: return 127;
        default: return 0;
    }
}
