#pragma once

#include <optional>
#include <utility>

namespace ov {

// The page's layers, each refreshed on its own after a client change.
enum class PageLayer { statusPanel, menus, figures, npcWindow, chatPane, chatLines, memberCount, overlays };

// What one layer of the page shows, kept as a value, as a live dialog keeps
// its model: a refresh works out the value again and touches the layer's
// widgets only when it differs, so a change elsewhere in the session costs
// the layer one comparison.
template <typename Model>
class ShownValue {
public:
    // Keeps `now` and answers whether it differs from what was shown (the
    // first value always does); the caller then brings its widgets to it.
    bool take(Model now)
    {
        if (m_shown && *m_shown == now)
            return false;
        m_shown = std::move(now);
        ++m_changes;
        return true;
    }

    const std::optional<Model>& shown() const { return m_shown; }
    // Nothing counts as shown: the next value is taken whatever it is.
    void forget() { m_shown.reset(); }
    // How many values were taken: the refreshes that did work.
    int changes() const { return m_changes; }

private:
    std::optional<Model> m_shown;
    int m_changes = 0;
};

} // namespace ov
