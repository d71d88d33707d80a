#include "Rack_Question.h"

namespace
{
juce::StringArray withDefaults (const juce::StringArray& texts)
{
    return texts.isEmpty() ? juce::StringArray { "Cancel", "OK" } : texts;
}

constexpr int minimumPanelWidth = 600; // the panel grows wider only for its buttons
constexpr int panelHeight = 300;
constexpr int messageInset = 20; // the message's distance from the edges of the panel's middle 600 px
constexpr int messageHeight = 100;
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
    : Rack_DialogWindow (owner, title, PanelBounds (owner, withDefaults (buttonTexts).size()))
{
    messageLabel = MakeLabel (message, 9, juce::Justification::centred);
    messageLabel->setMinimumHorizontalScale (1.0f);

    const auto texts = withDefaults (buttonTexts);

    for (int i = 0; i < texts.size(); ++i)
        buttons.push_back (MakeButton (texts[i], i == texts.size() - 1, true));

    Relayout();
}

Rack_Question::~Rack_Question() = default;

juce::Rectangle<int> Rack_Question::PanelBounds (const juce::Component& owner, int numButtons)
{
    const int width = juce::jmax (minimumPanelWidth, (buttonWidth + buttonMargin) * numButtons + buttonMargin);
    return { owner.getWidth() / 2 - width / 2, owner.getHeight() / 2 - panelHeight / 2, width, panelHeight };
}

void Rack_Question::LayoutPanel()
{
    const int w = GetPanel().getWidth();
    LayoutCommon();
    messageLabel->setBounds ((w - minimumPanelWidth) / 2 + messageInset, firstRowY,
                             minimumPanelWidth - 2 * messageInset, messageHeight);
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
