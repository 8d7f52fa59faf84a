#pragma once

#include "features/game/data/world/location_model.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/travel/location_map_dialog.h"

#include <QAbstractButton>
#include <QImage>
#include <QTransform>
#include <QWidget>

namespace ov {

class FramedDialog;
class GameClient;
class GameImageSource;

// What the floor map of a dungeon shows: its name and picture, its floors
// in floor order, where the player is and where they may travel.
struct DungeonMapDialogModel {
    QString dungeonName;
    QString backgroundAssetPath;
    QList<LocationModel> floors;
    QString currentLocationId;
    QStringList reachableLocationIds;
    bool canTravel = false;
    friend bool operator==(const DungeonMapDialogModel&, const DungeonMapDialogModel&) = default;
};

// The model as `client` sees it now, inside a dungeon. The dungeon's
// picture is the catalog's (`images`), which the client does not hold.
DungeonMapDialogModel dungeonMapDialogModel(const GameClient& client, const GameImageSource& images);

// The floor map of a dungeon: "<dungeon>のマップ", its floors over its
// picture, 閉じる in its corner.
class DungeonMapDialog {
public:
    DungeonMapDialog(const KitServices& kit, DungeonMapDialogModel model, MapDialogActions actions);

    // One floor's row as it is drawn.
    struct FloorNode {
        LocationModel floor;
        bool isCurrent = false;
        bool isReachable = false;
        double opacity = 1;
    };
    FloorNode buildFloorNode(const LocationModel& floor) const;
    // The line between two floors: its height and the glyph's size.
    struct FloorConnector {
        double height = 42;
        double glyphSize = 20;
    };
    static FloorConnector buildFloorConnector(bool compact);

    // The framed dialog.
    FramedDialog* build() const;
    // Everything inside the frame.
    QWidget* buildContent() const;
    QString headingText() const { return m_model.dungeonName + QStringLiteral("のマップ"); }

private:
    KitServices m_kit;
    DungeonMapDialogModel m_model;
    MapDialogActions m_actions;
};

// The floors, one under the other, painted as one column that shrinks as a
// whole when the dungeon is too deep for the picture. Each row is a button
// placed where the shrunk row is drawn, so a click lands on the floor it is
// drawn over.
class DungeonFloorColumn final : public QWidget {
    Q_OBJECT

public:
    DungeonFloorColumn(QList<DungeonMapDialog::FloorNode> nodes, double textScale, MapLocationSelected onSelected,
                       QWidget* parent = nullptr);

    // The column as laid out before shrinking: its size and each row's box.
    QSizeF naturalSize() const;
    QRectF naturalRowRect(int index) const;
    double connectorHeight() const;
    // From the column's own layout to this widget's pixels.
    QTransform columnTransform() const;
    const QList<DungeonMapDialog::FloorNode>& nodes() const { return m_nodes; }
    // The picture inside the current floor's marker.
    void setCurrentPicture(QImage picture) { m_currentPicture = std::move(picture); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeRows();

    QList<DungeonMapDialog::FloorNode> m_nodes;
    double m_textScale;
    QImage m_currentPicture;
    QList<QAbstractButton*> m_rows;
};

// The dungeon's picture under a tint, the floor column centred on it.
class DungeonMapArea final : public QWidget {
public:
    DungeonMapArea(QImage picture, DungeonFloorColumn* column, QWidget* parent = nullptr);

    DungeonFloorColumn* column() const { return m_column; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_picture;
    QImage m_scaled;
    DungeonFloorColumn* m_column;
};

} // namespace ov
