/*
 * Lays out a row of chat buttons that share a fixed width, then puts pictures in place of their
 * labels. Showing choices adds buttons for new ids and spreads the whole row evenly again; loading
 * walks the same entries one at a time. The row keeps pointers to the box and the chat, so both
 * must outlive its use.
 */
#include "match/chat_button_row.hpp"

#include <algorithm>

#include "content/pack_picture.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "match/match_chat_controller.hpp"
#include "ui/frame_layout.hpp"
#include "ui/picture_slot.hpp"

namespace velmora::presentation {
namespace {

constexpr float kLeft = 20;
constexpr float kWidth = 980;
constexpr float kGap = 12;
constexpr float kHeight = 80;
const layout::TextStyle kLabelStyle{
    24, engine::FontStyle::Bold, {1, 1, 1, 1}, engine::TextAnchor::MiddleCenter};

}  // namespace

ChatButtonRow::ChatButtonRow(engine::Node& box, MatchChatController& chat, std::string kind,
                             float y, engine::Color fill)
    : box_(&box), chat_(&chat), kind_(std::move(kind)), y_(y), fill_(fill) {}

void ChatButtonRow::Show(const std::vector<ChatChoice>& choices) {
    for (const ChatChoice& choice : choices) {
        // An id already in the row is skipped, so repeated calls only add, and an existing button
        // keeps its first label and picture.
        const bool shown = std::any_of(buttons_.begin(), buttons_.end(),
                                       [&](const Entry& b) { return b.id == choice.id; });
        if (shown) continue;
        engine::Button& button =
            layout::MakeButton(*box_, kind_ + "_" + choice.id, {kLeft, y_, kHeight, kHeight},
                               choice.label, fill_, kLabelStyle);
        // A long catalogue title takes two lines when the row is full.
        button.GetNode().FindChild("Label")->GetComponent<engine::Text>()->SetHorizontalOverflow(
            engine::HorizontalOverflow::Wrap);
        button.GetNode().AddComponent<QuickChatButton>().Configure(chat_, kind_, choice.id);
        ui::MakePictureSlot(layout::Cover(button.GetNode(), "Picture"));
        buttons_.push_back({choice.id, &button.GetNode(), choice.picture});
    }
    const float count = static_cast<float>(buttons_.size());
    // Four buttons leave 980 - 36 = 944, so each is 236 wide; they start at 20, 268, 516 and 764,
    // and the last ends at 1000.
    const float width = (kWidth - kGap * (count - 1)) / count;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        engine::Node& node = *buttons_[i].button;
        const engine::RectF frame{kLeft + (width + kGap) * static_cast<float>(i), y_, width,
                                  kHeight};
        node.Rect().SetSizeDelta(frame.Size());
        node.Rect().SetAnchoredPosition(frame.Center());
    }
}

engine::Task<> ChatButtonRow::LoadPicturesAsync() {
    loading_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};
    // Entries may be added during the wait below, so the loop goes by index, rechecks the size and
    // holds no reference to an entry across the wait.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].tried) continue;
        // Set before the wait so that an overlapping run skips this entry; a load that fails is
        // not tried again.
        buttons_[i].tried = true;
        const ChatPicture picture = buttons_[i].picture;
        auto texture = co_await content::LoadPackPictureAsync(picture.pack, picture.address);
        engine::Node& button = *buttons_[i].button;
        auto* slot = button.FindChild("Picture")->GetComponent<engine::Image>();
        // The label goes only once the picture is shown, so a button without one stays readable.
        if (ui::ShowPicture(*slot, std::move(texture))) button.FindChild("Label")->SetActive(false);
    }
}

}  // namespace velmora::presentation
