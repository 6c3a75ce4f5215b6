#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"

namespace velmora::lobby {

class LobbyController;

// The failure text of every lobby panel: the exception's message, or "unknown error" when
// there is none or it is blank. (The lobby's own status line names the type instead.)
std::string PanelFriendly(const std::exception* error);

// Sets a label's localised text unless it already shows it: panels that render again on every
// refresh or frame (a countdown) leave an unchanged label, and its picture, alone.
inline void FillText(engine::Text* label, engine::LocalText text) {
    if (label && !(label->IsLocalized() && label->GetText() == text.Resolve())) {
        label->SetText(std::move(text));
    }
}

// Makes a panel's button pressable or not; nothing for a button the panel was built without.
inline void EnableButton(engine::Button* button, bool enabled) {
    if (button) button->SetInteractable(enabled);
}

// What every lobby panel controller shares, held as a member: the references its Configure
// sets, the rows copied from a template on demand, the busy flag of its actions and its own
// status line. A panel adds only its records, its rows' binding and its actions.
template <class RowView>
struct PanelFrame {
    engine::Node* panel = nullptr;
    engine::Node* contentRoot = nullptr;
    engine::Node* rowTemplate = nullptr;
    engine::Text* statusText = nullptr;
    LobbyController* lobby = nullptr;
    // Created on demand and never destroyed; surplus rows are hidden by the panel's Render.
    std::vector<RowView*> rows;
    // True while a claim, purchase, registration or join of the panel runs.
    bool busy = false;

    void Show() const {
        if (panel) panel->SetActive(true);
    }

    void SetStatus(engine::LocalText value) const {
        if (statusText) statusText->SetText(std::move(value));
    }
    void ClearStatus() const {
        if (statusText) statusText->SetText(std::string());
    }

    // Grows `rows` to at least `count`: copies of `rowTemplate` under `contentRoot`, named
    // `prefix` and their position number, shown. Nothing without a template and a parent.
    void EnsureRows(engine::Engine& engine, const std::string& prefix, std::size_t count) {
        if (!rowTemplate || !contentRoot) return;
        while (rows.size() < count) {
            engine::Node& copy = engine.Instantiate(*rowTemplate, contentRoot);
            copy.SetName(prefix + std::to_string(rows.size()));
            copy.SetActive(true);
            rows.push_back(&copy.template GetOrAddComponent<RowView>());
        }
    }

    // Binds row i to records[i] and hides the rows past the end.
    template <class Record, class Bind>
    void RenderRows(engine::Engine& engine, const std::string& prefix,
                    const std::vector<Record>& records, Bind bind) {
        EnsureRows(engine, prefix, records.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i < records.size()) {
                bind(*rows[i], records[i]);
            } else {
                rows[i]->GetNode().SetActive(false);
            }
        }
    }
};

}  // namespace velmora::lobby
