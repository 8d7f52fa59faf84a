#pragma once

#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/self_placing_widget.h"

#include <QPointer>

#include <optional>

class QScrollArea;

namespace ov {

class AlwaysVisibleScrollIndicator;
class DialogHeading;
class DialogImageButton;
class FramedSurface;
class TextScaleScope;

struct FramedDialogOptions {
    std::optional<double> width;           // the frame's width within the limits; none: the content's
    std::optional<double> maxWidth;        // 640 when none
    std::optional<double> maxHeightFactor; // of the 720 canvas height; 0.86 when none
    double actionSpacing = 10;
    bool showCloseButton = true;
    bool scrollable = false;
    QString key;
};

// The frame every home dialog is drawn in: a framed panel holding the
// heading, the content and a right-aligned row of actions that wraps; the
// close and cancel picture buttons among the actions are lifted into the
// top-right corner (with showCloseButton and no close button among them, a
// default "閉じる" removes the dialog). Every text inside is drawn at 0.88 of
// its size. The frame is at most maxWidth wide and maxHeightFactor x 720 tall
// and keeps 24 from every canvas edge; the content gets the height that is
// left, scrolling when scrollable, and the frame shrinks around smaller
// content. Nothing but its own buttons closes it.
class FramedDialog final : public SelfPlacingWidget {
    Q_OBJECT

public:
    static constexpr double kTextScale = 0.88;
    static constexpr double kDefaultMaxWidth = 640;
    static constexpr double kDefaultMaxHeightFactor = 0.86;
    static constexpr int kScreenMargin = 24;
    static inline const QString kCloseImage = QStringLiteral("assets/images/actions/dialogClose.png");
    static inline const QString kCancelImage = QStringLiteral("assets/images/actions/dialogCancel.png");

    FramedDialog(const KitServices& kit, DialogHeading* heading, QWidget* content, QList<QWidget*> actions,
                 FramedDialogOptions options, QWidget* parent = nullptr);
    ~FramedDialog() override;

    // A new heading (a live dialog whose title or icon follows what it
    // shows); the old one is deleted.
    void setHeading(DialogHeading* heading);
    // New content that starts fresh (another tab, another page); the old one
    // is deleted (nothing when it is the same widget).
    void setContent(QWidget* content);
    // A live dialog's content built again after a change: it takes over
    // where the player stood in the old one (ViewState: scrolling, open
    // tiles, focus, typed text), and the frame never gets narrower for it.
    void refreshContent(QWidget* content);
    // A live dialog keeps its shape: from now on new content may widen the
    // frame but never narrows it under the player's eyes. refreshContent
    // holds it; a content that changes itself in place calls it first.
    void holdWidth();
    // A live dialog's new actions, taken over by the frame. The corners are
    // chosen anew; an action that looks like one shown now keeps the shown
    // button (its hover and focus survive), which takes the new one's action
    // and key while the new one is deleted.
    void setActions(QList<QWidget*> actions);
    // A live dialog built again from a new model: this frame takes over the
    // rebuilt one's heading (unless it looks like the shown one), content
    // (refreshContent) and actions (setActions). The rebuilt frame keeps
    // nothing and is left for the caller to delete.
    void takeOver(FramedDialog* rebuilt);

    DialogHeading* heading() const { return m_heading; }
    QWidget* content() const { return m_content; }
    const FramedDialogOptions& options() const { return m_options; }
    DialogImageButton* closeButton() const { return m_close; }
    DialogImageButton* cancelButton() const { return m_cancel; }
    // The actions shown in the row, in order.
    const QList<QWidget*>& rowActions() const { return m_row; }
    // The rectangle the content is shown in; the scroll view's when it
    // scrolls.
    QRect contentRect() const;
    QScrollArea* scrollArea() const { return m_scrollArea; }

    int maxFrameWidth() const;
    int maxFrameHeight() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void placeChildren() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Layout {
        QRect heading;
        QRect content;
        QList<QRect> actions;
        int height = 0;
    };
    Layout layoutFor(int width) const;
    int naturalWidth() const;
    int contentWidth() const;
    void sortActions(const QList<QWidget*>& actions);
    void adopt(QWidget* widget);

    KitServices m_kit;
    FramedDialogOptions m_options;
    FramedSurface* m_surface = nullptr;
    DialogHeading* m_heading = nullptr;
    QPointer<QWidget> m_content;
    QScrollArea* m_scrollArea = nullptr;
    AlwaysVisibleScrollIndicator* m_scrollIndicator = nullptr;
    QList<QWidget*> m_actions; // as given, the shown ones and the dropped ones
    QList<QWidget*> m_row;
    QPointer<DialogImageButton> m_close;
    QPointer<DialogImageButton> m_cancel;
    QPointer<DialogImageButton> m_defaultClose;
    TextScaleScope* m_textScale = nullptr;
    // The widest the frame was when its content was refreshed.
    int m_keptWidth = 0;
};

} // namespace ov
