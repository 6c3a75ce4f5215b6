/*
 * Keeps one panel on screen by hiding the other roots before the chosen one is activated and
 * opened, and sends back to the shown entry.
 */
#include "lobby/panel_stack.hpp"

#include "engine/scene/node.hpp"
#include "lobby/panel.hpp"

namespace velmora::lobby {

void PanelStack::Add(engine::Node* root, Panel* panel, std::function<void()> back) {
    if (root) entries_.push_back({.root = root, .panel = panel, .back = std::move(back)});
}

void PanelStack::Show(engine::Node* root) {
    for (const Entry& entry : entries_) {
        if (entry.root != root) entry.root->SetActive(false);
    }
    // Stays null for a root that was not added, so Back then returns false.
    shown_ = nullptr;
    for (const Entry& entry : entries_) {
        if (entry.root != root) continue;
        shown_ = root;
        root->SetActive(true);
        if (entry.panel) entry.panel->Open();
    }
}

bool PanelStack::Back() {
    for (const Entry& entry : entries_) {
        // Add refuses null roots, so a null shown_ matches no entry and is not dereferenced.
        if (entry.root != shown_ || !shown_->ActiveSelf()) continue;
        if (entry.back) {
            entry.back();
        } else if (entry.panel) {
            entry.panel->Close();
        } else {
            return false;
        }
        return true;
    }
    return false;
}

}  // namespace velmora::lobby
