/*
 * Stacks the canvas view and the error toast in one widget and sets up the Japanese locale. No
 * layout is used: the constructor and resizeEvent() size the canvas by hand, and the toast is
 * placed from the window's size. The toast is a sibling of the canvas, not its content, so
 * replacing the content leaves it alone.
 */
#include "app/app_frame.h"

#include "app/app_error_toast.h"
#include "core/presentation/canvas_view.h"
#include "features/game/presentation/haptics.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace ov {

AppFrame::AppFrame(Clock& clock, QWidget* parent)
    : QWidget(parent), m_view(new CanvasView(clock, this)), m_toast(new AppErrorToast(this))
{
    setWindowTitle(kTitle);
    new InteractiveHapticListener(m_view);
    // Hidden explicitly, so showing the frame does not show the toast with it.
    m_toast->hide();
    m_view->setGeometry(rect());
}

void AppFrame::setContent(QWidget* content)
{
    m_view->setContent(content ? content : new QWidget);
}

void AppFrame::setErrorToastMessage(const std::optional<QString>& message)
{
    if (!message) {
        m_toast->hide();
        return;
    }
    m_toast->setMessage(*message);
    m_toast->placeIn(size());
    m_toast->raise();
    m_toast->show();
}

void AppFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    m_toast->placeIn(size());
}

void AppFrame::installJapaneseLocale(QCoreApplication& application)
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Installing a translator does not hand over ownership, so the application is made its parent.
    // When loading fails it is deleted at once and the toolkit's texts stay untranslated.
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Japanese), u"qtbase"_s, u"_"_s,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace ov
