#pragma once

#include "report/reportobjects.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// A report layout: its pages, report variables and the data sets it expects.
//
// File format: UTF-8 XML, root element <ReportLayout version="1">, with <Variables>,
// <DataSets> and one <Page> per page; a page holds <Band> elements in print order, a
// band its <Memo>, <Picture>, <Line> and <Shape> elements in drawing order. Every
// property of an object is an attribute named like its Q_PROPERTY (only values that
// differ from the default are written, except that a page's paper code, width and
// height go together: the code implies a size that the other two may replace); a
// memo's text is a <Text> child, a picture's image an <Image> child holding PNG data
// in base64. Numbers outside their range (reportPropertyRange) and files of a newer
// version are refused rather than misread.
class ReportLayout : public QObject
{
    Q_OBJECT
public:
    static constexpr int FormatVersion = 1;

    // A report variable with its value; the layout keeps a default that a program
    // may replace before preparing.
    struct Variable
    {
        QString name;
        QVariant value;
    };
    // A data set the layout reads, with its field names, so that a designer can offer
    // them; the program registers the data itself (Report::registerDataSet).
    struct DataSetInfo
    {
        QString name;
        QStringList fields;
    };

    explicit ReportLayout(QObject *parent = nullptr);
    ~ReportLayout() override;

    // Removes pages, variables and data sets.
    void clear();

    // Replaces the layout by the file's. On failure the layout stays as it was and
    // *error says why (not XML, not a layout, a newer version, a broken object ...).
    bool loadFromFile(const QString &fileName, QString *error = nullptr);
    bool loadFromData(const QByteArray &data, QString *error = nullptr, const QString &sourceName = QString());
    // Writes the layout atomically; the old file stays when writing fails.
    bool saveToFile(const QString &fileName, QString *error = nullptr) const;
    QByteArray saveToData() const;
    // Checks what a loaded file must satisfy: at least one page, every object named,
    // names unique, at most one title, page header, page footer and summary per page,
    // every footer after a master data band. Messages name sourceName (default: the title).
    bool validate(QString *error = nullptr, const QString &sourceName = QString()) const;

    // Name shown for print jobs and in the preview.
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    const QList<ReportPage *> &pages() const { return m_pages; }
    ReportPage *addPage(const QString &name);
    void insertPage(int index, ReportPage *page);
    void removePage(ReportPage *page);

    // The object of that name (any kind; compared without regard to case), or null.
    ReportObject *findObject(const QString &name) const;
    template <class T> T *find(const QString &name) const { return qobject_cast<T *>(findObject(name)); }
    // Pages, bands and band objects in file order.
    QList<ReportObject *> allObjects() const;
    // prefix followed by the lowest number not yet in use ("Memo1", "Memo2" ...).
    QString uniqueName(const QString &prefix) const;

    const QList<Variable> &variables() const { return m_variables; }
    bool hasVariable(const QString &name) const;
    QVariant variable(const QString &name) const;
    // Sets the value of a variable, adding it when the layout does not declare it.
    void setVariable(const QString &name, const QVariant &value);
    void removeVariable(const QString &name);

    const QList<DataSetInfo> &dataSets() const { return m_dataSets; }
    void setDataSets(const QList<DataSetInfo> &dataSets) { m_dataSets = dataSets; }

private:
    friend class ReportLayoutReader;
    void adopt(ReportLayout &other);

    QString m_title;
    QList<ReportPage *> m_pages;
    QList<Variable> m_variables;
    QList<DataSetInfo> m_dataSets;
};
