/*
 * Runs poppler's command-line tools as child processes and turns what they leave, a PNG file or
 * printed text, into a value for tests.
 */
#include "support/gui/PdfRender.h"
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

QImage RenderPdfPage(const QString &pdfPath, int dpi)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    QProcess p;
    // With -singlefile the output is named exactly base plus ".png", without a page number, so the
    // load below finds it.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), QStringLiteral("-singlefile"), pdfPath, base});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QImage();
    return QImage(base + QStringLiteral(".png"));
}

int PdfPageCount(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdfPath});
    // Also false when pdfinfo could not be started, so a missing tool gives -1 too.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // "Pages:   12" captures "12".
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
