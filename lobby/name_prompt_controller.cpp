/*
 * Builds the name offer hidden, then decides once, on the first update with a loaded profile,
 * whether to show it. Button and back key events lead to Save or Later. Save only hands the typed
 * name to the lobby; the offer goes away when Update finds the name in the profile. Later and that
 * late name both end in Answer, which leaves a mark in the engine's store for the next start to
 * read.
 */
#include "lobby/name_prompt_controller.hpp"

#include <string>

#include "base/text_trim.hpp"
#include "engine/engine.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/ui/widgets.hpp"
#include "lobby/lobby_controller.hpp"
#include "settings/seen_notices.hpp"
#include "ui/frame_layout.hpp"
#include "ui/match_palette.hpp"
#include "ui/rules_card.hpp"

namespace velmora::lobby {

using engine::FontStyle;
using engine::Localized;
using engine::Node;
using engine::Shape;
using engine::TextAnchor;
using presentation::MatchPalette;
namespace ui = layout;

NamePromptController& NamePromptController::Build(Node& homePanel, LobbyController& lobby) {
    Views views;
    Node& prompt = ui::Child(homePanel, "NamePrompt", {50, 1008, 860, 262});
    ui::Fill(prompt, MatchPalette::Plate, Shape::Kind::RoundedRectangle, 30);
    ui::Label(ui::Child(prompt, "NamePromptTitle", {24, 200, 812, 56}),
              Localized("lobby.name_prompt.title"),
              {34, FontStyle::Bold, MatchPalette::PlateText, TextAnchor::MiddleCenter});
    engine::TextInput& input =
        engine::widgets::MakeTextInput(prompt, "NamePromptInput", Localized("lobby.name"), 40);
    // Both anchors sit on the prompt's lower left corner, so the position below counts from there.
    // With a centred pivot the field spans 24 to 836 across and 98 to 194 up, between the buttons,
    // which end at 92, and the title, which starts at 200.
    input.GetNode().Rect().SetAnchors({0, 0}, {0, 0});
    input.GetNode().Rect().SetSizeDelta({812, 96});
    input.GetNode().Rect().SetAnchoredPosition({430, 146});
    input.SetCharacterLimit(24);
    views.nameInput = &input;
    const ui::TextStyle label{34, FontStyle::Bold, {1, 1, 1, 1}, TextAnchor::MiddleCenter};
    views.saveButton = &ui::MakeButton(prompt, "NamePromptSave", {24, 12, 400, 80},
                                       Localized("lobby.save"), MatchPalette::Accent, label);
    views.laterButton =
        &ui::MakeButton(prompt, "NamePromptLater", {436, 12, 400, 80},
                        Localized("lobby.name_prompt.later"), {0.3f, 0.34f, 0.44f, 1}, label);
    views.prompt = &prompt;
    prompt.SetActive(false);
    return homePanel.GetEngine()
        .CreateNode("NamePromptController")
        .AddComponent<NamePromptController>(views, lobby);
}

void NamePromptController::Start() {
    if (views_.saveButton) saveSubscription_ = {views_.saveButton->OnClick(), [this] { Save(); }};
    if (views_.laterButton)
        laterSubscription_ = {views_.laterButton->OnClick(), [this] { Later(); }};
    // The rules card, open over the home screen, takes the back key for itself.
    backSubscription_ = {GetEngine().BackPressed(), [this] {
                             // ActiveInHierarchy also asks about the parents, so the back key does
                             // nothing here while the home panel is hidden.
                             if (views_.prompt && views_.prompt->ActiveInHierarchy() &&
                                 !GetEngine().FindComponent<presentation::RulesCard>())
                                 Later();
                         }};
}

// The handlers capture this, so they must be gone before the controller is.
void NamePromptController::OnDestroy() {
    saveSubscription_.Reset();
    laterSubscription_.Reset();
    backSubscription_.Reset();
}

// The offer waits for the profile, and goes once the account has a display name, saved here
// or on the profile panel.
void NamePromptController::Update() {
    const auto& profile = lobby_.CurrentProfile();
    if (!profile) return;
    const bool named = !engine::IsBlank(profile->displayName);
    if (!decided_) {
        // Set whatever the outcome, so a later change of the profile, such as a cleared name, does
        // not bring the offer up in the same run.
        decided_ = true;
        const bool answered = settings::SeenNotices(GetEngine().GetStore()).Seen(SeenName);
        if (views_.prompt) views_.prompt->SetActive(!named && !answered);
    } else if (named && IsShown()) {
        // The offer was up when the name arrived, so this counts as an answer and is marked as
        // seen too.
        Answer();
    }
}

bool NamePromptController::IsShown() const {
    // ActiveSelf ignores the parents: the offer still counts as shown behind another panel, so a
    // name saved there is noticed.
    return views_.prompt && views_.prompt->ActiveSelf();
}

void NamePromptController::Save() {
    if (!views_.nameInput) return;
    // Nothing typed leaves the offer as it is: an empty name would only clear the name.
    const std::string name(engine::TrimWhiteSpace(views_.nameInput->GetText()));
    if (!name.empty()) lobby_.SaveDisplayName(name);
}

void NamePromptController::Later() {
    Answer();
}

void NamePromptController::Answer() {
    settings::SeenNotices(GetEngine().GetStore()).MarkSeen(SeenName);
    if (views_.prompt) views_.prompt->SetActive(false);
}

}  // namespace velmora::lobby
