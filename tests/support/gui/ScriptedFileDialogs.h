#pragma once
// Test double of the file dialogs: answers each dialog from a script (a dialog without a scripted answer is
// cancelled) and keeps what every dialog was asked to show.
#include "platform/FileDialogs.h"
#include <QString>
#include <deque>
#include <optional>
#include <vector>

class ScriptedFileDialogs final : public FileDialogs {
  public:
    ScriptedFileDialogs() { InstallFileDialogs(this); }
    ~ScriptedFileDialogs() override { InstallFileDialogs(nullptr); }
    std::optional<FileDialogChoice> open(const FileDialogRequest &request) override { return answer(request); }
    std::optional<FileDialogChoice> save(const FileDialogRequest &request) override { return answer(request); }
    void choose(const QString &path, int filterIndex = 1) { choices.push_back(FileDialogChoice{path, filterIndex}); }
    void cancel() { choices.push_back(std::nullopt); }

    std::deque<std::optional<FileDialogChoice>> choices;
    std::vector<FileDialogRequest> shown;

  private:
    std::optional<FileDialogChoice> answer(const FileDialogRequest &request)
    {
        shown.push_back(request);
        if (choices.empty()) return std::nullopt;
        std::optional<FileDialogChoice> c;
        c.swap(choices.front());
        choices.pop_front();
        return c;
    }
};
