#pragma once

#include <cstdint>
#include <map>
#include <vector>

/** Which key types a character, from the keyboard mapping of the X server.

    For each key code from the lowest to the highest, the key's first symbol (no modifiers) is read as a
    character; a later key code replaces an earlier one for the same character.
*/
class KeyTable
{
public:
    /** The answer for a character no key types without modifiers. */
    static constexpr uint16_t noKey = 0xFFFF;

    /** Builds the table from a keyboard mapping as the server gives it: keySymbolsPerCode symbols for each key
        code from firstKeyCode on. */
    static KeyTable fromMapping (int firstKeyCode, int keySymbolsPerCode, const std::vector<unsigned long>& symbols);

    /** The key code for the character, or noKey. */
    uint16_t getKeyCodeForCharacter (int character) const;

    bool isEmpty() const { return keyCodes.empty(); }

    /** The character a key symbol types: Latin-1 and Unicode symbols as themselves, and the control keys
        (BackSpace, Tab, Return, Escape, Delete) as their control characters; 0 for anything else. */
    static int characterForSymbol (unsigned long keySymbol);

private:
    std::map<int, uint16_t> keyCodes;
};
