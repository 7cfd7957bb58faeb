#pragma once
// Test helpers around printing: renders a PDF page with poppler's pdftoppm. The scripted file dialog the
// printing tests answer with comes along.
#include "support/gui/ScriptedFileDialogs.h"
#include <QImage>
#include <QString>

// Page 1 of the PDF file at dpi; a null image when pdftoppm failed.
QImage RenderPdfPage(const QString &pdfPath, int dpi = 50);
// Pages of the PDF file (pdfinfo), -1 when unknown.
int PdfPageCount(const QString &pdfPath);
