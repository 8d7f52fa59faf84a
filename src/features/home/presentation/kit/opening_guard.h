#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace ov {

// Openers that fetch and then open a dialog (the announcements, the report
// and inquiry lists, a ticket's detail): a press while the same opener's
// fetch is still out does nothing, so a double press opens one dialog, and
// never two lists of which one would be left behind. The opener is free
// again once its dialog is open or its fetch failed.
class OpeningGuard {
public:
    OpeningGuard();

    // Runs `open` unless an opening of `key` is under way. `open` is handed
    // the call that frees the key: it makes it once its dialog is open or it
    // gave up (any later call does nothing).
    void run(const QString& key, const std::function<void(std::function<void()> done)>& open);
    bool isOpening(const QString& key) const;

private:
    std::shared_ptr<QSet<QString>> m_opening;
};

} // namespace ov
