#pragma once

#include "core/presentation/device_scaled_image.h"
#include "features/game/data/chat/chat_stamps.h"
#include "features/home/presentation/kit/kit_button.h"

#include <tuple>

namespace ov {

// The stamp button beside the chat field: the stamp picture 38x38 on a
// rounded panel; with an action it opens the picker, without one it is
// drawn faded. Fill and border move between the two looks over 160 ms.
class ChatStampImageButton final : public KitButton {
    Q_OBJECT

public:
    static constexpr double kPictureSize = 38;
    static constexpr double kRadius = 10;

    ChatStampImageButton(const KitServices& kit, std::function<void()> onPressed, QWidget* parent = nullptr);

    ImageButtonLook look() const override;
    // The panel's colours as painted now.
    QColor fillColor() const;
    QColor borderColor() const;

    QSize sizeHint() const override { return {56, 56}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void updateTargets() override;
    void paintButton(QPainter& painter) override;
    double focusRingRadius() const override { return kRadius; }

private:
    // 0 disabled .. 1 enabled.
    AnimatedValue m_enabled{0};
    // The panel by fill, border and whether it shows pressed.
    DevicePaintCache<std::tuple<QRgb, QRgb, bool>> m_box;
};

// One cell of the stamp picker: the stamp at 76 in a rounded card; a tap
// picks it.
class ChatStampOptionButton final : public KitButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 92;
    static constexpr double kArtworkHeight = 76;

    ChatStampOptionButton(const KitServices& kit, const ChatStampDefinition& stamp, std::function<void()> onPressed,
                          QWidget* parent = nullptr);

    const ChatStampDefinition& stamp() const { return m_stamp; }
    bool hasPicture() const { return !m_picture.isNull(); }

    ImageButtonLook look() const override;
    QSize sizeHint() const override { return {200, kHeight}; }
    QSize minimumSizeHint() const override { return {0, kHeight}; }

protected:
    void updateTargets() override {}
    void paintButton(QPainter& painter) override;
    double focusRingRadius() const override { return 12; }

private:
    ChatStampDefinition m_stamp;
    QImage m_picture;
    // The card with its stamp, by whether it shows pressed: a picker over a
    // battle is painted again at every frame of it.
    DevicePaintCache<bool> m_card;
};

} // namespace ov
