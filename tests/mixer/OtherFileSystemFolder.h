#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

/** A fresh folder on another file system than the temporary home's (the shared-memory one), deleted at the end.
    Renames between it and the home fail as they do between disks, which lets tests make a move fail part-way.
    Invalid (juce::File()) where there is no such file system. */
class OtherFileSystemFolder
{
public:
    explicit OtherFileSystemFolder (const juce::File& home)
    {
        const juce::File shared ("/dev/shm");
        struct stat homeInfo
        {
        }, sharedInfo {};

        if (::stat (home.getFullPathName().toRawUTF8(), &homeInfo) != 0
            || ::stat (shared.getFullPathName().toRawUTF8(), &sharedInfo) != 0 || homeInfo.st_dev == sharedInfo.st_dev)
            return;

        const auto candidate = shared.getNonexistentChildFile ("korvala-test", {}, false);

        if (candidate.createDirectory().wasOk())
            folder = candidate;
    }

    ~OtherFileSystemFolder()
    {
        if (folder != juce::File())
            folder.deleteRecursively();
    }

    /** The folder, or an invalid File. */
    const juce::File& get() const { return folder; }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (OtherFileSystemFolder)
};
