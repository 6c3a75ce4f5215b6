/*
 * Runs the chat panel of an online match: it shows incoming messages as rows, sends text, quick
 * phrases, emoji and stickers, and lets the player mute, block or report a sender. Messages come
 * from the realtime service's events, pass the mute filter and become rows even while the panel is
 * closed, when they also raise the unread count on the chat button. The send methods trim their
 * input and meet in SendAsync. The mute list is loaded from the device's store at start and
 * written back at each mute. QuickChatButton passes a button's click to the matching send method.
 */
#include "match/match_chat_controller.hpp"

#include "content/pack_picture.hpp"
#include "engine/engine.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/scroll_list.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/ui/toggle.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "protocol/report_records.hpp"
#include "social/friends_service.hpp"
#include "ui/frame_layout.hpp"
#include "ui/list_rows.hpp"
#include "ui/picture_slot.hpp"
#include "ui/text_rules.hpp"
#include "ui/utc_time_text.hpp"

namespace velmora::presentation {
namespace {

using engine::Color;
using engine::FontStyle;
using engine::TextAnchor;
using networking::QuorviGameService;

constexpr Color kRowColor{0.07f, 0.075f, 0.12f, 0.95f};
constexpr Color kButtonColor{0.72f, 0.56f, 0.25f, 1};
constexpr Color kButtonLabelColor{0.1f, 0.07f, 0.04f, 1};

// Empty when there is no game service or no session. It then equals no sender's id, because
// messages without a sender are dropped before a row is made.
std::string LocalUserId() {
    QuorviGameService* quorvi = QuorviGameService::Instance();
    return quorvi && quorvi->Session() ? quorvi->Session()->UserId() : std::string();
}

}  // namespace

std::string MatchChatController::QuickLabel(const std::string& id) {
    for (const char* known : {"good_luck", "nice_move", "well_played", "oops", "thanks"}) {
        // The id "oops" gives the text key "chat.quick.oops". An id outside this list is shown as
        // it came, so a new phrase must be added here to be translated.
        if (id == known) return engine::Tr(std::string("chat.quick.") + known);
    }
    return id;
}

std::string MatchChatController::FormatBody(const networking::ChatMessage& message) {
    if (message.kind == "text") return message.value;
    if (message.kind == "quick") return QuickLabel(message.value);
    if (message.kind == "emoji") {
        return engine::Tr("chat.emoji", ChatItemName(message.kind, message.value));
    }
    if (message.kind == "sticker") {
        return engine::Tr("chat.sticker", ChatItemName(message.kind, message.value));
    }
    // A kind not handled above still shows its raw value rather than an empty line.
    return message.value;
}

engine::Color MatchChatController::PlayerColor(int color) {
    switch (color) {
        case 0:
            return {0.95f, 0.42f, 0.38f, 1};
        case 1:
            return {0.38f, 0.88f, 0.52f, 1};
        case 2:
            return {0.96f, 0.80f, 0.34f, 1};
        case 3:
            return {0.38f, 0.65f, 0.96f, 1};
        default:
            // White marks a colour number outside 0 to 3.
            return {1, 1, 1, 1};
    }
}

// Cuts UTF-8 text to at most `limit` UTF-16 units without splitting a character. The lead byte
// gives the length in bytes, and a four-byte character counts as two units because UTF-16 writes
// it as a surrogate pair. With limit 3, two ASCII letters and a four-byte character need 4 units,
// so the cut falls at byte 2 and just the letters remain. The text must be valid UTF-8, since
// continuation bytes are not checked.
std::string MatchChatController::KeepUtf16Units(const std::string& text, std::size_t limit) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t needed = length == 4 ? 2 : 1;
        if (units + needed > limit) return text.substr(0, i);
        units += needed;
        i += length;
    }
    return text;
}

void MatchChatController::Start() {
    // Loaded before the chat subscription, so that the first message already meets the mute
    // filter.
    LoadMuted();
    _realtime = GetEngine().FindComponent<networking::MatchRealtimeService>();
    if (_realtime) {
        _chatSubscription = {_realtime->ChatMessageReceived,
                             [this](const networking::ChatMessage& m) { OnChatMessage(&m); }};
        _snapshotSubscription = {_realtime->SnapshotReceived,
                                 [this](const networking::MatchSnapshot& s) { OnSnapshot(s); }};
        _errorSubscription = {_realtime->MatchError,
                              [this](const networking::MatchErrorMessage& e) { OnMatchError(e); }};
        // A snapshot may have arrived before this component started listening, so the last one is
        // applied by hand. Without it the team toggle would wait for the next snapshot.
        if (const networking::MatchSnapshot* last = _realtime->LastSnapshot()) OnSnapshot(*last);
    }
    Close();
}

void MatchChatController::OnDestroy() {
    // The handlers capture this and must be detached before the component goes.
    _chatSubscription.Reset();
    _snapshotSubscription.Reset();
    _errorSubscription.Reset();
}

void MatchChatController::OnMatchError(const networking::MatchErrorMessage& error) {
    // Other match errors are ignored here, as is a chat mute that names no end time.
    if (error.code != "chat_muted" || !error.mutedUntil) return;
    SetStatus(engine::Localized("chat.muted_until", ui::FormatUtc(*error.mutedUntil)));
}

void MatchChatController::TogglePanel() {
    SetOpen(!_open);
}

void MatchChatController::Close() {
    SetOpen(false);
}

void MatchChatController::SetOpen(bool value) {
    _open = value;
    if (panel) panel->SetActive(value);
    // Opening counts as reading: the unread count drops to zero, and the item rows are rebuilt
    // from the store data held at that moment. Closing changes neither.
    if (value) {
        _unread = 0;
        RefreshButtonLabel();
        RefreshItemRows();
    }
}

void MatchChatController::RefreshItemRows() {
    const networking::QuorviGameService* game = networking::QuorviGameService::Instance();
    // Without a game service the store is null, and ItemChoices is still asked for the choices.
    const networking::StoreResponse* store = game ? game->LastStore() : nullptr;
    for (auto* row : {&emojiRow, &stickerRow}) {
        if (!*row) continue;
        (*row)->Show(ItemChoices(row == &emojiRow ? "emoji" : "sticker", store));
        // A row whose pictures are still loading gets no second load beside the first.
        if (!(*row)->LoadingPictures()) StartTask((*row)->LoadPicturesAsync());
    }
}

void MatchChatController::RefreshButtonLabel() {
    if (!chatButtonLabel) return;
    chatButtonLabel->SetText(_unread <= 0 ? engine::Localized("chat.button")
                                          : engine::Localized("chat.button_unread", _unread));
}

void MatchChatController::SetStatus(engine::LocalText value) {
    if (statusText) statusText->SetText(std::move(value));
}

void MatchChatController::OnSnapshot(const networking::MatchSnapshot& snapshot) {
    if (teamOnlyToggle) teamOnlyToggle->GetNode().SetActive(snapshot.mode == "teams_2v2");
}

void MatchChatController::SendText() {
    if (!_realtime || !inputField) return;
    std::string text = networking::TrimWhiteSpace(inputField->GetText());
    if (text.empty()) return;
    // Cut after trimming, so outer white space does not use up the limit.
    text = KeepUtf16Units(text, TextLimit);
    // Emptied before the send finishes. If sending fails, the status line says so and the text is
    // not put back.
    inputField->SetText("");
    StartTask(SendAsync("text", std::move(text)));
}

void MatchChatController::SendId(const char* kind, const std::string& id) {
    std::string value = networking::TrimWhiteSpace(id);
    if (value.empty()) return;
    StartTask(SendAsync(kind, std::move(value)));
}

void MatchChatController::SendQuick(const std::string& id) {
    SendId("quick", id);
}
void MatchChatController::SendEmoji(const std::string& id) {
    SendId("emoji", id);
}
void MatchChatController::SendSticker(const std::string& id) {
    SendId("sticker", id);
}

// Kind and value are taken by value because the coroutine can outlive the caller's strings.
engine::Task<> MatchChatController::SendAsync(std::string kind, std::string value) {
    // Read before the first suspension, so the choice is the one made at sending. A toggle that is
    // on but hidden, as outside 2v2, does not limit the message to the team.
    const bool teamOnly =
        teamOnlyToggle && teamOnlyToggle->GetNode().ActiveInHierarchy() && teamOnlyToggle->IsOn();
    try {
        // Thrown inside the try so that a missing service reaches the status line in the same way
        // as a failed send.
        if (!_realtime) throw std::logic_error("Quorvi session is not ready.");
        co_await _realtime->SendChatAsync(std::move(kind), std::move(value), teamOnly);
        if (statusText) statusText->SetText(std::string());
    } catch (const std::exception& error) {
        SetStatus(engine::Localized("chat.send_failed", std::string(error.what())));
    }
}

void MatchChatController::OnChatMessage(const networking::ChatMessage* message) {
    // Muted senders are dropped before they can add a row or raise the unread count.
    if (!message || message->userId.empty() || _muted.count(message->userId) != 0) return;
    CreateRow(*message);
    if (!_open) {
        ++_unread;
        RefreshButtonLabel();
    }
}

void MatchChatController::CreateRow(const networking::ChatMessage& message) {
    if (!listRoot) return;
    // At MaxRows the oldest row makes way, and the others move up one step: the row at index 1
    // becomes index 0 and goes to offset 0. This leaves the last slot free for the new row, which
    // is placed by _rowCount.
    if (_rowCount >= MaxRows && !_rows.empty()) {
        GetEngine().Destroy(*_rows.front());
        _rows.pop_front();
        --_rowCount;
        for (std::size_t i = 0; i < _rows.size(); ++i) {
            layout::PlaceListRow(*_rows[i], RowStep * static_cast<float>(i));
        }
    }
    // The name carries the message's seq, and ShowRowPictureAsync finds the row again by that
    // name.
    engine::Node& row =
        layout::MakeListRow(*listRoot, "Chat_" + std::to_string(message.seq), RowHeight,
                            RowStep * static_cast<float>(_rowCount), kRowColor);
    layout::RowText(row, "Name",
                    networking::IsBlank(message.username) ? engine::Localized("match.player")
                                                          : engine::Verbatim(message.username),
                    {0.2f, 0.7f}, {280, 28}, 16, FontStyle::Bold, PlayerColor(message.color),
                    TextAnchor::MiddleLeft);
    // The message is captured as a copy, since the reference passed in may end before the row's
    // text does.
    layout::RowText(row, "Body", engine::LocalText([message] { return FormatBody(message); }),
                    {0.33f, 0.28f}, {530, 42}, 17, FontStyle::Normal, {1, 1, 1, 1},
                    TextAnchor::MiddleLeft);
    if (message.kind == "emoji" || message.kind == "sticker") {
        engine::Node& picture = layout::Cover(row, "Picture");
        picture.Rect().Place({0.58f, 0.5f}, {RowHeight - 8, RowHeight - 8});
        ui::MakePictureSlot(picture);
        // The task gets the row's name and not the node, which may be destroyed while the picture
        // loads.
        StartTask(ShowRowPictureAsync(row.Name(), message.kind, message.value));
    }
    // The player's own messages get no mute, block or report buttons.
    if (message.userId != LocalUserId()) {
        const std::string userId = message.userId;
        const struct {
            const char* name;
            const char* labelKey;
            float x;
        } buttons[] = {{"Mute", "chat.mute", 0.665f},
                       {"Block", "chat.block", 0.8f},
                       {"Report", "chat.report", 0.935f}};
        // Right of the body text, the row's height, 15 list units apart.
        for (const auto& b : buttons) {
            engine::Button& button =
                layout::RowButton(row, b.name, engine::Localized(b.labelKey), {b.x, 0.5f},
                                  {120, 68}, kButtonColor, 24, kButtonLabelColor);
            const std::string which = b.name;
            // The listener owns copies of the id and the button's name, because it runs long after
            // this call has returned.
            button.AddListener([this, userId, which] {
                if (which == "Mute") {
                    Mute(userId);
                } else if (which == "Block") {
                    StartTask(BlockAsync(userId));
                } else {
                    StartTask(ReportAsync(userId));
                }
            });
        }
    }
    _rows.push_back(&row);
    ++_rowCount;
    // The width is kept and the height follows the rows, but not below MinListHeight. This comes
    // before the scrolling, so that the end includes the new row.
    const engine::Vec2 size = listRoot->Rect().SizeDelta();
    listRoot->Rect().SetSizeDelta(
        {size.x, std::max(MinListHeight, RowStep * static_cast<float>(_rowCount))});
    // The newest line is the one to read: the list scrolls to its end.
    if (engine::Node* viewport = listRoot->Parent()) {
        if (auto* scroll = viewport->GetComponent<engine::ScrollList>())
            scroll->SetScrollOffset(1e9f);
    }
}

// Rows leave the list past MaxRows, so the row is looked up again once the picture is there.
engine::Task<> MatchChatController::ShowRowPictureAsync(std::string rowName, std::string kind,
                                                        std::string id) {
    const QuorviGameService* game = QuorviGameService::Instance();
    const ChatPicture where = ChatItemPicture(kind, id, game ? game->LastStore() : nullptr);
    auto texture = co_await content::LoadPackPictureAsync(where.pack, where.address);
    engine::Node* row = listRoot ? listRoot->FindChild(rowName) : nullptr;
    engine::Node* picture = row ? row->FindChild("Picture") : nullptr;
    // If the row has gone in the meantime, the loaded picture is simply let go.
    if (picture) ui::ShowPicture(*picture->GetComponent<engine::Image>(), std::move(texture));
}

// Affects messages still to come; rows already in the list stay. The id is saved at once, so the
// mute also holds in later matches on this device.
void MatchChatController::Mute(const std::string& userId) {
    if (networking::IsBlank(userId)) return;
    _muted.insert(userId);
    SaveMuted();
    SetStatus(engine::Localized("chat.muted"));
}

engine::Task<> MatchChatController::BlockAsync(std::string userId) {
    try {
        if (social::FriendsService* friends = social::FriendsService::Instance()) {
            co_await friends->BlockFriendAsync(userId);
        }
        // A failed block throws past this line, so the sender is then not muted either. The status
        // Mute sets is replaced by the next line.
        Mute(userId);
        SetStatus(engine::Localized("chat.blocked"));
    } catch (const std::exception& error) {
        SetStatus(engine::Localized("chat.block_failed", std::string(error.what())));
    }
}

engine::Task<> MatchChatController::ReportAsync(std::string targetUserId) {
    QuorviGameService* quorvi = QuorviGameService::Instance();
    if (!quorvi || !quorvi->CurrentMatch()) co_return;
    // Copied before the wait, because the current match may change while the report is under way.
    const std::string matchId = quorvi->CurrentMatch()->matchId;
    try {
        const networking::PlayerReportResponse answer = co_await quorvi->ReportPlayerAsync(
            matchId, targetUserId, "chat_abuse", "Reported from in-match chat.");
        // A repeated report is answered with a text of its own, not as a failure.
        SetStatus(
            engine::Localized(answer.duplicate ? "chat.report_duplicate" : "chat.report_sent"));
    } catch (const std::exception& error) {
        SetStatus(engine::Localized("chat.report_failed", std::string(error.what())));
    }
}

void MatchChatController::LoadMuted() {
    _muted.clear();
    const std::string stored = GetEngine().GetStore().GetString(MutedKey, "");
    std::size_t start = 0;
    // Ids are stored joined by '|'. For "a|b" the first pass takes "a" and moves start to 2, the
    // second finds no separator and takes "b" up to the size, 3, and start 4 ends the loop. Blank
    // parts, such as one after a trailing '|', are skipped.
    while (start <= stored.size() && !stored.empty()) {
        const std::size_t end = std::min(stored.find('|', start), stored.size());
        const std::string part = stored.substr(start, end - start);
        if (!networking::IsBlank(part)) _muted.insert(part);
        start = end + 1;
    }
}

void MatchChatController::SaveMuted() {
    // The list reads back correctly as long as no id contains '|' itself.
    std::string joined;
    for (const std::string& id : _muted) {
        if (!joined.empty()) joined += '|';
        joined += id;
    }
    engine::KeyValueStore& store = GetEngine().GetStore();
    store.SetString(MutedKey, joined);
    // Flushed right away instead of leaving the write for later.
    store.Flush();
}

void QuickChatButton::Configure(MatchChatController* target, std::string messageKind,
                                std::string messageValue) {
    // The fields are read at the click, so this may be called before or after Awake, and again to
    // change what the button sends.
    controller = target;
    kind = std::move(messageKind);
    value = std::move(messageValue);
}

void QuickChatButton::Awake() {
    if (auto* button = GetNode().GetComponent<engine::Button>()) {
        listener_ = button->AddListener([this] { Send(); });
        // Remembers that listener_ holds a real registration, so OnDestroy removes nothing when
        // there was no button to listen to.
        listening_ = true;
    }
}

void QuickChatButton::OnDestroy() {
    if (!listening_) return;
    if (auto* button = GetNode().GetComponent<engine::Button>()) button->RemoveListener(listener_);
    listening_ = false;
}

void QuickChatButton::Send() {
    if (!controller) return;
    if (kind == "emoji") {
        controller->SendEmoji(value);
    } else if (kind == "sticker") {
        controller->SendSticker(value);
    } else {
        // Any kind other than "emoji" and "sticker" is sent as a quick phrase, whatever its name.
        controller->SendQuick(value);
    }
}

}  // namespace velmora::presentation
