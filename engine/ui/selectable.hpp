#pragma once

#include "engine/input/pointer_handlers.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/weak_ref.hpp"

namespace velmora::engine {

class Graphic;

// The common part of buttons, toggles and text inputs: the interactable flag (also
// switched off by an enclosing CanvasGroup), and the tint of the target graphic for the
// normal, hovered, pressed and disabled looks.
class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
  public:
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    // The own flag and every enclosing CanvasGroup allow interaction.
    bool IsInteractable() const;

    Graphic* TargetGraphic() const { return target_.Get(); }
    void SetTargetGraphic(Graphic* graphic);

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerEnter(const PointerEvent& event) override;
    void OnPointerExit(const PointerEvent& event) override;
    void RemapReferences(const CloneMap& map) override;

  protected:
    void CopySelectableSettings(const Selectable& original);
    void Awake() override;
    void Update() override;

  private:
    WeakRef<Graphic> target_;
    bool interactable_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace velmora::engine
