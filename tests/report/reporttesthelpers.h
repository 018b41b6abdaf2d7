#pragma once

#include "support/testdatadir.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

// Paths of the report fixtures and the poppler tools that read our PDFs back.
namespace ReportTest {

inline QString dataPath(const QString &name)
{
    return QDir(TestPaths::sourceDir()).filePath(QStringLiteral("tests/report/data/") + name);
}

// Runs a tool and returns its standard output; empty when it could not run.
inline QString runTool(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(30000);
    if (ok)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF as pdftotext reads it, pages kept in layout.
inline QString pdfText(const QString &pdf, bool *ok = nullptr)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, ok);
}

} // namespace ReportTest
