#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

/** Releases whoever blocks on reading some FIFOs, late: from delayMs on it writes the text to each FIFO that a
    reader holds open, again and again, until it goes. A program that opens a FIFO with a blocking open (waiting for
    a writer for ever) then goes on after the delay with the text read, so a test of such a program fails on its
    timing and content rather than hanging. */
class FifoFeeder
{
public:
    FifoFeeder (juce::Array<juce::File> fifos, juce::String text, int delayMs = 10000)
        : thread (
            [this, fifos = std::move (fifos), text = std::move (text), delayMs]
            {
                const auto start = std::chrono::steady_clock::now();

                while (! stopping)
                {
                    std::this_thread::sleep_for (std::chrono::milliseconds (20));

                    if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds (delayMs))
                        continue;

                    // A non-blocking open for writing succeeds only while a reader has the FIFO open.
                    for (const auto& fifo : fifos)
                    {
                        const auto handle = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

                        if (handle >= 0)
                        {
                            fed = true;
                            juce::ignoreUnused (::write (handle, text.toRawUTF8(), text.getNumBytesAsUTF8()));
                            ::close (handle);
                        }
                    }
                }
            })
    {
    }

    ~FifoFeeder()
    {
        stopping = true;
        thread.join();
    }

    /** True once a reader was found blocked on one of the FIFOs. */
    bool fedAnyReader() const { return fed; }

private:
    std::atomic<bool> stopping { false }, fed { false };
    std::thread thread;
};
