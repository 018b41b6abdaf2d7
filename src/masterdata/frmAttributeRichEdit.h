#pragma once

#include "masterdata/uAncestorForFormAttribute.h"

class QPlainTextEdit;
class QTextEdit;
class QToolButton;

// A text of at most 500 characters over several lines: plain (data type 18) or
// formatted (data type 24, with left and centre alignment and raised and lowered text).
// Enter starts a new line here; the form forwards and swallows no keys.
class TFormAttributeRichEdit : public TFormAttributeValue
{
    Q_OBJECT
public:
    static constexpr int MaxLength = 500;

    TFormAttributeRichEdit(QWidget *owner, int sizeType, bool isRtf, TAttributeType *value);

    bool IsRtf() const { return m_isRtf; }
    // The formatted edit (IsRtf) or the plain one; both are named "richEdit".
    QTextEdit *RichEdit() const { return m_rich; }
    QPlainTextEdit *PlainEdit() const { return m_plain; }

    QToolButton *btnJustLeft = nullptr;
    QToolButton *btnJustCenter = nullptr;
    QToolButton *btnUpCase = nullptr;
    QToolButton *btnDownCase = nullptr;

    void ResetForNewRecord(bool clear) override;

private:
    void btnJustLeftClick();
    void btnJustCenterClick();
    void btnUpCaseClick();
    void btnDownCaseClick();
    void setVertical(int alignment);
    void limitLength();

    bool m_isRtf;
    QTextEdit *m_rich = nullptr;
    QPlainTextEdit *m_plain = nullptr;
};
