#include "FileSaves.h"

#include "platform/files/UnloadedFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
std::atomic<int> savesRunning { 0 };

juce::Result replaceThroughHiddenFile (const juce::File& file, const void* data, size_t size)
{
    const FileSaves::Saving running;
    const auto fail = [&] (const juce::String& reason)
    { return juce::Result::fail ("cannot save " + file.getFullPathName() + ": " + reason); };

    if (file == juce::File())
        return juce::Result::fail ("cannot save: no file named");

    if (file.isDirectory())
        return fail ("a folder has that name");

    if (const auto folder = file.getParentDirectory(); ! folder.isDirectory())
        return fail (folder.getFullPathName() + (folder.exists() ? " is not a folder" : " does not exist"));

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen())
            return fail (out.getStatus().getErrorMessage());

        const bool written = out.write (data, size);
        out.flush();

        if (out.getStatus().failed())
            return fail (out.getStatus().getErrorMessage());

        if (! written)
            return fail ("the disk took only part of it");
    }

    // A write the disk cut short (a full disk, a file size limit) may report no error: the file holds every byte, or
    // it does not replace the old one.
    if (temporary.getFile().getSize() != (juce::int64) size)
        return fail ("the disk took only part of it");

    // Only a save that is ready to replace the file moves the one there aside.
    if (const auto kept = UnloadedFiles::setAsideBeforeSave (file); kept.failed())
        return kept;

    if (std::rename (temporary.getFile().getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) != 0)
        return fail (juce::String::fromUTF8 (std::strerror (errno)));

    return juce::Result::ok();
}
} // namespace

juce::Result FileSaves::replaceWithData (const juce::File& file, const void* data, size_t size)
{
    return replaceThroughHiddenFile (file, data, size);
}

juce::Result FileSaves::replaceWithXml (const juce::File& file, const juce::XmlElement& element,
                                        const juce::XmlElement::TextFormat& format)
{
    // The document is made first, so what reaches the disk can be checked byte for byte.
    juce::MemoryOutputStream document;
    element.writeTo (document, format);
    return replaceThroughHiddenFile (file, document.getData(), document.getDataSize());
}

FileSaves::Saving::Saving() noexcept
{
    ++savesRunning;
}

FileSaves::Saving::~Saving()
{
    --savesRunning;
}

bool FileSaves::isSaving() noexcept
{
    return savesRunning.load() > 0;
}

juce::Array<juce::File> FileSaves::removeLeftovers (const juce::File& folder)
{
    // The name JUCE's hidden temporary file has: a dot, the target's name, "_temp" and a hexadecimal number, then
    // the target's extension (a number added where such a name was taken).
    juce::Array<juce::File> removed;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*_temp*", juce::File::findFiles))
    {
        const auto name = entry.getFile().getFileNameWithoutExtension();
        const auto number = name.fromLastOccurrenceOf ("_temp", false, false);

        if (number.isNotEmpty() && number.containsOnly ("0123456789abcdef ()") && entry.getFile().deleteFile())
            removed.add (entry.getFile());
    }

    return removed;
}
