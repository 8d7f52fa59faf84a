#pragma once

#include "features/game/data/social/profile_models.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;

namespace ov {

// The comment field of an editable profile card: an outlined box of
// several lines with a hint while empty, holding at most kMaxLength code
// points whether typed, pasted or composed, and a counter under it.
class ProfileCommentField final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxLength = 200;

    explicit ProfileCommentField(const QString& text, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    QString text() const;
    // Replaces the text, the caret collapsed at its end.
    void setText(const QString& text);
    QLabel* counter() const { return m_counter; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enforceLimit();
    void updateCounter();

    QPlainTextEdit* m_editor;
    QLabel* m_counter;
    bool m_limiting = false;
};

// A character's card: its face icon, title, name and place over its
// portrait on the left, and its comment on the right, which the player may
// edit on their own card. The typed comment survives a new profile unless
// that profile brings a different comment.
class CharacterProfileCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kColumnGap = 16;

    CharacterProfileCard(const KitServices& kit, ChatCharacterProfileModel profile, bool editable,
                         std::function<void(const QString& comment)> onSaveComment, bool large,
                         std::function<void()> onSaved = {}, QWidget* parent = nullptr);

    // The card rebuilt with new fields.
    void setProfile(const ChatCharacterProfileModel& profile);
    const ChatCharacterProfileModel& profile() const { return m_profile; }
    ProfileCommentField* commentField() const { return m_commentField; }

    // The left column's width on a card `cardWidth` wide; never below 0.
    static int leftColumnWidth(int cardWidth);
    static double portraitWidth(bool large) { return large ? 300 : 220; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLeftColumn();
    void buildCommentColumn();
    void placeColumns();

    KitServices m_kit;
    ChatCharacterProfileModel m_profile;
    bool m_editable;
    std::function<void(const QString&)> m_onSaveComment;
    bool m_large;
    std::function<void()> m_onSaved;
    QWidget* m_left = nullptr;
    QWidget* m_comment = nullptr;
    ProfileCommentField* m_commentField = nullptr;
};

} // namespace ov
