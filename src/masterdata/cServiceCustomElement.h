#pragma once

#include "core/uItemDbBase.h"
#include "masterdata/cItemCustomElement.h"

#include <QString>
#include <QUrl>

#include <memory>

class QTemporaryDir;
class TDbTransaction;

// Loads and saves one element with its values, files and pictures; reads single values
// (an element's tare) and stored attachments.
class TServiceCustomElement
{
public:
    TServiceCustomElement();
    ~TServiceCustomElement();

    void LoadElement(TCustomElement &element, TResultRec &result);
    // The element first, then its values, files and pictures, in the caller's
    // transaction or an own one. An element that the database deactivates instead of
    // deleting (status 4) keeps its values, files and pictures.
    void SaveElement(TCustomElement &element, TDbTransaction *tx, TResultRec &result);
    // Value: the element's stored value of the attribute type (Null when there is none).
    void GetElementAttributeValue(int idElement, int idAttributeType, TResultRec &result);
    // Writes the stored bytes to path; with useStoredName the stored name's base name
    // replaces the file name of path (its folder stays). The written file is readable
    // and writable by its owner only.
    void DownloadFile(int idFile, QString &path, TResultRec &result, bool isPicture, bool useStoredName);
    // Downloads into a private temporary folder and opens it with the desktop's viewer.
    void OpenFileFromDb(int idFile, bool isPicture, TResultRec &result);

    // A file name that stands for itself only: no folder, no "..", never empty.
    static QString SafeFileName(const QString &storedName);
    // Opens a local file with the desktop's viewer for its type. Programs, scripts and
    // launchers are never started: their folder is shown instead.
    static bool OpenLocalFile(const QString &path);

    // The private folder of opened files (created on first use).
    QString TempFolder();

private:
    std::unique_ptr<QTemporaryDir> m_tempDir;
};
