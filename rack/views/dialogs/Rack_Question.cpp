/*
 * Builds the question window once the prompt service supplies a reply, and turns the pressed
 * button into an index from 0. Ask hands the service a function that makes the dialog; the
 * constructor sizes the panel for the message and the buttons, and LayoutPanel places them. A
 * press ends the modal run with the button's index plus one, and AnswerFor takes that one off
 * again or falls back on Escape's button. Texts and buttons share one order, in which the last
 * confirms.
 */
#include "Rack_Question.h"

#include "platform/prompt/PromptService.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

namespace
{
juce::StringArray withDefaults (const juce::StringArray& texts)
{
    // "Cancel" comes first because the last text becomes the confirming button.
    return texts.isEmpty() ? juce::StringArray { "Cancel", "OK" } : texts;
}

constexpr int minimumPanelWidth = 600; // the panel grows wider only for its buttons
constexpr int panelHeight = 300;       // with a message of up to three lines
constexpr int messageInset = 20;       // the message's distance from the edges of the panel's middle 600 px
// Already part of panelHeight, so PanelBounds adds only what a message needs beyond these 100 px.
constexpr int messageHeight = 100;
constexpr auto messageTextSize = Rack_LookAndFeel::TextSize::title;
} // namespace

void Rack_Question::Ask (juce::Component& owner, const juce::String& title, const juce::String& message,
                         const juce::StringArray& buttonTexts, std::function<void (int)> answered)
{
    const auto texts = withDefaults (buttonTexts);
    PromptService::get().askQuestionInOwnWindow (
        [ownerAlive = juce::Component::SafePointer<juce::Component> (&owner), title, message,
         texts] (PromptService::ReplyPtr reply)
        {
            // The owner may have been deleted by the time the service calls this; the SafePointer
            // is then null and no dialog is built.
            if (ownerAlive == nullptr)
                return reply->cancel();

            // The prompt keeps the question until it has been answered.
            auto question = std::make_shared<Rack_Question> (*ownerAlive, title, message, texts);
            auto& shown = *question;
            shown.RunFor (
                std::move (reply), [&shown] (int result) { return shown.AnswerFor (result); }, std::move (question));
        },
        PromptService::Icon::question, title, message, texts, std::move (answered));
}

void Rack_Question::RefuseForIsolation (juce::Component* content, juce::Component& asking, const juce::String& title,
                                        const juce::String& action)
{
    auto& owner = content != nullptr ? *content : *asking.getTopLevelComponent();
    Ask (owner, title, "The channel needs to be out of isolation for you to be able to " + action + ".", { "OK" },
         nullptr);
}

// The base is initialised before the texts member exists, so the defaults are applied to the
// parameter as well; otherwise an empty list would count as no buttons in the panel's width.
Rack_Question::Rack_Question (juce::Component& owner, const juce::String& title, const juce::String& message,
                              const juce::StringArray& buttonTexts)
    : Rack_DialogWindow (owner, title, PanelBounds (owner, withDefaults (buttonTexts).size(), message))
    , texts (withDefaults (buttonTexts))
{
    messageLabel = std::make_unique<Rack_WrappedLabel>();
    SetUpLabel (*messageLabel, message, messageTextSize, juce::Justification::centred);
    std::vector<juce::Button*> order;

    for (int i = 0; i < texts.size(); ++i)
    {
        buttons.push_back (MakeButton (texts[i], i == texts.size() - 1));
        // These raw pointers stay valid while the vector grows, since only its unique_ptrs move,
        // not the buttons.
        order.push_back (buttons.back().get());
    }

    keys.setButtons (order, texts.size() - 1, PromptService::escapeButton (texts));
    Relayout();
}

Rack_Question::~Rack_Question() = default;

int Rack_Question::MessageHeight (const juce::String& message)
{
    const auto font = Rack_LookAndFeel::GetFont (messageTextSize, Rack_LookAndFeel::TextStyle::bold);
    return juce::jmax (messageHeight,
                       Rack_WrappedLabel::HeightFor (font, message, minimumPanelWidth - 2 * messageInset));
}

juce::Rectangle<int> Rack_Question::PanelBounds (const juce::Component& owner, int numButtons,
                                                 const juce::String& message)
{
    const int width = juce::jmax (minimumPanelWidth, (buttonWidth + buttonMargin) * numButtons + buttonMargin);
    // A message needing 160 px asks for 300 + 160 - 100 = 360. An owner 340 px high cuts that to
    // 340, but one of 200 px still gets 300.
    const int height =
        juce::jmin (juce::jmax (panelHeight, owner.getHeight()), panelHeight + MessageHeight (message) - messageHeight);
    return { owner.getWidth() / 2 - width / 2, owner.getHeight() / 2 - height / 2, width, height };
}

void Rack_Question::LayoutPanel()
{
    const int w = GetPanel().getWidth();
    LayoutCommon();
    // Between the title strip and the buttons, which keep their distances from the panel's edges.
    messageLabel->setBounds ((w - minimumPanelWidth) / 2 + messageInset, firstRowY,
                             minimumPanelWidth - 2 * messageInset,
                             GetPanel().getHeight() - panelHeight + messageHeight);
    // Places are counted from the confirming button, hence the reverse walk: "OK" gets place 0 and
    // "Cancel" place 1.
    int index = 0;

    for (auto button = buttons.rbegin(); button != buttons.rend(); ++button)
        (*button)->setBounds (ButtonPlace (index++));
}

void Rack_Question::buttonClicked (juce::Button* button)
{
    // Button i ends the run with i + 1: 0 is a run ended without a button.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].get() == button)
            exitModalState ((int) i + 1);
}

int Rack_Question::AnswerFor (int result) const
{
    // With "Cancel" and "OK", result 2 is index 1, "OK"; result 0 gives Escape's answer.
    return result > 0 ? result - 1 : PromptService::escapeButton (texts);
}

void Rack_Question::Confirm()
{
    // The count is the last button's index plus one, the same result as a click on it.
    exitModalState (GetNumButtons());
}

bool Rack_Question::keyPressed (const juce::KeyPress& key)
{
    return keys.handle (key) || Rack_DialogWindow::keyPressed (key);
}

void Rack_Question::focusGained (FocusChangeType)
{
    keys.focusHome();
}
