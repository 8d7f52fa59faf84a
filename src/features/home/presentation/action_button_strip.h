#pragma once

#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/self_placing_widget.h"

#include <functional>

namespace ov {

class ActionImageButton;

// One of the home screen's picture buttons: what it shows, its key (none:
// the button's own), what it runs and whether it needs a character.
struct ActionEntry {
    QString label;
    QString imagePath;
    QString key;
    std::function<void()> action;
    bool needsCharacter = false;
};

// A set of action picture buttons: in a row of equal shares, each centred in
// its share (the action bar), or in a column 8 apart (the quick actions).
// A button that needs a character has no action, and shows disabled, while
// there is none.
class ActionButtonStrip final : public SelfPlacingWidget {
    Q_OBJECT

public:
    static constexpr int kColumnSpacing = 8;

    ActionButtonStrip(const KitServices& kit, QList<ActionEntry> entries, Qt::Orientation orientation,
                      QWidget* parent = nullptr);

    // Enables or disables the buttons that need a character; nothing when
    // that is already so.
    void setHasCharacter(bool hasCharacter);
    bool hasCharacter() const { return m_hasCharacter; }

    ActionImageButton* button(const QString& label) const;
    const QList<ActionImageButton*>& buttons() const { return m_buttons; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void placeChildren() override;

private:
    QList<ActionEntry> m_entries;
    QList<ActionImageButton*> m_buttons;
    Qt::Orientation m_orientation;
    bool m_hasCharacter = false;
};

} // namespace ov
