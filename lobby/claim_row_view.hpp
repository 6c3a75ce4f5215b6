#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/event.hpp"
#include "engine/localization/local_text.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/component.hpp"

namespace velmora::engine {
class Button;
class Image;
class Text;
}  // namespace velmora::engine

namespace velmora::lobby {

// One row of the progression panels (a mission, a season tier, an achievement): a title,
// a progress line, a reward line with the pictures of up to two reward items beside it, and
// up to two claim buttons. The panel that binds the row fills its labels, names the items
// and says what each button claims; a press calls that claim.
class ClaimRowView : public engine::Component {
  public:
    engine::Text* titleText = nullptr;
    engine::Text* progressText = nullptr;
    engine::Text* rewardText = nullptr;
    std::array<engine::Button*, 2> buttons{};
    std::array<engine::Text*, 2> buttonLabels{};
    std::array<engine::Image*, 2> rewardPictures{};

    void Configure(engine::Text* title, engine::Text* progress, engine::Text* reward,
                   std::array<engine::Button*, 2> claim, std::array<engine::Text*, 2> labels);
    // Shows the row with its three lines; a missing label is skipped.
    void Show(engine::LocalText title, engine::LocalText progress, engine::LocalText reward);
    // Hides the row and forgets its claims and items.
    void Hide();
    // The store items the reward gives ("" for none), one per picture slot; a slot whose item
    // changes hides its picture until ShowRewardPicture gives the new one.
    void SetRewardItems(std::array<std::string, 2> itemIds);
    const std::array<std::string, 2>& RewardItems() const { return rewardItems_; }
    bool ShowsRewardPicture(std::size_t index) const;
    void ShowRewardPicture(std::size_t index, std::shared_ptr<engine::Texture> picture);
    // Button `index`: its label (left alone when null), whether it may be pressed, and the
    // claim it makes.
    void SetButton(std::size_t index, const char* labelKey, bool enabled,
                   std::function<void()> claim);
    void Press(std::size_t index);

    std::unique_ptr<engine::Component> Clone() const override;
    void RemapReferences(const engine::CloneMap& map) override;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    std::array<std::function<void()>, 2> claims_;
    std::array<std::string, 2> rewardItems_;
    std::array<engine::Button*, 2> subscribed_{};
    std::array<engine::SubscriptionId, 2> subscriptions_{};
};

}  // namespace velmora::lobby
