#pragma once
// Window services for a test: each function set here answers, and its "can" question says yes; everything
// else goes to the services installed before (the program's, when the test made a main window). Installed for
// the object's lifetime, the earlier ones put back after: nested ones go in reverse order.
#include "platform/core/WindowServices.h"
#include <functional>

class TestWindowServices final : public WindowServices {
  public:
    TestWindowServices() : inner_(UpperWindows()), earlier_(InstallWindowServices(this)) {}
    ~TestWindowServices() override { InstallWindowServices(earlier_); }
    TestWindowServices(const TestWindowServices &) = delete;
    TestWindowServices &operator=(const TestWindowServices &) = delete;

    std::function<void()> clearUndo_;
    std::function<void()> storeGrids_;
    std::function<bool()> notesToData_;
    std::function<void()> refreshStatus_;
    std::function<void(int)> showApplCorr_;
    std::function<bool(QString &)> editTransText_;
    std::function<void()> printParams_;

    void closeWindowsForNewData() override { inner_.closeWindowsForNewData(); }
    void endPrintJob() override { inner_.endPrintJob(); }
    void clearUndo() override { clearUndo_ ? clearUndo_() : inner_.clearUndo(); }
    void resetWindowState() override { inner_.resetWindowState(); }
    void storeGrids() override { storeGrids_ ? storeGrids_() : inner_.storeGrids(); }
    bool notesToData() override { return notesToData_ ? notesToData_() : inner_.notesToData(); }
    bool editTitle(const QString &prompt) override { return inner_.editTitle(prompt); }
    void refreshStatus() override { refreshStatus_ ? refreshStatus_() : inner_.refreshStatus(); }
    bool canShowApplCorr() override { return showApplCorr_ || inner_.canShowApplCorr(); }
    void showApplCorr(int kind) override { showApplCorr_ ? showApplCorr_(kind) : inner_.showApplCorr(kind); }
    bool canShowTransChart() override { return inner_.canShowTransChart(); }
    void showTransChart() override { inner_.showTransChart(); }
    bool canEditTransText() override { return editTransText_ || inner_.canEditTransText(); }
    bool editTransText(QString &text) override
    {
        return editTransText_ ? editTransText_(text) : inner_.editTransText(text);
    }
    bool canPrintParams() override { return printParams_ || inner_.canPrintParams(); }
    void printParams() override { printParams_ ? printParams_() : inner_.printParams(); }
    bool canPrintWindow(int id) override { return inner_.canPrintWindow(id); }
    void printWindow(int id) override { inner_.printWindow(id); }
    void printText(const QString &text, bool isTransFile) override { inner_.printText(text, isTransFile); }
    bool wizardLoaded() override { return inner_.wizardLoaded(); }
    void wizardFromStart() override { inner_.wizardFromStart(); }
    void wizardStep(int16_t step, bool skipChecks) override { inner_.wizardStep(step, skipChecks); }
    void wizardOnTopAgain() override { inner_.wizardOnTopAgain(); }
    void compareChart(bool build) override { inner_.compareChart(build); }
    std::vector<int> workspaceSwitches(int id) override { return inner_.workspaceSwitches(id); }
    void setWorkspaceSwitches(int id, const std::vector<int> &values) override
    {
        inner_.setWorkspaceSwitches(id, values);
    }

  private:
    WindowServices &inner_;
    WindowServices *earlier_;
};

// No window services for the object's lifetime, as headless code runs; the earlier ones are put back after.
class NoWindowServices {
  public:
    NoWindowServices() : earlier_(InstallWindowServices(nullptr)) {}
    ~NoWindowServices() { InstallWindowServices(earlier_); }
    NoWindowServices(const NoWindowServices &) = delete;
    NoWindowServices &operator=(const NoWindowServices &) = delete;

  private:
    WindowServices *earlier_;
};
