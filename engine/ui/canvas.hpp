#pragma once

#include <optional>

#include "engine/backend.hpp"
#include "engine/math.hpp"
#include "engine/scene/component.hpp"

namespace velmora::engine {

class Graphic;
class Renderer;

// A screen-space surface that its node's subtree is laid out in and drawn on. Canvases
// draw in ascending sort order (ties by creation), so the highest one is on top and is
// hit-tested first. A canvas inside another canvas draws as part of the outer one.
class Canvas : public Component {
  public:
    ~Canvas() override;

    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order);
    // Canvas units per screen pixel, from the node's CanvasScaler (1 without one).
    float ScaleFactor() const { return scaleFactor_; }
    bool IsRootCanvas() const;

    void Layout(ScreenSize screen);
    void Draw(Renderer& renderer);
    Graphic* Raycast(Vec2 screenPoint) const;
    std::unique_ptr<Component> Clone() const override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Unlist();
    int sortOrder_ = 0;
    float scaleFactor_ = 1;
    bool listed_ = false;
};

// Scales the canvas with the screen: at the reference resolution one canvas unit is one
// pixel. `MatchWidthOrHeight` blends the width ratio and the height ratio on a log scale
// by `match` (0 follows the width, 1 the height) and lays the canvas over the whole screen.
// `Fit` takes the smaller ratio and lays the canvas over the reference frame centred on the
// screen, so that a layout drawn on the reference is whole at any window shape (bands on
// the two sides or above and below).
class CanvasScaler : public Component {
  public:
    enum class Mode { MatchWidthOrHeight, Fit };

    Vec2 ReferenceResolution() const { return reference_; }
    void SetReferenceResolution(Vec2 resolution) { reference_ = resolution; }
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match) { match_ = match; }
    Mode ScaleMode() const { return mode_; }
    void SetScaleMode(Mode mode) { mode_ = mode; }

    float ScaleFactorFor(ScreenSize screen) const;
    // The screen pixels (y down) that the canvas covers: the whole screen, or in `Fit` the
    // reference frame's place on it.
    RectF FrameOnScreen(ScreenSize screen) const;
    std::unique_ptr<Component> Clone() const override;

  private:
    Vec2 reference_{1080, 1920};
    float match_ = 0.5f;
    Mode mode_ = Mode::MatchWidthOrHeight;
};

// Applies to its node's subtree: an opacity multiplier, whether the subtree's widgets are
// interactable, and whether its graphics receive pointer input at all (when they do not,
// a tap goes through to whatever lies underneath).
class CanvasGroup : public Component {
  public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    std::unique_ptr<Component> Clone() const override;

  private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

// Clips the drawing and the pointer input of its node's descendants to its rectangle.
class RectMask : public Component {
  public:
    std::unique_ptr<Component> Clone() const override;
};

}  // namespace velmora::engine
