#pragma once

#include <juce_core/juce_core.h>

/** The one way the program reads a file from disk.

    A file is opened without blocking (a FIFO never stalls the caller) and accepted only when it is a regular
    file: FIFOs, devices, sockets, folders and links to any of them are refused unread. It is read up to the limit
    its kind has, counted by the bytes actually read, never by the size the file reports (a device or a growing
    file reports a size that means nothing). Every refusal comes with a problem text that names the file, so the
    caller can say why. Thread-safe.
*/
class RegularFileReader
{
public:
    /** The kinds of files the program reads, each with the most bytes it reads of one. */
    enum class Kind
    {
        session,      ///< sessions, snapshots, the last-used and automatic copies
        preset,       ///< channel-strip presets and plug-in program files
        settings,     ///< settings files, caches, preferences and the OS data store
        scenario,     ///< the scenario of simulated units
        manifest,     ///< a plug-in bundle's manifest
        icon,         ///< a plug-in icon
        desktopEntry, ///< desktop entries and the user-dirs file
        systemFlag    ///< one-line files of the system (sysfs)
    };

    /** The most bytes read of a file of the kind. */
    static constexpr juce::int64 limitOf (Kind kind) noexcept
    {
        constexpr juce::int64 mebibyte = 1024 * 1024;

        switch (kind)
        {
            case Kind::session: return 64 * mebibyte;
            case Kind::preset: return 16 * mebibyte;
            case Kind::settings: return 16 * mebibyte;
            case Kind::scenario: return 4 * mebibyte;
            case Kind::manifest: return 256 * 1024;
            case Kind::icon: return 4 * mebibyte;
            case Kind::desktopEntry: return mebibyte;
            case Kind::systemFlag: return 4096;
        }

        return 0;
    }

    /** How a kind is named in problem texts ("session", "settings file"...). */
    static const char* nameOf (Kind kind) noexcept;

    enum class Outcome
    {
        read,       ///< the whole file is in bytes
        missing,    ///< nothing at the path
        notRegular, ///< a FIFO, device, socket or folder, or a link to one: never opened for reading
        tooLarge,   ///< more bytes than the kind's limit: read no further
        cannotOpen  ///< there, but it cannot be opened or read (permissions, out of descriptors, I/O error)
    };

    struct Result
    {
        Outcome outcome = Outcome::missing;
        juce::MemoryBlock bytes;
        /** Empty once read; otherwise, e.g., "session /home/a/x.vexamix is not a regular file (a FIFO)". */
        juce::String problem;

        bool wasRead() const noexcept { return outcome == Outcome::read; }

        /** The bytes as text read as UTF-8 (StringFromUTF8; a byte-order mark is skipped). */
        juce::String text() const;

        /** Writes "ERROR: <problem>" to standard error when the file is there but was refused or could not be
            read; a file that was read or is missing says nothing. True when something was said. */
        bool reportRefusal() const;
    };

    /** Reads a whole file of the kind. */
    static Result read (const juce::File& file, Kind kind);

    /** Reads a whole file, up to limit bytes. */
    static Result read (const juce::File& file, juce::int64 limit, const char* kindName = "file");
};
