#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>

#include "engine/event.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "match/chat_button_row.hpp"
#include "protocol/chat_records.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"

namespace velmora::engine {
class Node;
class Text;
class TextInput;
class Toggle;
}  // namespace velmora::engine

namespace velmora::networking {
class MatchRealtimeService;
}

namespace velmora::presentation {

// The chat of an online match: free text, quick phrases, emoji and stickers, to everyone or
// (in teams_2v2) to the own team; each received message becomes a row with the sender's
// name in the sender's colour, and rows of other players carry MUTE, BLOCK and REPORT. The
// chat button counts what arrived while the panel was closed. Mutes are remembered on the
// device.
class MatchChatController : public engine::Component {
  public:
    static constexpr const char* MutedKey = "velmora.chat.muted";
    static constexpr int MaxRows = 30;
    static constexpr float RowHeight = 92;
    static constexpr float RowStep = 96;
    static constexpr float MinListHeight = 700;
    static constexpr std::size_t TextLimit = 120;  // UTF-16 units, as the field counts them

    engine::Node* panel = nullptr;
    engine::Node* listRoot = nullptr;
    engine::TextInput* inputField = nullptr;
    engine::Toggle* teamOnlyToggle = nullptr;
    engine::Text* statusText = nullptr;
    engine::Text* chatButtonLabel = nullptr;
    // The emoji and sticker buttons: the default sets and what the player owns.
    std::optional<ChatButtonRow> emojiRow;
    std::optional<ChatButtonRow> stickerRow;

    void TogglePanel();
    void Close();
    void SendText();
    void SendQuick(const std::string& id);
    void SendEmoji(const std::string& id);
    void SendSticker(const std::string& id);

    void OnChatMessage(const networking::ChatMessage* message);
    void OnSnapshot(const networking::MatchSnapshot& snapshot);
    // A chat message the server refused because an operator muted this player: the status
    // line says until when.
    void OnMatchError(const networking::MatchErrorMessage& error);
    void Mute(const std::string& userId);
    // Offers the emoji and stickers of the session's last store answer besides the default
    // sets; the panel calls it when it opens, so that a purchase shows there at once.
    void RefreshItemRows();

    int RowCount() const { return _rowCount; }
    int Unread() const { return _unread; }
    bool IsOpen() const { return _open; }
    const std::set<std::string>& Muted() const { return _muted; }

    static std::string FormatBody(const networking::ChatMessage& message);
    static std::string QuickLabel(const std::string& id);
    static engine::Color PlayerColor(int color);
    // The first `limit` UTF-16 units of UTF-8 text, never splitting a character.
    static std::string KeepUtf16Units(const std::string& text, std::size_t limit);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Task<> SendAsync(std::string kind, std::string value);
    engine::Task<> BlockAsync(std::string userId);
    engine::Task<> ReportAsync(std::string targetUserId);
    void SendId(const char* kind, const std::string& id);
    void CreateRow(const networking::ChatMessage& message);
    engine::Task<> ShowRowPictureAsync(std::string rowName, std::string kind, std::string id);
    void SetOpen(bool value);
    void RefreshButtonLabel();
    void SetStatus(engine::LocalText value);
    void LoadMuted();
    void SaveMuted();

    std::set<std::string> _muted;
    networking::MatchRealtimeService* _realtime = nullptr;
    std::deque<engine::Node*> _rows;
    int _rowCount = 0;
    int _unread = 0;
    bool _open = false;
    engine::EventSubscription<const networking::ChatMessage&> _chatSubscription;
    engine::EventSubscription<const networking::MatchSnapshot&> _snapshotSubscription;
    engine::EventSubscription<const networking::MatchErrorMessage&> _errorSubscription;
};

// Sends one fixed quick phrase, emoji or sticker when the button on its node is pressed.
class QuickChatButton : public engine::Component {
  public:
    MatchChatController* controller = nullptr;
    std::string kind = "quick";
    std::string value;

    void Configure(MatchChatController* target, std::string messageKind, std::string messageValue);
    void Send();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    std::uint64_t listener_ = 0;
    bool listening_ = false;
};

}  // namespace velmora::presentation
