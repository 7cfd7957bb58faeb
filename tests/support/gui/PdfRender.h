#pragma once
// Test helpers around printing: renders a PDF page with poppler's pdftoppm, and a file dialog that answers
// from a script (a dialog without a scripted answer is cancelled).
#include "platform/FileDialogs.h"
#include <QImage>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

// Page 1 of the PDF file at dpi; a null image when pdftoppm failed.
QImage RenderPdfPage(const QString &pdfPath, int dpi = 50);
// Pages of the PDF file (pdfinfo), -1 when unknown.
int PdfPageCount(const QString &pdfPath);

class ScriptedSaveDialog final : public FileDialogs {
  public:
    ScriptedSaveDialog() { InstallFileDialogs(this); }
    ~ScriptedSaveDialog() override { InstallFileDialogs(nullptr); }
    std::optional<FileDialogChoice> open(const FileDialogRequest &request) override { return answer(request); }
    std::optional<FileDialogChoice> save(const FileDialogRequest &request) override { return answer(request); }
    void choose(const QString &path) { choices.push_back(FileDialogChoice{path, 1}); }
    void cancel() { choices.push_back(std::nullopt); }

    std::deque<std::optional<FileDialogChoice>> choices;
    std::vector<FileDialogRequest> shown;

  private:
    std::optional<FileDialogChoice> answer(const FileDialogRequest &request)
    {
        shown.push_back(request);
        if (choices.empty()) return std::nullopt;
        std::optional<FileDialogChoice> c = choices.front();
        choices.pop_front();
        return c;
    }
};
