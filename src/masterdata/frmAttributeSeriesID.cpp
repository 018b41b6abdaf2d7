/*
 * Builds an editable combo for the ID of a weighing series, listing series that a loader function
 * returns. That loader is shared by every instance and set through SetSeriesLoader. The typed or
 * chosen text is read back through SeriesText rather than bound to an attribute property. The list
 * is reloaded on refresh and on each reset for a new record, and every reload puts back the text
 * that was there. Creating a new series is left to the OnNewSeries handler.
 */
#include "masterdata/frmAttributeSeriesID.h"

#include "core/uHelpFunctions.h"
#include "platform/language.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
TFormAttributeSeriesID::SeriesLoader &loader()
{
    // As a function-local static, the loader is created on first use and shared by all instances;
    // it stays empty until SetSeriesLoader is called.
    static TFormAttributeSeriesID::SeriesLoader instance;
    return instance;
}
} // namespace

void TFormAttributeSeriesID::SetSeriesLoader(SeriesLoader value)
{
    loader() = std::move(value);
}

TFormAttributeSeriesID::TFormAttributeSeriesID(QWidget *owner, int sizeType, bool showNewButton, int currentSeriesId)
    : TFormAncestorForAttribute(owner)
{
    setObjectName(QStringLiteral("FormAttributeSeriesID"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 3);
    layout->setSpacing(1);
    lblAttrName = new QLabel(
        Lang::text("Identyfikator serii ważeń", "Series ID of weighing", "Kennung der Wägeserie", "ID de serie de pesaje"),
        this);
    lblAttrName->setObjectName(QStringLiteral("lblAttrName"));
    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(1);
    comboBox = new QComboBox(row);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->setEditable(true);
    // A series name holds at most 100 characters.
    comboBox->lineEdit()->setMaxLength(MaxNameLength);
    btnNew = new QToolButton(row);
    btnNew->setObjectName(QStringLiteral("btnNew"));
    btnNew->setText(Lang::text("Nowa seria", "New series", "Neue Serie", "Nueva serie"));
    btnNew->setVisible(showNewButton);
    btnRefresh = new QToolButton(row);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setText(Lang::text("Odśwież", "Refresh", "Aktualisieren", "Actualizar"));
    rowLayout->addWidget(comboBox, 1);
    rowLayout->addWidget(btnNew);
    rowLayout->addWidget(btnRefresh);
    layout->addWidget(lblAttrName);
    layout->addWidget(row);
    // A font size of 0 for the size type leaves the default font alone.
    if (const int size = TFormAttributeValue::FontSizeFor(sizeType)) {
        QFont font = comboBox->font();
        font.setPointSize(size);
        comboBox->setFont(font);
        lblAttrName->setFont(font);
    }
    // Keys on the combo pass through eventFilter so they can be forwarded.
    comboBox->installEventFilter(this);
    connect(btnNew, &QToolButton::clicked, this, [this] {
        if (OnNewSeries)
            OnNewSeries(this);
    });
    connect(btnRefresh, &QToolButton::clicked, this, &TFormAttributeSeriesID::RefreshList);

    // The current series' name becomes the text only when the id is above 0 and found in the list;
    // otherwise the text stays empty.
    loadList(currentSeriesId);
    comboBox->setEditText(QString());
    for (const TSeriesChoice &s : std::as_const(m_series))
        if (currentSeriesId > 0 && s.Id == currentSeriesId)
            comboBox->setEditText(s.Name);
    setFixedHeight(sizeHint().height());
}

void TFormAttributeSeriesID::loadList(int currentSeriesId)
{
    // Without a loader, the list holds only the empty entry.
    m_series = loader() ? loader()(currentSeriesId) : QList<TSeriesChoice>();
    // clear() also wipes the text of an editable combo, so the text is saved first and put back
    // afterwards.
    const QString text = comboBox->currentText();
    comboBox->clear();
    comboBox->addItem(QString());
    for (const TSeriesChoice &s : std::as_const(m_series))
        comboBox->addItem(s.Name, s.Id);
    comboBox->setEditText(text);
}

QString TFormAttributeSeriesID::SeriesText() const
{
    return comboBox->currentText();
}

void TFormAttributeSeriesID::RefreshList()
{
    // A refresh passes id 0, so it lists only what the loader returns when there is no current
    // series.
    loadList(0);
}

bool TFormAttributeSeriesID::FocusEditor()
{
    THelpFunctions::SafeSetFocus(comboBox);
    return false;
}

void TFormAttributeSeriesID::ResetForNewRecord(bool clear)
{
    const QString text = comboBox->currentText();
    loadList(0);
    // Clearing empties the text; otherwise the typed text survives the reload.
    comboBox->setEditText(clear ? QString() : text);
}

bool TFormAttributeSeriesID::eventFilter(QObject *watched, QEvent *event)
{
    // Keys that ForwardEditorKey handles stop here; all others go on to the base filter.
    if (watched == comboBox && ForwardEditorKey(event))
        return true;
    return TFormAncestorForAttribute::eventFilter(watched, event);
}
