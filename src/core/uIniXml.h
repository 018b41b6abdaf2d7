#pragma once

#include <QDomDocument>
#include <QString>
#include <QStringList>

// Ini-like access to the XML settings file: a key is a slash-separated path of element
// names below the root element CONFIGURATION; a value is the text of the last element.
// Reading a missing key creates its empty elements. A changed document is written back
// (atomically) when the object is destroyed or saved.
//
// A file that is not well-formed XML, not wholly the text its declared encoding says,
// larger than MaxFileSize or nested deeper than MaxDepth throws a TException from the
// constructor and is left untouched. Every save leaves the file readable by its owner
// only.
class TIniXml
{
public:
    explicit TIniXml(const QString &fileName);
    ~TIniXml();
    TIniXml(const TIniXml &) = delete;
    TIniXml &operator=(const TIniXml &) = delete;

    QString ReadString(const QString &path);
    int ReadInteger(const QString &path, int defaultValue);
    bool ReadBool(const QString &path);
    double ReadFloat(const QString &path);

    bool WriteString(const QString &path, const QString &value);
    bool WriteInteger(const QString &path, int value);
    bool WriteBool(const QString &path, bool value);
    bool WriteFloat(const QString &path, double value);

    // The element at the end of the path, created when missing; a null element in error state.
    QDomElement FindNode(const QString &path);
    void SplitPath(const QString &path, QStringList &list) const;

    // Writes a changed document now. False, with ErrorString(), when the file could not
    // be written; the old file then stays as it was.
    bool Save();
    // Forgets the changes not saved: nothing is written when the object goes.
    void Discard() { m_changed = false; }

    const QString &FileName() const { return m_fileName; }
    bool IsError() const { return m_isError; }
    bool IsChanged() const { return m_changed; }
    QString ErrorString() const { return m_errorString; }
    QChar Delimiter() const { return QLatin1Char('/'); }

    static constexpr qint64 MaxFileSize = 8 * 1024 * 1024;
    static constexpr int MaxDepth = 32;

    // The exact content of a newly created settings file.
    static QByteArray InitialContent();

private:
    void checkDepth(const QByteArray &content) const;
    void checkEncoding(const QByteArray &content) const;
    bool readText(const QString &path, QString &text);

    QString m_fileName;
    QDomDocument m_document;
    bool m_hasDocument = false;
    bool m_isError = true;
    bool m_changed = false;
    QString m_errorString;
};
