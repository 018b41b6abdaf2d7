#pragma once

#include "designer/cReportItem.h"

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// The designer's catalogue "reports.vqk": the layouts it offers and the interface
// language last chosen. Only LANGUAGE is ever written back, and only its text: every
// other byte of the file stays as it was.
class TReportsXml
{
public:
    // Reads the catalogue; a missing or malformed file gives null and *error.
    static std::unique_ptr<TReportsXml> Open(const QString &fileName, const QString &programDir,
                                             QString *error = nullptr);
    // Writes a changed language back (see WriteBack); a failed write is logged.
    ~TReportsXml();

    QString FileName() const { return m_fileName; }
    QString ReportsDir() const { return m_reportsDir; }
    void SetReportsDir(const QString &dir) { m_reportsDir = dir; }
    int Language() const { return m_language; }

    void ReadLanguage();
    // The entries whose layout exists, sorted; rebuilt while it is empty.
    const QList<TReportItem *> &GetReports();
    void GetReportList();
    // Changes the language; the file changes only when it has a LANGUAGE element.
    void SetLanguage(int language);

    // Entries with a numeric ID come first, ascending by value; entries with equal
    // numbers and entries whose ID is not a number keep their catalogue order.
    static bool CompareReportIds(const TReportItem *a, const TReportItem *b);

    // The file's bytes as they would be written now (the original with LANGUAGE's
    // text replaced when the language was set).
    QByteArray CurrentData() const;
    bool IsChanged() const { return CurrentData() != m_original; }
    // Writes the file atomically when it changed. False with *error when the write fails.
    bool WriteBack(QString *error = nullptr);

private:
    TReportsXml() = default;
    bool load(const QString &fileName, const QString &programDir, QString *error);
    void findLanguageSpan();

    QString m_fileName;
    QString m_reportsDir;
    QByteArray m_original;
    QDomDocument m_document;
    std::vector<std::unique_ptr<TReportItem>> m_items;
    QList<TReportItem *> m_list;
    int m_language = 1;
    // Where LANGUAGE's content lies in the file's bytes (-1: no such element);
    // m_languageSelfClosing: written as <LANGUAGE/>, so the span is the "/>".
    qsizetype m_langStart = -1;
    qsizetype m_langEnd = -1;
    // The same span in the decoded text.
    qsizetype m_langCharStart = -1;
    qsizetype m_langCharEnd = -1;
    bool m_langSelfClosing = false;
    QString m_langTag;
    bool m_languageSet = false;
};
