#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <set>
#include <utility>

class CMxBase;

/** What the session loads of one run of the mixer server keep: how deeply loads nest, what the outermost one found
    of the model it replaces (the units online, the inputs with phantom power), whether a session was loaded or a load
    was given up for a quit, how often the session was replaced or reloaded, and the refusal of an added mixer said
    last. Each run of the server has its own, so nothing of one run reaches the next. Message thread only. */
class SessionReloads
{
public:
    /** One load or mixer removal from its start to its end. The outermost scope remembers what the root holds when
        it opens (a null root: nothing), and its end forgets it. */
    class Scope
    {
    public:
        Scope (SessionReloads& reloads, CMxBase* root);
        ~Scope();

        /** True for the scope that no other encloses. */
        bool isOutermost() const noexcept { return reloads.depth == 1; }

    private:
        SessionReloads& reloads;

        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

    /** True while a load or mixer removal runs. */
    bool isReloading() const noexcept { return depth > 0; }

    bool wasOnlineBefore (uint64_t hardwareId) const { return onlineUnits.count (hardwareId) > 0; }
    bool wasPhantomOnBefore (uint64_t hardwareId, int inputIndex) const;

    /** Counts a replacement or reload of the session: work asked for before it no longer aims at this session. */
    void countReplacement() noexcept { ++replacements; }
    uint64_t getReplacementCount() const noexcept { return replacements; }

    bool sessionLoaded = false;
    bool abandoned = false;                     // the last load stopped for a quit: the model holds part of a session
    uint64_t unitsChangeSaid = ~uint64_t { 0 }; // the refusal of an added mixer last said
    juce::String excessSaid;

private:
    void capture (CMxBase& root);

    int depth = 0;
    uint64_t replacements = 0;
    std::set<uint64_t> onlineUnits;
    std::set<std::pair<uint64_t, int>> phantomInputs;
};
