#pragma once
// Test double of the file dialogs: answers each dialog from a script and keeps what every dialog was asked to
// show. Open and save dialogs have a script each: a path meant for an Open dialog is never taken by a Save As
// (which would overwrite the file it names), and a dialog of the other kind while only the other script holds
// answers fails the test. A dialog without a scripted answer is cancelled.
#include "platform/FileDialogs.h"
#include <QString>
#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

class ScriptedFileDialogs final : public FileDialogs {
  public:
    ScriptedFileDialogs() { InstallFileDialogs(this); }
    ~ScriptedFileDialogs() override { InstallFileDialogs(nullptr); }
    std::optional<FileDialogChoice> open(const FileDialogRequest &request) override
    {
        return answer(request, opens, saves, "an open");
    }
    std::optional<FileDialogChoice> save(const FileDialogRequest &request) override
    {
        return answer(request, saves, opens, "a save");
    }
    void chooseOpen(const QString &path, int filterIndex = 1) { opens.push_back(FileDialogChoice{path, filterIndex}); }
    void chooseSave(const QString &path, int filterIndex = 1) { saves.push_back(FileDialogChoice{path, filterIndex}); }
    void cancelOpen() { opens.push_back(std::nullopt); }
    void cancelSave() { saves.push_back(std::nullopt); }
    void clear()
    {
        opens.clear();
        saves.clear();
    }

    std::deque<std::optional<FileDialogChoice>> opens, saves;
    std::vector<FileDialogRequest> shown;

  private:
    using Script = std::deque<std::optional<FileDialogChoice>>;
    std::optional<FileDialogChoice> answer(const FileDialogRequest &request, Script &mine, const Script &other,
                                           const char *kind)
    {
        shown.push_back(request);
        if (mine.empty()) {
            if (!other.empty())
                ADD_FAILURE() << kind << " dialog \"" << request.title.toStdString()
                              << "\" came where the test expected a dialog of the other kind; cancelled";
            return std::nullopt;
        }
        std::optional<FileDialogChoice> c;
        c.swap(mine.front());
        mine.pop_front();
        return c;
    }
};
