#pragma once

#include "features/home/presentation/kit/kit_animation.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace ov {

class FramedSurface;

// What a message window shows; given whole at construction and on update.
struct MessageWindowOptions {
    std::optional<QString> speakerName;
    QStringList lines;
    QList<QWidget*> actions; // taken over by the window
    QString tapKey;
    std::function<void()> onTap;
    bool showNextIndicator = false;
    QString listKey;
    // The widget of a line; none (or a null widget) for the default line.
    std::function<QWidget*(const QString& line, int index)> lineBuilder;
    // Whether the widget a line had before can show `line` at `index` now,
    // renaming itself if it must. A log that gains a line at one end and
    // loses one at the other then keeps its other lines' widgets (laid out
    // and painted already) rather than building them all again. Without
    // it, every line is built anew.
    std::function<bool(QWidget* built, const QString& line, int index)> keepsLine;
    QString key;
};

// The framed, scrolling text window of NPC dialogue and the battle log: the
// speaker's name under a chat icon, the lines (plain text, a default line at
// most two lines long with an ellipsis), actions on a strip above the panel,
// and the whole window one click area. It keeps its newest line in view: it
// jumps to the end once when it is made, and later glides there over 180 ms
// whenever its lines change and it is more than half a pixel from the end.
class MessageWindow final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kNoMessages = QStringLiteral("メッセージはありません。");
    static inline const QString kChatIcon = QStringLiteral("assets/images/actions/chat.png");
    static constexpr int kActionStripHeight = 50;
    static constexpr std::chrono::milliseconds kScrollDuration{180};

    MessageWindow(const KitServices& kit, MessageWindowOptions options, QWidget* parent = nullptr);
    ~MessageWindow() override;

    // New fields; the lines scroll to the end when they differ from the old
    // ones element by element.
    void setOptions(MessageWindowOptions options);
    // Only the click's action, for a build that shows the same as the last.
    void setTapAction(std::function<void()> onTap);

    const MessageWindowOptions& options() const { return m_options; }
    QScrollArea* list() const { return m_list; }
    FramedSurface* panel() const { return m_panel; }
    QWidget* tapArea() const { return m_tapArea; }
    QList<QWidget*> lineWidgets() const;
    bool hasScrolledToEnd() const { return m_hasScrolledToEnd; }

private:
    void build();
    void scheduleScrollToEnd();
    void scrollToEnd();
    void stepScroll();

    KitServices m_kit;
    MessageWindowOptions m_options;
    QWidget* m_tapArea = nullptr;
    QWidget* m_strip = nullptr;
    FramedSurface* m_panel = nullptr;
    QScrollArea* m_list = nullptr;
    QWidget* m_lines = nullptr;
    QVBoxLayout* m_linesLayout = nullptr;
    QWidget* m_nextIndicator = nullptr;
    QWidget* m_speakerRow = nullptr;
    bool m_hasScrolledToEnd = false;
    bool m_scrollQueued = false;
    // The running glide to the end: from, to and its start.
    struct Glide {
        int from = 0;
        int to = 0;
        Instant start;
    };
    std::optional<Glide> m_glide;
    std::unique_ptr<ScheduledCall> m_glideFrame;
};

} // namespace ov
