/*
 * Turns pointer state into a tint on the target graphic, and decides whether a control may be
 * used. The pointer handlers only set flags; Update reads them together with IsInteractable, so a
 * change in an enclosing group shows at the next Update. After CopySelectableSettings the target
 * is still the original's, until RemapReferences maps it.
 */
#include "engine/ui/selectable.hpp"

#include "engine/scene/clone_map.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"

namespace velmora::engine {

namespace {
constexpr Color normalTint{1, 1, 1, 1};
constexpr Color hoveredTint{0.96f, 0.96f, 0.96f, 1};
constexpr Color pressedTint{0.78f, 0.78f, 0.78f, 1};
constexpr Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
}  // namespace

bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    // The walk starts at the own node, so a group beside this component counts too; disabled
    // groups are passed over.
    for (const Node* node = &GetNode(); node; node = node->Parent()) {
        for (std::size_t i = 0; i < node->ComponentCount(); ++i) {
            auto* group = dynamic_cast<const CanvasGroup*>(&node->ComponentAt(i));
            if (group && group->IsActiveAndEnabled() && !group->Interactable()) return false;
        }
    }
    return true;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    target_ = graphic;
}

void Selectable::CopySelectableSettings(const Selectable& original) {
    CopyComponentSettings(original);
    interactable_ = original.interactable_;
    target_ = original.target_;
}

void Selectable::RemapReferences(const CloneMap& map) {
    target_ = map.Map(target_);
}

void Selectable::Awake() {
    if (!target_) target_ = GetComponent<Graphic>();
}

void Selectable::Update() {
    Graphic* target = target_.Get();
    if (!target) return;
    // Disabled wins over pressed, and pressed over hovered: a held control in a blocked group gets
    // disabledTint.
    Color tint = !IsInteractable() ? disabledTint
                 : pressed_        ? pressedTint
                 : hovered_        ? hoveredTint
                                   : normalTint;
    target->SetTint(tint);
}

void Selectable::OnPointerDown(const PointerEvent&) {
    pressed_ = true;
}
void Selectable::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
}
void Selectable::OnPointerEnter(const PointerEvent&) {
    hovered_ = true;
}
void Selectable::OnPointerExit(const PointerEvent&) {
    hovered_ = false;
}

}  // namespace velmora::engine
