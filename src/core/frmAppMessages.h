#pragma once

#include "platform/messageboxsink.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

// The program's own message box, one look for every message whatever the desktop's
// style; tests answer it through the message box sink. Use the global functions below.
class TFormAppMessages : public QDialog
{
    Q_OBJECT
public:
    static constexpr int BoxWidth = 420;
    static constexpr int BoxHeight = 150;
    static constexpr int SavedBoxHeight = 100;
    static constexpr int CloseInterval = 2000;

    TFormAppMessages(MessageBoxKind kind, const QString &text, QWidget *parent = nullptr);

    MessageBoxKind Kind() const { return m_kind; }
    MessageBoxAnswer ModalResult() const { return m_result; }
    // The caption of a kind in the active language.
    static QString CaptionFor(MessageBoxKind kind);

    QLabel *TextLabel() const { return m_lblText; }
    // The picture shown for this box's kind (the other four stay hidden).
    QLabel *Picture(MessageBoxKind kind) const;
    QWidget *BottomPanel() const { return m_pnlBottom; }
    QPushButton *BtnYes() const { return m_btnYes; }
    QPushButton *BtnOk() const { return m_btnOk; }
    QPushButton *BtnNo() const { return m_btnNo; }
    QTimer *TimerClose() const { return m_timerClose; }

    // Shows the box modally and gives how it was closed; the box deletes itself
    // afterwards. A live MessageBoxSink may answer instead of showing it.
    static MessageBoxAnswer Execute(MessageBoxKind kind, const QString &text);

public slots:
    void TimerCloseTimer();
    void reject() override;

private:
    void closeWith(MessageBoxAnswer answer);
    void placeButtons();
    void fitHeight(int baseHeight);

    MessageBoxKind m_kind;
    MessageBoxAnswer m_result = MessageBoxAnswer::Cancel;
    QWidget *m_pnlWhite = nullptr;
    QLabel *m_pictures[5] = {};
    QLabel *m_lblText = nullptr;
    QWidget *m_pnlBottom = nullptr;
    QPushButton *m_btnYes = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnNo = nullptr;
    QTimer *m_timerClose = nullptr;
};

// The five message boxes. Each shows the text modally, in a new box, and lets
// pending events run afterwards.
void ShowError(const QString &text);
void ShowInfo(const QString &text);
// Closes itself after two seconds.
void ShowSaved(const QString &text);
// True only when Yes was chosen (No, Escape or closing give false).
bool AskQuestion(const QString &text);
void ShowWarning(const QString &text);
