#include "FileSaves.h"

#include "platform/files/UnloadedFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
template <typename Write>
juce::Result replaceThroughHiddenFile (const juce::File& file, Write&& write)
{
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

        write (out);
        out.flush();

        if (out.getStatus().failed())
            return fail (out.getStatus().getErrorMessage());
    }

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
    return replaceThroughHiddenFile (file, [&] (juce::FileOutputStream& out) { out.write (data, size); });
}

juce::Result FileSaves::replaceWithXml (const juce::File& file, const juce::XmlElement& element,
                                        const juce::XmlElement::TextFormat& format)
{
    return replaceThroughHiddenFile (file, [&] (juce::FileOutputStream& out) { element.writeTo (out, format); });
}
