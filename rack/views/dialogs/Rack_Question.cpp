#include "Rack_Question.h"

namespace
{
juce::StringArray withDefaults (const juce::StringArray& texts)
{
    return texts.isEmpty() ? juce::StringArray { "Cancel", "OK" } : texts;
}

juce::Rectangle<int> panelBounds (const juce::Component& owner, int numButtons)
{
    const int width = juce::jmax (600, 212 * numButtons + 20);
    return { owner.getWidth() / 2 - width / 2, owner.getHeight() / 2 - 150, width, 300 };
}
} // namespace

int Rack_Question::Ask (juce::Component& owner, const juce::String& title, const juce::String& message,
                        const juce::StringArray& buttonTexts)
{
    Rack_Question question (owner, title, message, buttonTexts);
    return question.RunModal();
}

void Rack_Question::RefuseForIsolation (juce::Component* content, juce::Component& asking, const juce::String& title,
                                        const juce::String& action)
{
    auto& owner = content != nullptr ? *content : *asking.getTopLevelComponent();
    Ask (owner, title, "The channel needs to be out of isolation for you to be able to " + action + ".", { "OK" });
}

Rack_Question::Rack_Question (juce::Component& owner, const juce::String& title, const juce::String& message,
                              const juce::StringArray& buttonTexts)
    : Rack_DialogWindow (owner, title, panelBounds (owner, withDefaults (buttonTexts).size()))
{
    messageLabel = MakeLabel (message, 9, juce::Justification::centred);
    messageLabel->setMinimumHorizontalScale (1.0f);

    const auto texts = withDefaults (buttonTexts);

    for (int i = 0; i < texts.size(); ++i)
        buttons.push_back (MakeButton (texts[i], i == texts.size() - 1, true));

    Relayout();
}

Rack_Question::~Rack_Question() = default;

void Rack_Question::LayoutPanel()
{
    const int w = GetPanel().getWidth();
    LayoutCommon();
    messageLabel->setBounds ((w - 600) / 2 + 20, 70, 560, 100);
    int index = 0;

    for (auto button = buttons.rbegin(); button != buttons.rend(); ++button)
        (*button)->setBounds (ButtonPlace (index++));
}

void Rack_Question::buttonClicked (juce::Button* button)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].get() == button)
            exitModalState ((int) i);
}

void Rack_Question::Confirm()
{
    exitModalState (GetNumButtons() - 1);
}
