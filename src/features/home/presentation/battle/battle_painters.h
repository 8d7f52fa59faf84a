#pragma once

#include "features/home/presentation/battle/battle_drawing.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <memory>

class QPainter;

namespace ov {

class GameImageSource;

// Paints one frame of an action effect: its shapes around the centre of the
// area, their glows drawn at a quarter of the resolution into one image and
// blurred once.
class BattleActionEffectPainter {
public:
    BattleActionEffectPainter(std::shared_ptr<const BattleActionVisual> visual, double progress)
        : m_visual(std::move(visual)), m_progress(progress)
    {
    }

    void paint(QPainter& painter, const QSizeF& size) const;
    // Where paint() draws in an area of `size` (glows and round caps
    // included); empty when it draws nothing.
    QRect bounds(const QSizeF& size) const;
    // Another visual (even one that looks the same) or another progress.
    bool shouldRepaint(const BattleActionEffectPainter& old) const
    {
        return m_visual != old.m_visual || m_progress != old.m_progress;
    }

    static void paintPrimitives(QPainter& painter, const QList<BattleEffectPrimitive>& primitives);

private:
    std::shared_ptr<const BattleActionVisual> m_visual;
    double m_progress = 0;
};

// The monster, its aura and its depth, composed once at the layer's size.
// Its inputs name it: the picture's path and key, the size, the depth and
// the aura. Nothing is drawn without a picture.
class BattleMonsterComposition {
public:
    struct Inputs {
        QString path;
        qint64 pictureKey = 0;
        QSize size;
        double depth = 0;
        double aura = 0;
        bool operator==(const Inputs&) const = default;
    };

    // The composed picture for `inputs`, built again only when they change.
    // `picture` is asked only then.
    const QImage& composition(const Inputs& inputs, const std::function<QImage()>& picture);
    // Where the composition stands relative to the layer's top left.
    QPoint origin() const { return -QPoint(m_margin, m_margin); }
    // The last composition made (null before one or without a picture).
    const QImage& current() const { return m_composition; }
    // Compositions made from a picture so far.
    int builds() const { return m_builds; }

    // The picture fitted into `size` (contain, centred), never larger.
    static QImage fitted(const QImage& picture, QSize size);
    // The nine silhouettes of `fitted` in `color`, `offset` apart, on a
    // canvas `margin` larger on every side.
    static QImage auraOutline(const QImage& fitted, double offset, const QColor& color, int margin);
    // The haze over the picture's own pixels, then the blur.
    static void applyDepth(QImage& image, const BattleDepthEffects& depth);

private:
    void build(const Inputs& inputs, const QImage& picture);

    std::optional<Inputs> m_inputs;
    QImage m_composition;
    int m_margin = 0;
    int m_builds = 0;
};

// The monster's layer of the scene pane: transparent to the mouse, moved by
// the shake, placed by the battle's offsets and depth, scaled about its
// bottom centre. A shake only moves the composed picture.
class BattleMonsterLayer final : public QWidget {
    Q_OBJECT

public:
    struct Source {
        std::function<std::optional<BattleModel>()> battle; // the live battle
        std::function<QPointF()> shakeOffset;
        // Where the monster stands within the layer (the whole layer when
        // not given); it is drawn past that box, never clipped at it.
        std::function<QRect()> box;
        const GameImageSource* images = nullptr;
    };

    explicit BattleMonsterLayer(Source source, QWidget* parent = nullptr);

    // The pane the offsets are measured in (the layer's parent's parent).
    QSizeF paneSize() const;
    QRect box() const;
    QPointF shakeOffset() const;
    QPointF positionOffset() const;
    double depthScale() const;
    QString imagePath() const;
    int compositionBuilds() const { return m_composition.builds(); }
    // Repaints where the monster was and where it stands now: a shake tick
    // touches only the monster's own area, not the whole pane.
    void follow();
    // After the battle changed: repaints only what of the monster did. The
    // log and the meters change with every action; the monster's picture,
    // depth, aura and place seldom.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BattleMonsterComposition::Inputs inputs() const;
    // Layer coordinates of the composition's pixels as they stand now.
    QTransform placement(const QRect& area) const;
    QRect placedRect() const;

    Source m_source;
    BattleMonsterComposition m_composition;
    // What the last paint covered; empty before the first.
    QRect m_painted;
    // What it drew, and where.
    std::optional<BattleMonsterComposition::Inputs> m_paintedInputs;
    QTransform m_paintedPlacement;
};

// The effect's layer over the whole pane, shown while a visual is set.
class BattleActionEffectLayer final : public QWidget {
public:
    explicit BattleActionEffectLayer(std::function<BattleActionEffectPainter()> painter, QWidget* parent = nullptr);
    // Repaints when the painter would draw something else.
    void follow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<BattleActionEffectPainter()> m_painter;
    std::optional<BattleActionEffectPainter> m_shown;
    // What the shown frame covers: the next frame repaints that and its own.
    QRect m_shownBounds;
};

} // namespace ov
