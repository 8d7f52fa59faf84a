#pragma once

#include "features/home/presentation/kit/kit_services.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

namespace ov {

// One volume of the settings dialog: its icon and label with the
// percentage at the right, a slider from 0 to 1 in tenths, and "小" / "大"
// under its ends. While the handle is dragged every step is applied and only
// its release is saved; a change without a drag (a click on the groove, the
// keys, the wheel) is applied and saved at once.
class VolumeSetting final : public QWidget {
public:
    struct Keys {
        QString value;
        QString slider;
    };

    VolumeSetting(const KitServices& kit, const QString& label, double volume, Keys keys,
                  std::function<void(double)> apply, std::function<void(double)> save, QWidget* parent = nullptr);

    QSlider* slider() const { return m_slider; }
    double volume() const;
    // The percentage the block shows, also shown by the handle while dragged.
    static QString percentText(double volume);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void valueChanged();
    void placeDragLabel();

    QSlider* m_slider;
    QLabel* m_value;
    QLabel* m_dragLabel;
    std::function<void(double)> m_apply;
    std::function<void(double)> m_save;
};

} // namespace ov
