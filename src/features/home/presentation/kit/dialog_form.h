#pragma once

#include "core/async/pending.h"
#include "core/errors/user_facing_error.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace ov {

class FramedDialog;
class KitButton;

// The content of a form dialog: an optional lead text, labelled one-line
// fields 14 apart with their messages under them, and the failure of the
// last submission. It shows what it is told; the rules and the submission
// belong to its owner. While busy its buttons are disabled, so a submission
// goes out once and the form cannot be closed under it.
class DialogForm final : public QWidget {
public:
    static constexpr int kDefaultWidth = 480;

    struct Field {
        QString key;
        QString label;
        bool obscured = false;
    };

    struct Options {
        QString key;
        QString lead;
        QString errorKey; // of the failure line
        int width = kDefaultWidth;
    };

    DialogForm(const Options& options, const QList<Field>& fields, QWidget* parent = nullptr);

    QLineEdit* field(int index) const { return m_fields.at(index).edit; }
    QString text(int index) const;
    // The message under each field, in order; none hides it.
    void setMessages(const QList<std::optional<QString>>& messages);
    void setErrorMessage(const std::optional<QString>& message);
    // The buttons that are disabled while busy.
    void setButtons(KitButton* close, KitButton* submit);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    struct Row {
        QLineEdit* edit;
        QLabel* message;
    };
    int m_width;
    QList<Row> m_fields;
    QLabel* m_error = nullptr;
    QPointer<KitButton> m_close;
    QPointer<KitButton> m_submit;
    bool m_busy = false;
};

struct FormDialogOptions {
    QString title;
    QString iconAssetPath;
    QString key;       // the dialog's
    QString cancelKey; // its 閉じる
    QString submitLabel;
    QString submitKey;
};

// The framed dialog around `form`: "閉じる" in the corner and the emphasized
// submit button, both disabled while the form is busy; `submit` runs on a
// press of the latter while the form is not busy.
FramedDialog* buildFormDialog(const KitServices& kit, DialogForm* form, const FormDialogOptions& options,
                              std::function<void()> submit);

// Sends a checked form: busy while `call` runs, then `succeeded` with its
// value, or the failure's text in the form and the form usable again with
// what was typed. Nothing once the form is gone.
template <typename T, typename Success>
void submitForm(DialogForm* form, const std::function<Pending<T>()>& call, Success succeeded)
{
    form->setBusy(true);
    form->setErrorMessage(std::nullopt);
    Pending<T> pending = Pending<T>::failed(std::make_exception_ptr(std::bad_function_call()));
    try {
        if (call)
            pending = call();
    } catch (...) {
        pending = Pending<T>::failed(std::current_exception());
    }
    pending.then(form, [form, succeeded = std::move(succeeded)](Result<T> result) mutable {
        try {
            if constexpr (std::is_void_v<T>) {
                result.get();
                succeeded();
            } else {
                succeeded(std::move(result).get());
            }
        } catch (...) {
            form->setBusy(false);
            form->setErrorMessage(userFacingMessage(std::current_exception()));
        }
    });
}

} // namespace ov
