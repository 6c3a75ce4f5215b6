/*
 * Runs voice chat for the current match. Start wires the buttons and spawns StartAsync, which goes
 * through the checks that can keep voice off, loads the voice settings, subscribes to the
 * service's events and then awaits ConnectVoiceAsync. From there, presses and service events
 * change the service or the status line, while Update polls the service to redraw the seat plates.
 * The mode flags are read once in StartAsync, so a setting changed later does not reach this
 * controller. The service is looked up afresh in each method that needs it and may be null.
 */
#include "match/voice_match_controller.hpp"

#include <exception>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "match/player_seat_view.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "settings/settings_service.hpp"
#include "voice/voice_chat_service.hpp"

namespace velmora::presentation {
namespace {

using settings::SettingsService;
using voice::VoiceChatService;

// A key that was never stored reads as 0 and so as false; only an exact 1 counts as set.
bool StoredFlag(engine::KeyValueStore& store, const char* key) {
    return store.GetInt(key, 0) == 1;
}

const networking::JoinedMatch* CurrentMatch() {
    const auto* game = networking::QuorviGameService::Instance();
    return game ? game->CurrentMatch() : nullptr;
}

}  // namespace

// StartAsync can return before it subscribes, and the ids are then still 0, so subscribed_ decides
// whether there is anything to undo. The handlers capture this and must not outlive the
// controller.
VoiceMatchController::~VoiceMatchController() {
    if (auto* voice = VoiceChatService::Instance(); voice && subscribed_) {
        voice->ConnectionChanged.Unsubscribe(connectionId_);
        voice->VoiceError.Unsubscribe(errorId_);
    }
}

void VoiceMatchController::Start() {
    // Hidden until StartAsync knows whether push-to-talk is on, so the button does not show in
    // open-microphone mode.
    if (views_.talkButton) views_.talkButton->SetActive(false);
    if (views_.micButton) views_.micButton->AddListener([this] { ToggleMicrophone(); });
    if (views_.muteAllButton) views_.muteAllButton->AddListener([this] { ToggleMuteAll(); });
    for (std::size_t i = 0; i < views_.seatMuteButtons.size(); ++i) {
        if (views_.seatMuteButtons[i]) {
            // The index is captured by value, so each listener keeps its own seat; seats without a
            // toggle hold null and are skipped.
            views_.seatMuteButtons[i]->AddListener(
                [this, i] { ToggleParticipantMute(static_cast<int>(i)); });
        }
    }
    GetEngine().Spawn(StartAsync());
}

// The order of the checks decides which reason the player sees: no match or no service first, then
// the server's switch, then the user's own setting. The server's switch therefore wins when both
// have turned voice off.
engine::Task<> VoiceMatchController::StartAsync() {
    if (!CurrentMatch()) {
        SetStatus("voice.off");
        co_return;
    }
    auto* voice = VoiceChatService::Instance();
    if (!voice) {
        SetStatus("voice.off");
        co_return;
    }
    // The default of 1 leaves voice allowed while the server's value is absent; only a stored 0
    // turns it off.
    if (GetEngine().GetStore().GetInt(VoiceChatService::RemoteEnabledKey, 1) == 0) {
        DisableVoice("voice.off_by_server");
        co_return;
    }
    auto* settings = SettingsService::Instance();
    if (settings && !settings->VoiceEnabled()) {
        DisableVoice("voice.off");
        co_return;
    }
    if (settings) {
        _pushToTalk = settings->PushToTalk();
        _openMic = settings->OpenMic();
        _dataSaver = settings->DataSaver();
        _teamOnly = settings->TeamVoiceOnly();
        voice->SetSpeakerVolume(settings->SpeakerVolume());
        voice->SetMicrophoneGain(settings->MicGain());
    } else {
        // Without the settings service the same four flags come straight from the store, and the
        // speaker volume and microphone gain stay as the voice service has them.
        engine::KeyValueStore& store = GetEngine().GetStore();
        _pushToTalk = StoredFlag(store, SettingsService::KeyPushToTalk);
        _openMic = StoredFlag(store, SettingsService::KeyOpenMic);
        _dataSaver = StoredFlag(store, SettingsService::KeyDataSaver);
        _teamOnly = StoredFlag(store, SettingsService::KeyTeamOnly);
    }
    if (views_.talkButton) views_.talkButton->SetActive(_pushToTalk);
    // Subscribing comes before connecting, so that a change or error raised during the connection
    // attempt already reaches the handlers.
    connectionId_ = voice->ConnectionChanged.Subscribe([this](bool c) { OnConnectionChanged(c); });
    errorId_ = voice->VoiceError.Subscribe([this](const std::string& m) { OnVoiceError(m); });
    subscribed_ = true;
    co_await ConnectVoiceAsync();
}

engine::Task<> VoiceMatchController::ConnectVoiceAsync() {
    const networking::JoinedMatch* match = CurrentMatch();
    auto* voice = VoiceChatService::Instance();
    // A call made while an earlier one is still awaiting ends here, so two joins never overlap
    // from this controller. The flag is set before the first suspension, which is what makes the
    // check reliable.
    if (_connecting || !match || !voice) co_return;
    _connecting = true;
    SetStatus("voice.connecting");
    SetButton(false);
    std::string failure;
    try {
        // An exception from here skips the three success steps below; the failure branch then
        // chooses the status instead.
        co_await voice->ConnectAsync(match->matchId, _teamOnly, _openMic, _pushToTalk, _dataSaver);
        RefreshMicLabel();
        SetButton(true);
        SetStatus("voice.on");
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        engine::Log().warn("Voice connect failed: {}", failure);
        SetStatus(FailureStatusKey());
        // Undoes the disabling from the start of the attempt; otherwise the player could not press
        // the button to try again.
        SetButton(true);
    }
    _connecting = false;
}

// One button has two roles: while disconnected a press starts a connection, and once connected it
// flips the microphone. In push-to-talk mode a connected press changes nothing in the service,
// since holding the talk button governs the microphone there.
void VoiceMatchController::ToggleMicrophone() {
    auto* voice = VoiceChatService::Instance();
    if (!voice) return;
    if (!voice->Connected()) {
        GetEngine().Spawn(ConnectVoiceAsync());
        return;
    }
    if (!_pushToTalk) voice->SetMicrophoneEnabled(!voice->MicrophoneEnabled());
    RefreshMicLabel();
}

void VoiceMatchController::BeginPushToTalk() {
    if (!_pushToTalk) return;
    if (auto* voice = VoiceChatService::Instance()) voice->BeginPushToTalk();
    RefreshMicLabel();
}

// Both releasing and leaving the button lead here, so this can run twice for one hold, or with no
// hold at all when a pointer merely passes over.
void VoiceMatchController::EndPushToTalk() {
    if (!_pushToTalk) return;
    if (auto* voice = VoiceChatService::Instance()) voice->EndPushToTalk();
    RefreshMicLabel();
}

// The new state is the opposite of the stored one: a missing key reads as 0, so the first press
// stores 1 and mutes. The choice is flushed to the store even when there is no voice service to
// apply it to.
void VoiceMatchController::ToggleMuteAll() {
    engine::KeyValueStore& store = GetEngine().GetStore();
    const bool muted = store.GetInt(MuteAllKey, 0) != 1;
    store.SetInt(MuteAllKey, muted ? 1 : 0);
    store.Flush();
    if (auto* voice = VoiceChatService::Instance()) voice->SetMuteAll(muted);
    SetStatus(muted ? "voice.speaker_muted" : "voice.on");
}

// The mute is kept by user id, not by seat number, so a seat without a user is ignored. The plate
// is not redrawn here; RefreshSeats picks up the new state on a later Update.
void VoiceMatchController::ToggleParticipantMute(int seat) {
    auto* voice = VoiceChatService::Instance();
    if (!voice || seat < 0 || seat >= static_cast<int>(views_.seats.size()) ||
        !views_.seats[seat]) {
        return;
    }
    const auto& userId = views_.seats[seat]->UserId();
    if (!userId) return;
    const bool muted = !voice->IsParticipantMuted(*userId);
    voice->SetParticipantMuted(*userId, muted);
}

void VoiceMatchController::OnConnectionChanged(bool connected) {
    SetStatus(connected ? "voice.on" : "voice.off");
    RefreshMicLabel();
}

void VoiceMatchController::OnVoiceError(const std::string& message) {
    engine::Log().warn("Voice error: {}", message);
    SetStatus("voice.off");
}

// Reads the microphone state back from the service rather than assuming the last request worked;
// with no service it counts as closed. The same state gives different wording in the two modes.
void VoiceMatchController::RefreshMicLabel() {
    if (!views_.micLabel) return;
    const auto* voice = VoiceChatService::Instance();
    const bool open = voice && voice->MicrophoneEnabled();
    if (_pushToTalk)
        views_.micLabel->SetText(engine::Localized(open ? "voice.talking" : "voice.hold_to_talk"));
    else
        views_.micLabel->SetText(engine::Localized(open ? "voice.mic_on" : "voice.mic_off"));
}

// Each plate: the player's microphone (open and heard here), and the speaking light.
void VoiceMatchController::RefreshSeats() {
    const auto* voice = VoiceChatService::Instance();
    if (!voice || !voice->Connected()) return;
    const auto* game = networking::QuorviGameService::Instance();
    const auto* session = game ? game->Session() : nullptr;
    const std::string self = session ? session->UserId() : std::string();
    for (PlayerSeatView* seat : views_.seats) {
        if (!seat || !seat->UserId()) continue;
        const std::string& user = *seat->UserId();
        // The user's own plate takes its state from the local microphone and skips the search
        // through remote participants.
        if (user == self) {
            seat->SetMicrophone(voice->MicrophoneEnabled());
            seat->SetSpeaking(voice->LocalSpeaking());
            continue;
        }
        // One unmuted publication is enough: muted flags of true and false give open. A player who
        // is not in the room, or publishes nothing, stays closed.
        bool open = false;
        for (const voice::RemoteParticipant* participant : voice->Room()->RemoteParticipants()) {
            if (participant->Identity() != user) continue;
            for (const auto& publication : participant->Publications()) {
                open = open || !publication->muted;
            }
        }
        // A player muted by this user shows a closed microphone even while their own is open.
        seat->SetMicrophone(open && !voice->IsParticipantMuted(user));
        seat->SetSpeaking(voice->IsSpeaking(user));
    }
}

void VoiceMatchController::Update() {
    if (views_.bar && views_.resultPanel) {
        // SetActive is called only when the wanted state differs from the current one, not on
        // every frame.
        const bool show = !views_.resultPanel->ActiveSelf();
        if (views_.bar->ActiveSelf() != show) views_.bar->SetActive(show);
    }
    RefreshSeats();
}

void VoiceMatchController::SetButton(bool enabled) {
    if (views_.micButton) views_.micButton->SetInteractable(enabled);
}

// StartAsync returns right after calling this, before it subscribes or connects. With the
// microphone button disabled, a press cannot start a connection either.
void VoiceMatchController::DisableVoice(const char* reasonKey) {
    SetStatus(reasonKey);
    SetButton(false);
    if (views_.talkButton) views_.talkButton->SetActive(false);
}

// The service cannot join without a microphone: the player learns which one is missing, and
// each press of the microphone button tries again (a headset may have come in).
const char* VoiceMatchController::FailureStatusKey() {
    const engine::Platform& platform = GetEngine().GetPlatform();
    // Permission is tested before the device list, so a refusal is reported as such even when the
    // list is empty too. If neither applies, the cause lies elsewhere and the general off status
    // is shown.
    if (platform.Microphone() == engine::MicrophonePermission::Denied) return "voice.mic_denied";
    if (platform.MicrophoneDevices().empty()) return "voice.no_microphone";
    return "voice.off";
}

void VoiceMatchController::SetStatus(const char* key) {
    if (views_.voiceStatus) views_.voiceStatus->SetText(engine::Localized(key));
}

void PushToTalkButton::OnPointerDown(const engine::PointerEvent&) {
    if (controller_) controller_->BeginPushToTalk();
}

void PushToTalkButton::OnPointerUp(const engine::PointerEvent&) {
    if (controller_) controller_->EndPushToTalk();
}

void PushToTalkButton::OnPointerExit(const engine::PointerEvent&) {
    if (controller_) controller_->EndPushToTalk();
}

}  // namespace velmora::presentation
