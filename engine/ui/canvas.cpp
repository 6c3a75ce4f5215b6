/*
 * Lays out, draws and hit-tests the node tree under a canvas, with the components that scale, fade
 * and clip it. Layout fixes the canvas's own rectangle and matrix first and then works down the
 * tree; drawing and hit-testing read the rectangles it left, so it has to run before them. Drawing
 * goes parent first and hit-testing runs in the reverse order, so the graphic drawn last is hit
 * first. Awake lists a canvas with the engine, and OnDestroy or the destructor takes it off again.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/graphic.hpp"

namespace velmora::engine {

namespace {

bool MirrorsItself(const Node& node, bool mirrored) {
    return mirrored && node.Mirroring() == LayoutMirroring::Follow;
}

// A mode other than Follow and KeepLeftToRight leaves the node itself unmirrored but still mirrors
// its children. Once mirroring is off for a subtree, nothing below can turn it on again.
bool MirrorsChildren(const Node& node, bool mirrored) {
    return mirrored && node.Mirroring() != LayoutMirroring::KeepLeftToRight;
}

// `mirrored`: whether the children of `node` are laid out mirrored.
void LayoutChildren(Node& node, bool mirrored) {
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        Node& child = *node.Child(i);
        if (!child.ActiveInHierarchy()) continue;
        // The child is placed from its parent's finished rectangle and matrix, so this must come
        // before the call that lays out the child's own children. An inactive child is skipped
        // with its whole subtree and keeps its earlier layout.
        child.Rect().ApplyLayout(node.Rect().LocalRect(), node.Rect().WorldMatrix(),
                                 MirrorsItself(child, mirrored));
        LayoutChildren(child, MirrorsChildren(child, mirrored));
    }
}

template <class T>
T* LiveComponent(const Node& node, std::size_t index) {
    auto* found = dynamic_cast<T*>(&node.ComponentAt(index));
    return found && found->IsActiveAndEnabled() ? found : nullptr;
}

// Alpha multiplies on the way down: a group at 0.5 inside another at 0.5 draws at 0.25. `clip`
// bounds this node's own graphics, while a mask on the node narrows only `childClip`.
void DrawNode(Node& node, Renderer& renderer, float alpha, const std::optional<RectF>& clip) {
    std::optional<RectF> childClip = clip;
    // A separate pass before drawing, so that a group listed after a graphic on the same node
    // still fades it.
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        Component& component = node.ComponentAt(i);
        if (!component.IsActiveAndEnabled()) continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(&component)) {
            alpha *= group->Alpha();
        } else if (dynamic_cast<RectMask*>(&component)) {
            RectF own = node.Rect().ScreenRect();
            childClip = clip ? Intersect(*clip, own) : own;
        }
    }
    if (alpha <= 0) return;
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        if (auto* graphic = LiveComponent<Graphic>(node, i)) {
            // The renderer may still hold the clip of a node drawn earlier, since no node puts
            // back the one it found.
            if (renderer.Clip() != clip) renderer.SetClip(clip);
            graphic->Draw(renderer, alpha);
        }
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        Node& child = *node.Child(i);
        if (child.ActiveInHierarchy()) DrawNode(child, renderer, alpha, childClip);
    }
}

// Finds the topmost graphic at the point: children from last to first, then the node's own
// components from last to first. Alpha plays no part in it.
Graphic* RaycastNode(Node& node, Vec2 point, bool insideClip) {
    if (!node.ActiveInHierarchy()) return nullptr;
    bool childrenInside = insideClip;
    for (std::size_t i = 0; i < node.ComponentCount(); ++i) {
        Component& component = node.ComponentAt(i);
        if (!component.IsActiveAndEnabled()) continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(&component);
            group && !group->BlocksRaycasts()) {
            // Drops the whole subtree, and the caller goes on to the siblings drawn beneath it.
            return nullptr;
        }
        if (dynamic_cast<RectMask*>(&component) && !node.Rect().ContainsScreenPoint(point)) {
            childrenInside = false;
        }
    }
    for (std::size_t i = node.ChildCount(); i-- > 0;) {
        if (Graphic* hit = RaycastNode(*node.Child(i), point, childrenInside)) return hit;
    }
    // Tested after the children because a mask does not clip its own node: `insideClip` comes from
    // the masks above. It can only go from true to false on the way down.
    if (!insideClip) return nullptr;
    for (std::size_t i = node.ComponentCount(); i-- > 0;) {
        Graphic* graphic = LiveComponent<Graphic>(node, i);
        if (graphic && graphic->RaycastTarget() && graphic->HitTest(point)) return graphic;
    }
    return nullptr;
}

}  // namespace

Canvas::~Canvas() {
    Unlist();
}

void Canvas::Awake() {
    GetEngine().AddCanvas(*this);
    listed_ = true;
}

void Canvas::OnDestroy() {
    Unlist();
}

// Called from both OnDestroy and the destructor; the flag lets only the first call reach the
// engine, and none for a canvas that was never listed.
void Canvas::Unlist() {
    if (!listed_) return;
    listed_ = false;
    GetEngine().RemoveCanvas(*this);
}

void Canvas::SetSortOrder(int order) {
    sortOrder_ = order;
    GetEngine().canvasOrderDirty_ = true;
}

// The search starts at the parent, so the canvas does not count itself.
bool Canvas::IsRootCanvas() const {
    for (Node* up = GetNode().Parent(); up; up = up->Parent()) {
        if (up->GetComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::Layout(ScreenSize screen) {
    auto* scaler = GetComponent<CanvasScaler>();
    scaleFactor_ = scaler ? scaler->ScaleFactorFor(screen) : 1.0f;
    const float s = scaleFactor_;
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    // With a 1080x1920 reference on a 540x960 screen the scale is 0.5. The canvas rectangle is
    // then {-540, -960, 1080, 1920}, and its top right corner (540, 960) maps to the pixel (540,
    // 0).
    const RectF frame = scaler ? scaler->FrameOnScreen(screen) : RectF{0, 0, w, h};
    // Canvas space has its origin at the screen centre and y upwards.
    GetNode().Rect().SetLayoutResult(
        {-frame.width / (2 * s), -frame.height / (2 * s), frame.width / s, frame.height / s}, {},
        {s, 0, 0, -s, w / 2, h / 2});
    LayoutChildren(GetNode(), MirrorsChildren(GetNode(), GetEngine().GetLayoutDirection() ==
                                                             LayoutDirection::RightToLeft));
}

void Canvas::Draw(Renderer& renderer) {
    DrawNode(GetNode(), renderer, 1.0f, std::nullopt);
}

Graphic* Canvas::Raycast(Vec2 screenPoint) const {
    return RaycastNode(GetNode(), screenPoint, true);
}

// The scale factor and the listed flag are not copied: the copy gets them from its own Layout and
// Awake.
std::unique_ptr<Component> Canvas::Clone() const {
    auto copy = std::make_unique<Canvas>();
    copy->CopyComponentSettings(*this);
    copy->sortOrder_ = sortOrder_;
    return copy;
}

std::unique_ptr<Component> CanvasScaler::Clone() const {
    auto copy = std::make_unique<CanvasScaler>();
    copy->CopyComponentSettings(*this);
    copy->reference_ = reference_;
    copy->match_ = match_;
    copy->mode_ = mode_;
    return copy;
}

std::unique_ptr<Component> CanvasGroup::Clone() const {
    auto copy = std::make_unique<CanvasGroup>();
    copy->CopyComponentSettings(*this);
    copy->alpha_ = alpha_;
    copy->interactable_ = interactable_;
    copy->blocksRaycasts_ = blocksRaycasts_;
    return copy;
}

std::unique_ptr<Component> RectMask::Clone() const {
    auto copy = std::make_unique<RectMask>();
    copy->CopyComponentSettings(*this);
    return copy;
}

float CanvasScaler::ScaleFactorFor(ScreenSize screen) const {
    // Keeps zero out of the divisions and the logarithms below.
    if (reference_.x <= 0 || reference_.y <= 0 || screen.width <= 0 || screen.height <= 0)
        return 1.0f;
    const float widthRatio = static_cast<float>(screen.width) / reference_.x;
    const float heightRatio = static_cast<float>(screen.height) / reference_.y;
    if (mode_ == Mode::Fit) return std::min(widthRatio, heightRatio);
    const float logWidth = std::log2(widthRatio);
    const float logHeight = std::log2(heightRatio);
    // For a 1080x1920 reference on a 1920x1080 screen the ratios are about 1.78 and 0.56. Their
    // logarithms cancel at match 0.5 and the scale is 1, where a plain average would give about
    // 1.17.
    return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

RectF CanvasScaler::FrameOnScreen(ScreenSize screen) const {
    const float w = static_cast<float>(screen.width);
    const float h = static_cast<float>(screen.height);
    if (mode_ != Mode::Fit || reference_.x <= 0 || reference_.y <= 0) return {0, 0, w, h};
    const float s = ScaleFactorFor(screen);
    // The same screen in Fit has scale 0.5625 and a frame 607.5 wide and 1080 high, starting at x
    // 656.25. The minimum keeps the frame on the screen when rounding, or the fallback scale of 1,
    // would make it larger.
    const float frameWidth = std::min(w, reference_.x * s);
    const float frameHeight = std::min(h, reference_.y * s);
    return {(w - frameWidth) / 2, (h - frameHeight) / 2, frameWidth, frameHeight};
}

}  // namespace velmora::engine
