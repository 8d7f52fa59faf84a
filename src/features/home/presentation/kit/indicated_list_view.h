#pragma once

#include "features/home/presentation/kit/kept_control.h"
#include "features/home/presentation/kit/self_placing_widget.h"

namespace ov {

class AlwaysVisibleScrollIndicator;
class KeyedListView;

// A keyed list with the kit's scroll indicator in a lane at its right, in
// place of the list's own scroll bar: how a dialog shows a list where its
// frame once scrolled the content. It asks for the height its list asks at
// the width beside the lane, so a list sized to its rows grows and shrinks
// its dialog with them; a preferred width, when given, is the width it asks
// for. Built again with its dialog, the one shown stays, list and all, and
// its list takes the rebuilt one's rows (KeptControl); its object name is
// its list's with "-indicator" after it.
class IndicatedListView final : public SelfPlacingWidget, public KeptControl {
    Q_OBJECT

public:
    explicit IndicatedListView(KeyedListView* list, QWidget* parent = nullptr);

    KeyedListView* list() const { return m_list; }
    AlwaysVisibleScrollIndicator* indicator() const { return m_indicator; }
    void setPreferredWidth(int width);

    bool adoptTwin(QWidget& twin) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void placeChildren() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyedListView* m_list;
    AlwaysVisibleScrollIndicator* m_indicator;
    int m_preferredWidth = 0;
};

} // namespace ov
