#pragma once

#include <QWidget>

namespace ov {

// The page of a stage whose screen is not in the client yet: the canvas in
// the page background, without controls.
class EmptyStagePage final : public QWidget {
    Q_OBJECT

public:
    explicit EmptyStagePage(const QString& key, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ov
