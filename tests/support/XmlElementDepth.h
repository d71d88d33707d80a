#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** How deeply the elements of a parsed tree nest (the root alone is 1), counted without recursion so that any
    tree the parser built can be measured. */
inline int xmlElementDepth (const juce::XmlElement& root)
{
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };
    int deepest = 0;

    while (! pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);

        for (auto* child : element->getChildIterator())
            if (! child->isTextElement())
                pending.push_back ({ child, depth + 1 });
    }

    return deepest;
}
