#pragma once

#include <cstdint>

/** The flags word that every property write from a user interface carries into CMxBase::SetPropertyValue.

    The object model reads kSetToDefault as a request for the class default, and kApplyToAll and kForce as a
    request to process the value even when it is unchanged; the channel classes give kApplyToAll and kRelative
    their further meanings (repeat the edit on the other channels of the same kind, relatively for floats).
*/
class EditModeFlags
{
public:
    /** The flag bits. */
    enum : uint32_t
    {
        kSetToDefault = 1, ///< set the class default instead of the given value
        kApplyToAll = 2,   ///< repeat the edit on the other channels of the same kind
        kRelative = 4,     ///< repeat it relatively (float properties)
        kForce = 8         ///< process the value even when it is unchanged
    };

    /** Where the edit mode is stored (QX::OsDataGetVal's key and value names). */
    static constexpr const char* kStoredKey = "Software\\Brenmoor\\Fluxon\\Vexa Quenlix";
    static constexpr const char* kStoredValue = "EditMode";

    /** The bit of the stored "EditMode" setting that swaps the two modifier keys. */
    static constexpr uint32_t kSwapModifierKeys = 0x2000;

    /** The flags of a user-interface write: 0 while an undo or redo runs; otherwise kSetToDefault when key A is
        held, and when key B is held kApplyToAll, plus kRelative unless Shift is held. Key A is the command key
        and key B the option key, swapped when kSwapModifierKeys is set in the stored edit mode. */
    static uint32_t FromModifiers (bool undoOrRedoRunning, bool commandKeyDown, bool optionKeyDown, bool shiftDown,
                                   uint32_t storedEditMode) noexcept
    {
        if (undoOrRedoRunning)
            return 0;

        const bool swap = (storedEditMode & kSwapModifierKeys) != 0;
        const bool keyA = swap ? optionKeyDown : commandKeyDown;
        const bool keyB = swap ? commandKeyDown : optionKeyDown;

        uint32_t flags = 0;

        if (keyA)
            flags |= kSetToDefault;

        if (keyB)
            flags |= shiftDown ? kApplyToAll : (kApplyToAll | kRelative);

        return flags;
    }
};
